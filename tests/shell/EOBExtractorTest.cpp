#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "eob/EOBPack.h"
#include "shell/EOBApp_Tools.h"
#include "shell/ScriptRunner.h"
#include "support/ByteTools.h"
#include "support/Capture.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::MediaBytes;
using vtest::Cat;
using vtest::TempDir;

std::string Str(const MediaBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A packed 64000-byte picture with a palette of its own.
MediaBytes Picture() { return vtest::PackedRuns(MediaBytes(64000, 3), MediaBytes(768, 20)); }

// A voice file of a few samples.
MediaBytes Voice() {
  vtest::VocSpec spec;
  spec.samples = MediaBytes(40, 0x80);
  return vtest::VocFile(spec);
}

// The bytes of an archive holding these files.
std::string Archive(const std::vector<std::pair<std::string, MediaBytes>>& members) {
  EOBPack pack(eEOBExtractMode_EOB);
  std::vector<std::unique_ptr<DATA>> items;
  for (const auto& [name, bytes] : members) {
    items.push_back(std::make_unique<DATA>(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_TRUE(pack.AddDataObject(items.back().get(), static_cast<unsigned>(bytes.size()), name.c_str()));
  }
  ZFile file;
  EXPECT_TRUE(pack.Write(&file));
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

// The bytes of an archive holding one picture, X.CPS.
std::string PictureArchive() { return Archive({{"X.CPS", Picture()}}); }

vtest::ScriptOutput Extract(const TempDir& dir, const std::string& what) {
  return vtest::RunScriptText(dir, "extract datapack " + what + " x eob\n");
}

TEST(EOBExtractor, ADirectoryThatCantBeEnteredMakesNothing) {
  TempDir dir;
  vtest::ScriptOutput run = Extract(dir, "nodir");
  EXPECT_NE(run.err.find("ERROR:Can't enter directory nodir\n"), std::string::npos) << run.err;
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) made.push_back(e.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"s.script"});
  vtest::ScopedChdir in(dir.path());
  vtest::Outcome call = vtest::Capture([] { return EOBApp_FullDataExtractor("nodir", eEOBExtractMode_EOB); });
  EXPECT_FALSE(call.result);
  EXPECT_FALSE(EOBApp_FullDataExtractor(nullptr, eEOBExtractMode_EOB));
}

TEST(EOBExtractor, AnEmptyDirectoryListsEveryPassAndComesBack) {
  TempDir dir;
  std::filesystem::create_directory(dir / "game");
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_NE(run.out.find("Changing dir to game\nNew dir is "), std::string::npos);
  EXPECT_NE(run.out.find("Filtering : game/*.pak\nProcessed 0 files for PAK.\n"), std::string::npos);
  EXPECT_EQ(vtest::Occurrences(run.out, "Processed 0 files.\n"), 8u);
  EXPECT_NE(run.out.find("Filtering : game/*.sh?\n"), std::string::npos);
  EXPECT_NE(run.out.find("returned to " + std::filesystem::canonical(dir.path()).string() + "\n"), std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "game/output"));
}

TEST(EOBExtractor, FilesOfEachKindAndArchivesAreConverted) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  vtest::WriteWholeFile(game + "/A.PAK", PictureArchive());
  // A VGA wall set with its palette, a numbered sound, a voice file, a
  // shape set, the picture that is always left out, and a palette.
  vtest::WriteWholeFile(game + "/X.VCN", Str(vtest::VcnVga({'p', 0x10}, vtest::VcnBlocks(2))));
  vtest::WriteWholeFile(game + "/X.PAL", Str(MediaBytes(768, 30)));
  vtest::WriteWholeFile(game + "/AUDIO.07", Str(Voice()));
  vtest::WriteWholeFile(game + "/CLICK.VOC", Str(Voice()));
  vtest::WriteWholeFile(game + "/MONSTER.SHP", Str(vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7})})));
  vtest::WriteWholeFile(game + "/BIGPIPE3A.CPS", Str(Picture()));

  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_TRUE(run.result);
  // The archive: unpacked into PAK/A.PAK/ and converted there.
  EXPECT_TRUE(vtest::FileExists(game + "/PAK/A.PAK/X.CPS"));
  EXPECT_TRUE(vtest::FileExists(game + "/PAK/A.PAK/_header.csv"));
  EXPECT_TRUE(vtest::FileExists(game + "/PAK/A.PAK/output/X.CPS.BMP"));
  EXPECT_NE(run.out.find("Processed 1 files for PAK.\n"), std::string::npos);
  EXPECT_NE(run.out.find("returned to " + std::filesystem::canonical(game).string() + "\n"), std::string::npos);
  // The wall set beside its source and palette.
  EXPECT_TRUE(vtest::FileExists(game + "/X.VCN.BMP"));
  EXPECT_NE(run.out.find("Extracting X.VCN  ... done.\n"), std::string::npos) << run.out;
  EXPECT_TRUE(vtest::FileExists(game + "/output/X.PAL.bmp"));
  // The numbered pass.
  EXPECT_NE(run.out.find("Decoding AUDIO.07 ... done.\n"), std::string::npos);
  EXPECT_TRUE(vtest::FileExists(game + "/output/AUDIO.07.wav"));
  EXPECT_TRUE(vtest::FileExists(game + "/output/CLICK.VOC.wav"));
  // A shape set gives its two palette variants only.
  EXPECT_TRUE(vtest::FileExists(game + "/output/MONSTER.SHP_ALT1.BMP"));
  EXPECT_TRUE(vtest::FileExists(game + "/output/MONSTER.SHP_CAV1.BMP"));
  EXPECT_FALSE(vtest::FileExists(game + "/output/MONSTER.SHP.BMP"));
  // The picture left out.
  EXPECT_NE(run.out.find("BREAK\nfailed.\n"), std::string::npos);
  EXPECT_FALSE(vtest::FileExists(game + "/output/BIGPIPE3A.CPS.BMP"));
}

TEST(EOBExtractor, WhatDoesNotDecodeSaysFailedAndWritesNothing) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  vtest::WriteWholeFile(game + "/BAD.CPS", "not a picture");
  vtest::WriteWholeFile(game + "/SOUND.12", "not a sound");
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_EQ(run.failed, 1);
  EXPECT_NE(run.out.find("Extracting BAD.CPS (PIC) ... failed.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Decoding SOUND.12 ... failed.\n"), std::string::npos);
  EXPECT_FALSE(vtest::FileExists(game + "/output/BAD.CPS.BMP"));
  EXPECT_FALSE(vtest::FileExists(game + "/output/SOUND.12.wav"));
}

TEST(EOBExtractor, AnArchiveThatDoesNotUnpackIsNeitherEnteredNorCounted) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  vtest::WriteWholeFile(game + "/BROKEN.PAK", "no archive");
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_EQ(run.failed, 1);
  EXPECT_NE(run.out.find("Processed 0 files for PAK.\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("Can't enter directory"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(game + "/PAK/BROKEN.PAK/output"));
}

// An archive that can't be unpacked whole, each entry to a file of its own,
// unpacks nothing: one line names it and says why, and the statement fails.
TEST(EOBExtractor, AnArchiveIsUnpackedWholeOrNotAtAll) {
  std::vector<std::string> many;
  for (int i = 0; i < 1100; i++) many.push_back("F" + std::to_string(1000 + i) + ".TXT");
  const std::string name40 = std::string(36, 'N') + ".TXT";
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string refusal;
  } cases[] = {
      {"1100 entries", many,
       "ERROR:M.PAK: its directory lists 1100 entries, more than the 1024 an archive may hold: not read\n"},
      {"a name of 40 characters", {"A.TXT", name40},
       "ERROR:M.PAK: the name of entry 1 (" + name40.substr(0, 32) +
           "...) is 40 characters long, more than the 32 a name may have: not read\n"},
      {"two of one name", {"A.TXT", "A.TXT"}, "ERROR:M.PAK: entries 0 (A.TXT) and 1 (A.TXT) unpack to one file: not read\n"},
      {"the list's name", {"A.TXT", "_header.csv"},
       "ERROR:M.PAK: entry 1 (_header.csv) would unpack onto the list of entries _header.csv: not unpacked\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    vtest::WriteWholeFile(game + "/M.PAK", Str(vtest::PakArchive(c.names)));
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 1) << c.what;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "M.PAK"), 1u) << run.err;
    EXPECT_NE(run.out.find("Processed 0 files for PAK.\n"), std::string::npos) << c.what;
    EXPECT_FALSE(std::filesystem::exists(game + "/PAK/M.PAK")) << c.what;
  }
}

// Every file of the folder is converted, whatever the length of its name.
TEST(EOBExtractor, LongNamesAreProcessedLikeShortOnes) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  const std::string longName = std::string(196, 'C') + ".CPS";
  vtest::WriteWholeFile(game + "/SHORT.CPS", Str(Picture()));
  vtest::WriteWholeFile(game + "/" + longName, Str(Picture()));
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_EQ(run.failed, 0) << run.err;
  EXPECT_NE(run.out.find("Filtering : game/*.cps\n"), std::string::npos);
  EXPECT_NE(run.out.find("Extracting " + longName + " (PIC) ... done.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Extracting SHORT.CPS (PIC) ... done.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Processed 2 files.\n"), std::string::npos) << run.out;
  EXPECT_TRUE(vtest::FileExists(game + "/output/" + longName + ".BMP"));
  EXPECT_TRUE(vtest::FileExists(game + "/output/SHORT.CPS.BMP"));
}

TEST(EOBExtractor, AnOutputThatCantBeWrittenSaysFailed) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  // A file where the output directory should be: nothing can be written there.
  vtest::WriteWholeFile(game + "/output", "in the way");
  vtest::WriteWholeFile(game + "/X.PAL", Str(MediaBytes(768, 30)));
  vtest::WriteWholeFile(game + "/CLICK.VOC", Str(Voice()));
  vtest::WriteWholeFile(game + "/AUDIO.07", Str(Voice()));
  vtest::WriteWholeFile(game + "/MONSTER.SHP", Str(vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7})})));
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_EQ(run.failed, 1);
  EXPECT_NE(run.out.find("Extracting X.PAL  ... failed.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Extracting CLICK.VOC  ... failed.\n"), std::string::npos);
  EXPECT_NE(run.out.find("Extracting MONSTER.SHP  ... failed.\n"), std::string::npos);
  EXPECT_NE(run.out.find("Decoding AUDIO.07 ... failed.\n"), std::string::npos);
  EXPECT_EQ(run.out.find("done."), std::string::npos);
}

// One bad file fails the extraction; the good ones are converted all the
// same, and a directory of good files alone succeeds.
TEST(EOBExtractor, AFileThatFailsFailsTheStatement) {
  struct Case {
    const char* what;
    const char* bad;         // the bad file's name, or null for none
    std::string bytes;
    const char* message;     // what its ERROR line says
  };
  const Case cases[] = {
      {"good files only", nullptr, "", nullptr},
      {"a 7-byte picture", "BAD.CPS", "1234567", "ERROR:EOBCPS: BAD.CPS: 7 bytes are neither a picture nor a sound\n"},
      {"a 1-byte wall set", "X.VCN", "A", "ERROR:EOBVCN: X.VCN declares 34 bytes, has 1\n"},
      {"an empty picture", "E.CPS", "", "ERROR:E.CPS is empty: nothing to convert\n"},
      {"an empty archive", "E.PAK", "", "ERROR:E.PAK is empty: nothing to convert\n"},
      {"a numbered sound of no voice file", "SOUND.12", "not a sound", "ERROR:EOBVOC: SOUND.12 is not a Creative voice file\n"},
      {"a Dune II shape file", "ARROWS.SHP", Str(vtest::DuneShapeFile({MediaBytes(20, 1), MediaBytes(30, 2)})),
       "ERROR:EOBSHP: ARROWS.SHP is a Dune II shape file, which this reader does not read\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    vtest::WriteWholeFile(game + "/GOOD.CPS", Str(Picture()));
    if (c.bad != nullptr) vtest::WriteWholeFile(game + "/" + c.bad, c.bytes);
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, c.bad == nullptr ? 0 : 1) << c.what;
    EXPECT_TRUE(vtest::FileExists(game + "/output/GOOD.CPS.BMP")) << c.what;
    if (c.bad == nullptr) {
      EXPECT_EQ(run.err, "") << c.what;
      continue;
    }
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find("extract datapack failed\n"), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_FALSE(vtest::FileExists(game + "/output/" + c.bad + ".BMP")) << c.what;
    EXPECT_FALSE(vtest::FileExists(game + "/output/" + c.bad + ".wav")) << c.what;
    EXPECT_FALSE(vtest::FileExists(game + "/" + c.bad + ".BMP")) << c.what;
    EXPECT_FALSE(vtest::FileExists(game + "/output/" + c.bad + "_ALT1.BMP")) << c.what;
  }
}

// Every file under dir, by its path relative to dir.
std::vector<std::string> FilesUnder(const std::string& dir) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), dir).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A shape set of three frames, cut at every byte from the end of its
// offsets to its end: the file fails with one line giving both sizes, and
// no frame of it is written. Whole, its three frames are written.
TEST(EOBExtractor, ACutShapeSetWritesNoFrame) {
  for (bool shortOffsets : {false, true}) {
    SCOPED_TRACE(shortOffsets ? "16-bit offsets" : "32-bit offsets");
    const MediaBytes file = vtest::ShapeFile(
        {vtest::ShapeRunFrame({5, 0, 3, 7}), vtest::ShapeRunFrame({1, 2, 3}), vtest::ShapeRunFrame({9, 9, 9})},
        shortOffsets);
    const size_t table = 2 + (shortOffsets ? 2 : 4) * 4;
    for (size_t keep = table; keep <= file.size(); keep++) {
      TempDir dir;
      const std::string game = dir / "game";
      std::filesystem::create_directory(game);
      vtest::WriteWholeFile(game + "/MONSTER.SHP", Str(MediaBytes(file.begin(), file.begin() + keep)));
      vtest::ScriptOutput run = Extract(dir, "game");
      if (keep == file.size()) {
        EXPECT_EQ(run.failed, 0);
        EXPECT_EQ(run.err, "");
        for (const char* variant : {"ALT1", "CAV1"}) {
          const std::string frames = game + "/output/MONSTER.SHP_" + variant;
          EXPECT_EQ(FilesUnder(frames), (std::vector<std::string>{"WalkFront1.bmp", "WalkFront2.bmp", "WalkFront3.bmp"}));
        }
        continue;
      }
      EXPECT_EQ(run.failed, 1) << keep;
      EXPECT_EQ(run.err, "ERROR:EOBSHP: MONSTER.SHP declares " + std::to_string(file.size()) + " bytes, has " +
                             std::to_string(keep) + "\nERROR:Script " + (dir / "s.script") +
                             " line 1: extract datapack failed\n")
          << keep;
      EXPECT_NE(run.out.find("Extracting MONSTER.SHP  ... failed.\n"), std::string::npos) << keep;
      EXPECT_EQ(FilesUnder(game + "/output"), std::vector<std::string>{}) << keep;
    }
  }
}

// An item whose packed data does not unpack to the size it declares fails
// its file: one line names the file (and the frame), no picture is written,
// and the statement fails.
TEST(EOBExtractor, PackedDataThatDoesNotUnpackWritesNothing) {
  // Frame 2 of 3 packed as 84 06 07: a literal run of 4 bytes, cut after 2.
  vtest::ShapeFrameSpec cutFrame;
  cutFrame.flags = 0x00;
  cutFrame.width = 2;
  cutFrame.height = 2;
  cutFrame.data = {0x84, 0x06, 0x07};
  cutFrame.unpacked = 4;
  const MediaBytes cutShapes =
      vtest::ShapeFile({vtest::ShapeRunFrame({1, 2}), cutFrame, vtest::ShapeRunFrame({3, 4})});
  // A picture of runs of 100 pixels whose stream ends 3 bytes early, inside
  // its last fill, its size word fitted to what is left.
  MediaBytes runs(64000);
  for (size_t i = 0; i < runs.size(); i++) runs[i] = static_cast<uint8_t>(i / 100);
  MediaBytes cutPicture = vtest::PackedRuns(runs);
  cutPicture.resize(cutPicture.size() - 3);
  cutPicture[0] = static_cast<uint8_t>((cutPicture.size() - 2) & 0xFF);
  cutPicture[1] = static_cast<uint8_t>((cutPicture.size() - 2) >> 8);
  // A Dune II shape file of packed frames with three bytes flipped in the
  // second frame's header: no longer one of Dune II's layout, read as one of
  // this, its frames do not unpack.
  MediaBytes flipped = vtest::DuneShapeFile({Cat({{0x94}, MediaBytes(20, 1)}), Cat({{0x9E}, MediaBytes(30, 2)})},
                                            false, true);
  for (size_t at = 49; at < 52; at++) flipped[at] ^= 0xFF;
  const struct {
    const char* name;
    MediaBytes bytes;
    std::string err;
  } cases[] = {
      {"WALK.SHP", cutShapes,
       "ERROR:EOBSHP: WALK.SHP frame 2 of 3 is cut: its packed data gives 2 of its 4 bytes and ends inside a code\n"},
      {"FALLS.CPS", cutPicture, "ERROR:EOBDATA: The packed data is cut: FALLS.CPS declares 64000 unpacked bytes, "},
      {"ARROWS.SHP", flipped,
       "ERROR:EOBSHP: ARROWS.SHP frame 1 of 2 does not unpack: a copy refers to bytes not yet written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    vtest::WriteWholeFile(game + "/" + c.name, Str(c.bytes));
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), 2u) << run.err;
    EXPECT_NE(run.out.find(std::string(c.name) + " " + (c.name[0] == 'F' ? "(PIC)" : "") + " ... failed.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(FilesUnder(game + "/output"), std::vector<std::string>{});
  }
}

// Dune II's shape files inside an archive, of both layouts: 16-bit offsets
// from the start of the file, 32-bit ones from byte 2. Each is named as a
// Dune II shape file, none as cut, none as having no frame to draw.
TEST(EOBExtractor, DuneIIShapeFilesInAnArchiveAreNamed) {
  std::vector<MediaBytes> frames;
  for (uint8_t i = 0; i < 19; i++) frames.push_back(MediaBytes(30 + i, static_cast<uint8_t>(i)));
  const std::vector<std::pair<std::string, MediaBytes>> members = {
      {"ARROWS.SHP", vtest::DuneShapeFile({MediaBytes(40, 1), MediaBytes(41, 2)}, false, true)},
      {"MENSHPA.SHP", vtest::DuneShapeFile(frames, true, true)},
      {"MOUSE.SHP", vtest::DuneShapeFile({MediaBytes(20, 3)}, true, true)},
      {"UNITS.SHP", vtest::DuneShapeFile(frames, false, true)},
  };
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  vtest::WriteWholeFile(game + "/DUNE.PAK", Archive(members));
  vtest::ScriptOutput run = Extract(dir, "game");
  EXPECT_EQ(run.failed, 1);
  for (const auto& member : members) {
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:EOBSHP: " + member.first +
                                              " is a Dune II shape file, which this reader does not read\n"),
              1u)
        << run.err;
  }
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), members.size() + 1) << run.err;
  EXPECT_EQ(run.err.find("declares"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("no frame to draw"), std::string::npos) << run.err;
  EXPECT_EQ(FilesUnder(game + "/PAK/DUNE.PAK/output"), std::vector<std::string>{});
}

// A palette that is not found is a stand-in: the file is converted, and
// one plain line after its own names it and what stands in; no error, and
// the statement succeeds. The palettes of shape sets lie two directories up.
TEST(EOBExtractor, APaletteNotFoundIsAStandInNotAnError) {
  const MediaBytes shapes = vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7})});
  const struct {
    const char* what;
    const char* file;
    MediaBytes bytes;
    std::vector<const char*> palettes;  // beside the folder's parent's parent
    std::string lines;                  // the file's line and the stand-ins
  } cases[] = {
      {"a picture alone", "FALLS.CPS", vtest::PackedRuns(MediaBytes(64000, 3)), {},
       "Extracting FALLS.CPS (PIC) ... done.\nFALLS.CPS: no palette found (eobpal.col): drawn in grey\n"},
      {"a shape set without COLPAL.PAL", "MONSTER.SHP", shapes, {"ALTPAL1.PAL", "CAV_PLT2.PAL"},
       "Extracting MONSTER.SHP  ... done.\n"
       "MONSTER.SHP: no base palette found (../../COLPAL.PAL): marker colours not filled in\nProcessed 1 files.\n"},
      {"a shape set without any palette", "MONSTER.SHP", shapes, {},
       "Extracting MONSTER.SHP  ... done.\n"
       "MONSTER.SHP: no palette found (../../ALTPAL1.PAL): frames drawn in black\n"
       "MONSTER.SHP: no palette found (../../CAV_PLT2.PAL): frames drawn in black\nProcessed 1 files.\n"},
      {"a shape set with its palettes", "MONSTER.SHP", shapes, {"COLPAL.PAL", "ALTPAL1.PAL", "CAV_PLT2.PAL"},
       "Extracting MONSTER.SHP  ... done.\nProcessed 1 files.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string game = dir / "top/mid/game";
    std::filesystem::create_directories(game);
    vtest::WriteWholeFile(game + "/" + c.file, Str(c.bytes));
    for (const char* palette : c.palettes) vtest::WriteWholeFile(dir / ("top/" + std::string(palette)), Str(MediaBytes(768, 30)));
    vtest::ScriptOutput run = Extract(dir, "top/mid/game");
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.lines), std::string::npos) << run.out;
    EXPECT_EQ(FilesUnder(game + "/output").empty(), false);
  }
}

// Links planted in the tree before the extraction, to a file of the game
// folder or out of it: the writer refuses each as it meets it, writes
// nothing through it, and converts the other files all the same.
TEST(EOBExtractor, NoFileOfTheFolderIsLostToItsOwnExtraction) {
  const struct {
    const char* link;
    const char* to;
    const char* refusal;  // the one line that refuses it
  } cases[] = {
      {"output/BORDER.CPS.BMP", "../HEAD.CPS", "ERROR:Can't write file output/BORDER.CPS.BMP: it is a symbolic link\n"},
      {"PAK/A.PAK/X.CPS", "../../HEAD.CPS", "ERROR:Can't write file PAK/A.PAK/X.CPS: it is a symbolic link\n"},
      {"PAK/A.PAK/X.CPS", "../../notes.txt", "ERROR:Can't write file PAK/A.PAK/X.CPS: it is a symbolic link\n"},
      {"output/BORDER.CPS.BMP", "../../secret.txt",
       "ERROR:Can't write file output/BORDER.CPS.BMP: it is a symbolic link\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.to);
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directories(std::filesystem::path(game + "/" + c.link).parent_path());
    const std::string head = Str(Picture());
    vtest::WriteWholeFile(game + "/BORDER.CPS", Str(Picture()));
    vtest::WriteWholeFile(game + "/HEAD.CPS", head);
    vtest::WriteWholeFile(game + "/notes.txt", "notes");
    vtest::WriteWholeFile(dir / "secret.txt", "secret");
    vtest::WriteWholeFile(game + "/A.PAK", PictureArchive());
    std::filesystem::create_symlink(c.to, game + "/" + c.link);
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(vtest::Occurrences(run.err, c.refusal), 1u) << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), 2u) << run.err;  // and the statement's
    EXPECT_EQ(run.err.find("HEAD.CPS"), std::string::npos) << run.err;
    EXPECT_EQ(vtest::ReadWholeFile(game + "/HEAD.CPS"), head);
    EXPECT_EQ(vtest::ReadWholeFile(game + "/notes.txt"), "notes");
    EXPECT_EQ(vtest::ReadWholeFile(dir / "secret.txt"), "secret");
    EXPECT_TRUE(vtest::FileExists(game + "/output/HEAD.CPS.BMP"));
  }
}

// A second run into the tree of the first (a new job) finds the files it
// wrote there, the wall set's picture beside its source among them, and
// writes them again.
TEST(EOBExtractor, ASecondRunReplacesWhatTheFirstWrote) {
  TempDir dir;
  const std::string game = dir / "game";
  std::filesystem::create_directory(game);
  vtest::WriteWholeFile(game + "/X.VCN", Str(vtest::VcnVga({'p', 0x10}, vtest::VcnBlocks(2))));
  vtest::WriteWholeFile(game + "/X.PAL", Str(MediaBytes(768, 30)));
  vtest::WriteWholeFile(game + "/A.PAK", PictureArchive());
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(run);
    vtest::ScriptOutput second = Extract(dir, "game");
    EXPECT_EQ(second.failed, 0);
    EXPECT_EQ(second.err, "");
  }
  EXPECT_TRUE(vtest::FileExists(game + "/X.VCN.BMP"));
  EXPECT_TRUE(vtest::FileExists(game + "/PAK/A.PAK/output/X.CPS.BMP"));
}

// A file far larger than its first bytes declare is refused before it is
// read: the sparse file costs no memory.
TEST(EOBExtractor, AFileLargerThanItDeclaresIsRefusedUnread) {
  // A VGA wall set of 65535 blocks declares 514 + 33 x 65535 bytes.
  const std::string largestWallSet = std::string("\xFF\xFFp", 3);
  const struct {
    const char* name;
    std::string head;  // the first bytes; zeros after them
    const char* most;
  } cases[] = {
      {"BIG.CPS", "", "192113"},
      {"BIG.VCN", "", "65537"},
      {"BIG.PAK", "", "65537"},
      {"BIG.SHP", "", "65537"},
      {"BIG.07", "", "65537"},
      {"BIG.CPS", Str(Picture()), "192113"},
      {"BIG.VCN", largestWallSet, "2163169"},
      {"BIG.PAK", std::string("\x0A\0\0\0A\0\x20\0\0\0", 10), "65537"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    vtest::WriteWholeFile(game + "/" + c.name, c.head);
    std::filesystem::resize_file(game + "/" + c.name, 1ull << 31);
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 1) << c.name;
    const std::string refusal = std::string("ERROR:") + c.name + " declares at most " + c.most + " bytes, has 2147483648: not read\n";
    EXPECT_NE(run.err.find(refusal), std::string::npos) << c.name << "\n" << run.err;
    // The refusal is the one line that names the file.
    EXPECT_EQ(vtest::Occurrences(run.err, c.name), 1u) << run.err;
  }
}

// An archive whose directory declares an entry larger than an entry may be,
// or one past its end, is refused from its directory: not read, not
// unpacked, and named once with the entry and its sizes.
TEST(EOBExtractor, AnArchiveEntryIsCheckedBeforeTheArchiveIsRead) {
  const struct {
    const char* what;
    std::string head;  // the first bytes; zeros after them
    uint64_t size;
    const char* refusal;
  } cases[] = {
      {"an entry ending at 2 GiB", std::string("\x0E\0\0\0A.CPS\0\0\0\0\x80", 14), 1ull << 31,
       "ERROR:BIG.PAK: entry A.CPS declares 2147483634 bytes, more than the 16777216 an entry may have: not read\n"},
      {"an archive cut in its entry", std::string("\x0E\0\0\0A.CPS\0\0\x10\0\0", 14), 1000,
       "ERROR:BIG.PAK: entry A.CPS of 4082 bytes ends at byte 4096, the archive has 1000: not read\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    vtest::WriteWholeFile(game + "/BIG.PAK", c.head);
    std::filesystem::resize_file(game + "/BIG.PAK", c.size);
    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 1) << c.what;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "BIG.PAK"), 1u) << run.err;
    EXPECT_NE(run.out.find("Processed 0 files for PAK.\n"), std::string::npos) << c.what;
    EXPECT_FALSE(std::filesystem::exists(game + "/PAK/BIG.PAK")) << c.what;
  }
}

// An archive of one entry, B.PAK, that runs to the end of the file: a
// 14-byte directory in front of the inner archive.
std::string Around(const std::string& inner) { return std::string("\x0E\0\0\0B.PAK\0\0\0\0\0", 14) + inner; }

// Archives inside archives are unpacked 8 deep; the ninth is left as the
// eighth's unpacking wrote it, named in one line, and the run succeeds.
TEST(EOBExtractor, ArchivesNestedDeeperThanEightAreLeftPacked) {
  // The innermost archive holds a picture.
  const std::string innermost = PictureArchive();
  for (int depth : {2, 8, 9, 1000}) {
    TempDir dir;
    const std::string game = dir / "game";
    std::filesystem::create_directory(game);
    std::string archive = innermost;
    for (int i = 1; i < depth; i++) archive = Around(archive);
    vtest::WriteWholeFile(game + "/B.PAK", archive);

    vtest::ScriptOutput run = Extract(dir, "game");
    EXPECT_EQ(run.failed, 0) << depth << "\n" << run.err;
    // Where the contents of the eighth archive are.
    std::string eighth = std::filesystem::canonical(game).string();
    for (int i = 0; i < std::min(depth, 8); i++) eighth += "/PAK/B.PAK";
    if (depth <= 8) {
      EXPECT_TRUE(vtest::FileExists(eighth + "/output/X.CPS.BMP")) << depth;
      EXPECT_EQ(run.out.find("left packed"), std::string::npos) << depth;
      continue;
    }
    EXPECT_NE(run.out.find(eighth + "/B.PAK lies inside 8 archives: left packed, not unpacked\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(vtest::Occurrences(run.out, "left packed"), 1u) << depth;
    // The ninth archive as its parent held it, not unpacked.
    EXPECT_EQ(std::filesystem::file_size(eighth + "/B.PAK"), archive.size() - 8 * 14) << depth;
    EXPECT_FALSE(std::filesystem::exists(eighth + "/PAK")) << depth;
    size_t directories = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(game)) directories += e.is_directory();
    EXPECT_LT(directories, 100u) << depth;
  }
}

}  // namespace
