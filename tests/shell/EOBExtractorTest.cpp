#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "eob/EOBPack.h"
#include "shell/EOBApp_Tools.h"
#include "shell/ScriptRunner.h"
#include "support/Capture.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::MediaBytes;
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

// The bytes of an archive holding one picture, X.CPS.
std::string PictureArchive() {
  EOBPack pack(eEOBExtractMode_EOB);
  MediaBytes picture = Picture();
  DATA item(picture.data(), static_cast<unsigned>(picture.size()));
  EXPECT_TRUE(pack.AddDataObject(&item, static_cast<unsigned>(picture.size()), "X.CPS"));
  ZFile file;
  EXPECT_TRUE(pack.Write(&file));
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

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

// Links planted in the tree before the extraction: every file of the game
// folder is an input before the first write, whether a pass reads it or
// not, and a link that leads out of the folder is refused by the writer.
TEST(EOBExtractor, NoFileOfTheFolderIsLostToItsOwnExtraction) {
  const struct {
    const char* link;
    const char* to;
    const char* refusal;  // the one line that refuses it
  } cases[] = {
      {"output/BORDER.CPS.BMP", "../HEAD.CPS",
       "ERROR:output\\BORDER.CPS.BMP is an input of this job (a file of extract datapack): not written\n"},
      {"PAK/A.PAK/X.CPS", "../../HEAD.CPS",
       "ERROR:PAK\\A.PAK\\X.CPS is an input of this job (a file of extract datapack): not written\n"},
      {"PAK/A.PAK/X.CPS", "../../notes.txt",
       "ERROR:PAK\\A.PAK\\X.CPS is an input of this job (a file of extract datapack): not written\n"},
      {"output/BORDER.CPS.BMP", "../../secret.txt", "ERROR:Can't write file output/BORDER.CPS.BMP: a symbolic link "
                                                    "leads it to <dir>/secret.txt, outside <dir>/game\n"},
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
    std::string refusal = c.refusal;
    const std::string real = std::filesystem::canonical(dir.path()).generic_string();
    for (size_t at; (at = refusal.find("<dir>")) != std::string::npos;) refusal.replace(at, 5, real);
    EXPECT_EQ(vtest::Occurrences(run.err, refusal), 1u) << run.err;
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
