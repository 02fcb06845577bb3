#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "gdat/DMPalettes.h"
#include "support/EncodedItems.h"
#include "support/InterruptedTree.h"
#include "shell/VornakRunner.h"
#include "support/ContainerBuilder.h"
#include "support/LzwStreamBuilder.h"
#include "support/RunProgram.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;

using vtest::Bytes;
using vtest::PackItem;
using vtest::PackLayout;
using vtest::Vornak;
using vtest::VornakRun;

// The 20-byte layout-C container of three items (3, 0 and 5 bytes).
std::string SmallContainer() {
  return vtest::BuildPack(PackLayout::C, {PackItem({0xAA, 0xBB, 0xCC}), PackItem(std::string()),
                                          PackItem({1, 2, 3, 4, 5})});
}

// Colour goes to a terminal only: an extraction into a file or a pipe, and
// its log, hold no escape byte; on a terminal the same text comes coloured.
TEST(VornakExtract, ColourOnlyOnATerminal) {
  const std::vector<std::string> args = {"-m", "dm2x", "-fin", "c.dat", "-dout", "o", "-log"};
  vtest::TempDir redirected, terminal;
  for (const vtest::TempDir* dir : {&redirected, &terminal}) vtest::WriteWholeFile(*dir / "c.dat", SmallContainer());
  const vtest::ProgramResult plain = vtest::RunProgram(VORNAK_EXE, args, redirected.path());
  const vtest::ProgramResult coloured = vtest::RunProgramOnTerminal(VORNAK_EXE, args, terminal.path());
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  ASSERT_EQ(coloured.exitStatus, 0) << coloured.err;
  EXPECT_NE(plain.out.find("done.\n"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
  EXPECT_EQ(plain.err.find('\x1b'), std::string::npos) << plain.err;
  EXPECT_NE(coloured.out.find("\x1b[1;32;40mdone.\n"), std::string::npos) << coloured.out;
  EXPECT_EQ(vtest::StripAnsi(coloured.out), plain.out);
  for (const vtest::TempDir* dir : {&redirected, &terminal}) {
    const std::string log = vtest::ReadWholeFile(*dir / "logfile.txt");
    EXPECT_NE(log.find("done.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
  }
}

TEST(VornakExtract, RefusalsLeaveNoDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string bytes;  // written as c.dat when not empty
    std::vector<std::string> out;
    std::string err;
  } cases[] = {
      {{"-m", "dm2x", "-dout", "out"},
       "",
       {"DM2 Data Extractor.\n", "Input file = (none)\n", "Output dir = out\n"},
       "ERROR:Bad arguments.\n"},
      {{"-m", "dm1x", "-fin", "c.dat"},
       SmallContainer(),
       {"Input file = c.dat\n", "Output dir = (none)\n"},
       "ERROR:Bad arguments.\n"},
      {{"-m", "dm2x", "-fin", "c.dat", "-dout", ""}, SmallContainer(), {"Output dir = (none)\n"}, "ERROR:Bad arguments.\n"},
      {{"-m", "dm2x", "-fin", "nofile", "-dout", "out"}, "", {"Input file = nofile\n"}, "ERROR:Can't open file nofile\n"},
      {{"-m", "dm2x", "-fin", "c.dat", "-dout", "out"},
       SmallContainer() + Bytes({0}),
       {},
       "ERROR:c.dat: graphics pack size mismatch: 20 bytes expected, 21 in file.\n"},
      {{"-m", "dm2x", "-fin", ".", "-dout", "out"}, "", {}, "ERROR:Can't open file .: it is a directory\n"},
      {{"-m", "dm2x", "-fin", "/dev/null", "-dout", "out"}, "", {}, "ERROR:Can't open file /dev/null: it is a device, not a file\n"},
      {{"-m", "dm2x", "-fin", "/dev/zero", "-dout", "out"}, "", {}, "ERROR:Can't open file /dev/zero: it is a device, not a file\n"},
      {{"-m", "dm2x", "-fin", "missing.dat", "-dout", "out"}, "", {}, "ERROR:Can't open file missing.dat\n"},
      {{"-m", "dm2x", "-fin", "c.dat", "-dout", "out"},
       SmallContainer().substr(0, SmallContainer().size() - 1),
       {},
       "ERROR:c.dat: graphics pack size mismatch: 20 bytes expected, 19 in file.\n"},
  };
  for (const Case& c : cases) {
    std::string label = testing::PrintToString(c.args);
    vtest::TempDir dir;
    if (!c.bytes.empty()) vtest::WriteWholeFile(dir / "c.dat", c.bytes);
    VornakRun run = Vornak(c.args, dir.path());
    // The job was refused: the status tells a calling script so.
    EXPECT_EQ(run.result.exitStatus, 1) << label;
    for (const std::string& text : c.out) EXPECT_TRUE(Has(run, text)) << label << "\n" << run.out;
    EXPECT_EQ(run.result.err, c.err) << label;
    EXPECT_FALSE(vtest::FileExists(dir / "out")) << label;
    EXPECT_EQ(run.out.find("Saving"), std::string::npos) << label;
    EXPECT_EQ(run.lines.back(), "Goodbye!") << label;
  }
}

TEST(VornakExtract, APackedItemThatDoesNotUnpackLeavesNoDirectory) {
  // A headerless first-game pack: a picture stored as it is, then one
  // stored packed.
  const std::string plain = Bytes({0x00, 0x10, 0x00, 0x02}) + std::string(16, '\x7F');
  PackItem packed(vtest::LzwStreamBuilder::Pack(plain));
  packed.unpacked = static_cast<long long>(plain.size());
  const uint32_t stored = static_cast<uint32_t>(packed.bytes.size());
  PackItem cut = packed;
  cut.bytes.pop_back();
  PackItem corrupted = packed;
  // The second code (bits 9 to 17) made 511, beyond the table.
  corrupted.bytes[1] = static_cast<char>(corrupted.bytes[1] | 0xFE);
  corrupted.bytes[2] = static_cast<char>(corrupted.bytes[2] | 0x03);
  struct Case {
    PackItem item;
    std::string err;
  } cases[] = {
      {cut, "ERROR:Graphics pack item 1 does not unpack: "},
      {corrupted, "ERROR:Graphics pack item 1 does not unpack: 1 bytes from " + std::to_string(stored) + ", " +
                      std::to_string(plain.size()) + " expected.\n"},
  };
  for (const Case& c : cases) {
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", vtest::BuildPack(PackLayout::H, {PackItem({0, 2, 0, 1, 0x12, 0}), c.item}));
    VornakRun run = Vornak({"-m", "dm1x", "-fin", "c.dat", "-dout", "out"}, dir.path());
    EXPECT_EQ(run.result.err.rfind(c.err, 0), 0u) << run.result.err;
    EXPECT_EQ(vtest::SplitLines(run.result.err).size(), 1u) << run.result.err;
    EXPECT_FALSE(vtest::FileExists(dir / "out"));
    EXPECT_EQ(run.out.find("Decoding"), std::string::npos);
    EXPECT_EQ(run.out.find("Saving"), std::string::npos);
    EXPECT_EQ(run.lines.back(), "Goodbye!");
  }
}

// A 256 x 32 first-game picture: one byte run of a colour a row.
std::string StripedPicture() {
  std::string bytes = Bytes({0x01, 0x00, 0x00, 0x20});
  for (int row = 0; row < 32; row++) bytes += Bytes({0x80 + row % 16, 0xFF});
  return bytes;
}

TEST(VornakExtract, PackedPicturesAndSoundsOfAFirstGamePackAreWritten) {
  // A headerless pack of the first game's 563 items: 2 x 1 pictures and
  // sounds of two samples where the item map puts them, but a packed
  // 256 x 32 picture at 42 and a packed sound of four samples at 533.
  std::vector<PackItem> items(563, PackItem({0x00, 0x02, 0x00, 0x01, 0x12, 0x00}));
  for (uint32_t i = 533; i <= 555; i++)
    if (i != 538 && i != 548) items[i] = PackItem({0x00, 0x02, 0x12});
  const std::string picture = StripedPicture();
  const std::string sound = Bytes({0x00, 0x04, 0x12, 0x34});
  items[42] = PackItem(vtest::LzwStreamBuilder::Pack(picture));
  items[42].unpacked = static_cast<long long>(picture.size());
  items[533] = PackItem(vtest::LzwStreamBuilder::Pack(sound));
  items[533].unpacked = static_cast<long long>(sound.size());
  ASSERT_NE(items[42].bytes, picture);
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", vtest::BuildPack(PackLayout::H, items));
  VornakRun run = Vornak({"-m", "dm1x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.result.err, "");
  EXPECT_TRUE(Has(run, "Decoding item 00042/00563 as IMG1 ... done.\n")) << run.out;
  EXPECT_TRUE(Has(run, "Decoding item 00533/00563 as SND1 ... done.\n")) << run.out;
  // The raw dumps hold the unpacked items; the lists give the unpacked and
  // the stored size.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/data/data00042.data"), picture);
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/data/data00533.data"), sound);
  const std::vector<std::string> header = vtest::SplitLines(vtest::ReadWholeFile(dir / "out/_header.csv"));
  EXPECT_EQ(header[42], "00042,68," + std::to_string(items[42].bytes.size()));
  EXPECT_EQ(header[533], "00533,4," + std::to_string(items[533].bytes.size()));
  EXPECT_EQ(header[0], "00000,6,6");
  GImage bmp((dir / "out/data00042.bmp").c_str(), IMGFORMAT_BMP);
  EXPECT_EQ(bmp.GetWidth(), 256u);
  EXPECT_EQ(bmp.GetHeight(), 32u);
  EXPECT_TRUE(vtest::FileExists(dir / "out/data00533.wav"));
}

// A pipe is refused without waiting for a writer; a file whose size is not
// what its first bytes declare is refused before it is read (a sparse file of
// 2 GiB).
TEST(VornakExtract, APipeAndALargeFileOfTheWrongSizeAreRefusedAtOnce) {
  vtest::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  vtest::WriteWholeFile(dir / "big.dat", "");
  fs::resize_file(dir / "big.dat", 2ull << 30);
  const struct {
    const char* in;
    const char* err;
  } cases[] = {{"pipe", "ERROR:Can't open file pipe: it is a pipe, not a file\n"},
               {"big.dat", "ERROR:big.dat: graphics pack size mismatch: 2 bytes expected, 2147483648 in file.\n"}};
  for (const auto& c : cases) {
    VornakRun run = Vornak({"-m", "dm2x", "-fin", c.in, "-dout", "out"}, dir.path());
    EXPECT_EQ(run.result.exitStatus, 1) << c.in;
    EXPECT_EQ(run.result.err, c.err);
    EXPECT_FALSE(vtest::FileExists(dir / "out"));
  }
}

TEST(VornakExtract, AnEmptyFileIsNamed) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", "");
  VornakRun run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_EQ(run.result.err, "ERROR:Graphics pack c.dat is empty.\n");
  EXPECT_FALSE(vtest::FileExists(dir / "out"));
}

// An output directory that is a file (the container itself), a pipe or a
// device stops the run with one line that names it.
TEST(VornakExtract, AnOutputDirectoryThatCannotBeMadeStopsTheRun) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", SmallContainer());
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string out : {"c.dat", "pipe", "/dev/null"}) {
    SCOPED_TRACE(out);
    VornakRun run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", out}, dir.path());
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(vtest::StripAnsi(run.result.err), "ERROR:Can't write into " + out + "/: " + out + ": Not a directory\n");
    EXPECT_EQ(vtest::ReadWholeFile(dir / "c.dat"), SmallContainer());
    EXPECT_EQ(run.out.find("Saving"), std::string::npos);
  }
}

TEST(VornakExtract, AnUnreadablePackKeepsAnEarlierTree) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", SmallContainer());
  VornakRun first = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  ASSERT_TRUE(vtest::FileExists(dir / "out/_header.csv"));
  const std::string header = vtest::ReadWholeFile(dir / "out/_header.csv");
  EXPECT_EQ(header, "00000,0,3\n00001,0,0\n00002,0,5\n");

  vtest::WriteWholeFile(dir / "c.dat", SmallContainer().substr(0, 19));
  VornakRun second = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_NE(second.result.err, "");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_header.csv"), header);
}

TEST(VornakExtract, BothModesWriteTheListsDumpsAndItemMap) {
  for (const char* mode : {"dm1x", "dm2x"}) {
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", SmallContainer());
    VornakRun run = Vornak({"-m", mode, "-fin", "c.dat", "-dout", "out"}, dir.path());
    // Element 0 is too short to be an entry table: said once, and the
    // extraction goes on without one.
    std::vector<std::string> err = vtest::SplitLines(run.result.err);
    ASSERT_EQ(err.size(), 1u) << run.result.err;
    EXPECT_EQ(err[0].rfind("ERROR:ENT1: ", 0), 0u) << mode;
    EXPECT_TRUE(Has(run, "Saving usage item list ... done.\n")) << run.out;
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_usage.csv"),
              "ITEM,COUNT,SIZE,CSIZE\n00000,0000,0,3\n00001,0000,0,0\n00002,0000,0,5\n");
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/data/data00002.data"), Bytes({1, 2, 3, 4, 5}));
    EXPECT_FALSE(vtest::FileExists(dir / "out/data/data00001.data"));
    EXPECT_EQ(vtest::ReadWholeFile(dir / "out/_graphics.map").rfind("0000,ENT1,NULL,???,???,\n0001,", 0), 0u);
    EXPECT_TRUE(vtest::FileExists(dir / "out/PACK"));
  }
}

// A Dungeon Master II container of six elements: the entry table, four raw
// bytes, a creature's caption text, picture and sound, and a small interface
// picture of one colour.
std::vector<PackItem> CreatureContainer(const std::string& caption) {
  GImage picture;
  picture.SetDimensions(16, 8);
  for (unsigned y = 0; y < 8; y++)
    for (unsigned x = 0; x < 16; x++) picture.SetPixel(x, y, DM2PaletteColor(static_cast<int>(y * 16 + x)));
  std::string samples;
  for (int i = 0; i < 100; i++) samples.push_back(static_cast<char>(128 + (i % 10) * 5));
  return {PackItem(vtest::EntryTableBytes({{15, 3, 5, 0, 0, 0, 2},
                                           {15, 3, 1, 0, 0, 0, 3},
                                           {15, 3, 2, 0, 0, 0, 4},
                                           {1, 0, 1, 0, 0, 0, 5}})),
          PackItem({0xDE, 0xAD, 0xBE, 0xEF}),
          PackItem(vtest::TextElement(caption)),
          PackItem(vtest::PictureElement(picture)),
          PackItem(vtest::SoundElement(samples)),
          PackItem(vtest::SixteenColourElement(2, 2, {5, 5, 5, 5}))};
}

// Every file under root with its bytes, and every directory (with a
// trailing '/'), by path relative to root.
std::map<std::string, std::string> Contents(const std::string& root) {
  std::map<std::string, std::string> contents;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).generic_string();
    if (e.is_directory())
      contents[name + "/"] = "";
    else
      contents[name] = vtest::ReadWholeFile(e.path().string());
  }
  return contents;
}

uint32_t Le32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
  return v;
}

// Runs the extraction of the container in a fresh directory and keeps it.
struct Extraction {
  vtest::TempDir dir;
  VornakRun run;
  Extraction(const std::string& mode, const std::string& container, const std::vector<std::string>& extra = {}) {
    vtest::WriteWholeFile(dir / "c.dat", container);
    std::vector<std::string> args = {"-m", mode, "-fin", "c.dat", "-dout", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    run = Vornak(args, dir.path());
  }
  std::string Read(const std::string& name) const { return vtest::ReadWholeFile(dir / name); }
};

TEST(VornakExtract, ACreatureContainerFillsItsTree) {
  const std::vector<PackItem> items = CreatureContainer("Red Dragon");
  const std::string container = vtest::BuildPack(PackLayout::C, items);
  Extraction x("dm2x", container, {"-x3", "-bg", "#00FF00"});
  EXPECT_EQ(x.run.result.exitStatus, 0);
  EXPECT_EQ(x.run.result.err, "");

  EXPECT_EQ(x.Read("out/_header.csv"), "00000,0,52\n00001,0,4\n00002,0,11\n00003,0,152\n00004,0,104\n00005,0,11\n");
  EXPECT_EQ(x.Read("out/_uncategorized.csv"), "ITEM,SIZE,CSIZE\n00000,0,52\n00001,0,4\n");
  EXPECT_EQ(x.Read("out/_usage.csv"),
            "ITEM,COUNT,SIZE,CSIZE\n00000,0000,0,52\n00001,0000,0,4\n00002,0001,0,11\n00003,0001,0,152\n"
            "00004,0001,0,104\n00005,0001,0,11\n");
  std::vector<std::string> map = vtest::SplitLines(x.Read("out/_graphics.map"));
  ASSERT_EQ(map.size(), 6u);
  const char* codes[] = {"ENT1", "RAW1", "TXT3", "IMG9", "SND6", "IMG3"};
  for (size_t i = 0; i < 6; i++) EXPECT_EQ(map[i].substr(0, 9), "000" + std::to_string(i) + "," + codes[i]);
  EXPECT_EQ(map[3], "0003,IMG9,NULL,???,???,");
  for (size_t i = 0; i < items.size(); i++)
    EXPECT_EQ(x.Read("out/data/data0000" + std::to_string(i) + ".data"), items[i].bytes) << i;
  EXPECT_TRUE(vtest::FileExists(x.dir / "out/data00000.ent1"));
  EXPECT_EQ(x.Read("out/data00001.bin"), items[1].bytes);

  const std::string creature = "out/PACK/Creatures/003_Red_Dragon/";
  EXPECT_EQ(x.Read(creature + "data00002.txt"), "Red Dragon\n");
  // The 256-colour picture keeps its size; the sound is 44 bytes of header
  // and its 100 samples.
  EXPECT_EQ(x.Read(creature + "data00003.bmp").size(), 438u);
  EXPECT_EQ(x.Read(creature + "data00004.wav").size(), 144u);

  // The 16-colour picture is drawn three times larger, and the corner
  // colour gives way to the background.
  const std::string bmp = x.Read("out/PACK/Interface/000/data00005.bmp");
  ASSERT_EQ(bmp.size(), 174u);
  EXPECT_EQ(Le32At(bmp, 18), 6u);
  EXPECT_EQ(Le32At(bmp, 22), 6u);
  for (size_t row = 0; row < 6; row++)
    for (size_t x3 = 0; x3 < 6; x3++)
      EXPECT_EQ(bmp.substr(54 + row * 20 + x3 * 3, 3), Bytes({0x00, 0xFF, 0x00})) << row << "," << x3;
  EXPECT_TRUE(vtest::FileExists(x.dir / "out/PACK/Interface/000/data00005.pal.bmp"));
  EXPECT_TRUE(vtest::FileExists(x.dir / "_palette.bmp"));
  EXPECT_NE(x.run.out.find("Extracting item 00005/00006 as IMG* ... done.\n"), std::string::npos) << x.run.out;

  // The other mode writes the same tree, and no name holds a backslash.
  Extraction first("dm1x", container, {"-x3", "-bg", "#00FF00"});
  const std::map<std::string, std::string> tree = Contents(x.dir / "out");
  EXPECT_EQ(Contents(first.dir / "out"), tree);
  for (const auto& entry : tree) EXPECT_EQ(entry.first.find('\\'), std::string::npos) << entry.first;
}

// Run as a user who can't write the current directory, where the palette
// picture goes: it is named once with the reason, the extraction stops there
// (the lists and raw dumps written before it stay), and the run fails.
// Only root can start the program as that user.
TEST(VornakExtract, APaletteThatCannotBeWrittenIsNamedOnceAndFailsTheRun) {
  const char* const setpriv = "/usr/bin/setpriv";
  if (geteuid() != 0 || !vtest::FileExists(setpriv)) GTEST_SKIP() << "runs vornak as uid 65534 with setpriv, as root";
  vtest::TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  vtest::WriteWholeFile(dir / "c.dat", vtest::BuildPack(PackLayout::C, CreatureContainer("Red Dragon")));
  fs::create_directory(dir / "w");
  fs::permissions(dir / "w", fs::perms::all);
  const vtest::ProgramResult r =
      vtest::RunProgram(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", VORNAK_EXE, "-m", "dm2x",
                                  "-fin", "c.dat", "-dout", dir / "w/o"},
                        dir.path());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(vtest::StripAnsi(r.err), "ERROR:Can't write file _palette.bmp: Permission denied\n");
  EXPECT_TRUE(vtest::FileExists(dir / "w/o/data/data00003.data"));
  EXPECT_FALSE(vtest::FileExists(dir / "w/o/PACK/Creatures/003_Red_Dragon/data00003.bmp"));
  EXPECT_FALSE(vtest::FileExists(dir / "w/o/_graphics.map"));
  EXPECT_FALSE(vtest::FileExists(dir / "_palette.bmp"));
}

TEST(VornakExtract, ACaptionNamesOneDirectoryInsideItsCategory) {
  Extraction x("dm2x", vtest::BuildPack(PackLayout::C, CreatureContainer("../../x y")));
  EXPECT_EQ(x.run.result.exitStatus, 0);
  EXPECT_EQ(x.run.result.err, "");
  EXPECT_EQ(x.Read("out/PACK/Creatures/003_.._.._x_y/data00002.txt"), "../../x y\n");
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(x.dir.path())) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"_palette.bmp", "c.dat", "out"}));
  std::vector<std::string> creatures;
  for (const auto& e : fs::directory_iterator(x.dir / "out/PACK/Creatures")) creatures.push_back(e.path().filename());
  EXPECT_EQ(creatures, std::vector<std::string>{"003_.._.._x_y"});
  // Without -x and -bg the picture keeps its size and its own colour.
  const std::string bmp = x.Read("out/PACK/Interface/000/data00005.bmp");
  ASSERT_EQ(bmp.size(), 54u + 2u * 8u);
  EXPECT_NE(bmp.substr(54, 3), Bytes({0x00, 0xFF, 0x00}));
}

TEST(VornakExtract, AMergePairNamingNoPictureFailsAlone) {
  // A big-endian container of 4630 elements gets the merge list as element
  // 1: pairs (target 9999, source 3) and (target 3, source 4), with 9999 past
  // the end and element 4 no picture.
  std::vector<PackItem> items(4630, PackItem(std::string()));
  items[0] = PackItem(vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 3}}));
  items[1] = PackItem({0x27, 0x0F, 0x00, 0x03, 0x00, 0x03, 0x00, 0x04});
  items[3] = PackItem(vtest::SixteenColourElement(2, 2, {1, 2, 3, 4}));
  items[4] = PackItem({9, 9, 9, 9});
  Extraction x("dm2x", vtest::BuildPack(PackLayout::D, items));
  // The tree is written but for the failed merge, which the status reports.
  EXPECT_EQ(x.run.result.exitStatus, 1);
  EXPECT_EQ(x.run.result.err, "");
  EXPECT_TRUE(Has(x.run, "Merging image (00000/00002) 00003 over 09999 ... failed.\n")) << x.run.out;
  EXPECT_TRUE(Has(x.run, "Merging image (00001/00002) 00004 over 00003 ... done.\n")) << x.run.out;
  EXPECT_TRUE(vtest::FileExists(x.dir / "out/PACK/Interface/000/data00003.bmp"));
  EXPECT_EQ(x.run.lines.back(), "Goodbye!");
}

}  // namespace

namespace {

// Files of size 0 and temporary files left under root, by path relative to it.
std::vector<std::string> EmptyOrTemporaryFiles(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (e.file_size() == 0 || name.rfind('.', 0) == 0) found.push_back(fs::relative(e.path(), root).string());
  }
  return found;
}

}  // namespace

// What is no file, where an extraction writes, is named by its kind and never
// waited on; the extraction stops there and the run fails.
TEST(VornakExtract, APipeOrADeviceForAnOutputStopsTheExtraction) {
  const std::string container = vtest::BuildPack(PackLayout::C, CreatureContainer("Red Dragon"));
  struct Case {
    const char* name;
    void (*prepare)(const vtest::TempDir& dir);
    const char* err;
  };
  const Case cases[] = {
      {"a pipe for the first list",
       [](const vtest::TempDir& dir) {
         fs::create_directories(dir / "out");
         ASSERT_EQ(mkfifo((dir / "out/_header.csv").c_str(), 0600), 0);
       },
       "ERROR:Can't write file out/_header.csv: it is a pipe, not a file\n"},
      {"a link to /dev/null for a raw dump, a link in the tree",
       [](const vtest::TempDir& dir) {
         fs::create_directories(dir / "out/data");
         fs::create_symlink("/dev/null", dir / "out/data/data00002.data");
       },
       "ERROR:Can't write file out/data/data00002.data: it is a symbolic link\n"},
      {"a pipe for the palette picture",
       [](const vtest::TempDir& dir) { ASSERT_EQ(mkfifo((dir / "_palette.bmp").c_str(), 0600), 0); },
       "ERROR:Can't write file _palette.bmp: it is a pipe, not a file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", container);
    c.prepare(dir);
    const VornakRun run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(vtest::StripAnsi(run.result.err), c.err);
    EXPECT_FALSE(fs::exists(dir / "out/_graphics.map"));
    EXPECT_EQ(EmptyOrTemporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

// A disk that fills up during an extraction: the first write that fails is
// named with the system's reason, nothing is written after it, no file is
// left empty, and what was written before stays.
TEST(VornakExtract, AFullDiskStopsTheExtractionAtItsFirstFailedWrite) {
  vtest::SmallDisk disk(2 * 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes({{1, 0, 8, 0, 0, 0, 1}}))};
  for (int i = 1; i < 200; i++) items.push_back(PackItem(std::string(16 * 1024, static_cast<char>(i))));
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "c.dat", vtest::BuildPack(PackLayout::C, items));
  const VornakRun run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", disk / "out"}, dir.path());
  EXPECT_EQ(run.result.exitStatus, 1);
  const std::string err = vtest::StripAnsi(run.result.err);
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 1u) << err;
  EXPECT_EQ(err.rfind("ERROR:Can't write file " + disk / "out/", 0), 0u) << err;
  EXPECT_NE(err.find(": No space left on device\n"), std::string::npos) << err;
  EXPECT_EQ(EmptyOrTemporaryFiles(disk / "out"), std::vector<std::string>{});
  EXPECT_EQ(vtest::ReadWholeFile(disk / "out/data/data00001.data"), items[1].bytes);
  EXPECT_FALSE(fs::exists(disk / "out/_graphics.map"));
}

// A link planted in the tree stops the extraction where it is met, before
// anything is made or written through it; a tree that the user names
// through a link is followed.
TEST(VornakExtract, ALinkPlantedInTheTreeLeadsNoFileOutOfIt) {
  vtest::TempDir dir;
  const std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes({{1, 0, 8, 0, 0, 0, 1}})),
                                       PackItem({1, 2, 3, 4, 5})};
  vtest::WriteWholeFile(dir / "c.dat", vtest::BuildPack(PackLayout::C, items));
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink("../elsewhere", dir / "out/data");
  const VornakRun planted = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
  EXPECT_EQ(planted.result.exitStatus, 1);
  const std::string err = vtest::StripAnsi(planted.result.err);
  EXPECT_EQ(err, "ERROR:Can't write into out/data: it is a symbolic link\n");
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(vtest::FileExists(dir / "out/_header.csv"));

  fs::create_symlink("elsewhere", dir / "named");
  const VornakRun named = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "named"}, dir.path());
  EXPECT_EQ(named.result.exitStatus, 0) << named.result.err;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "elsewhere/data/data00001.data"), items[1].bytes);
}

// A link planted in the tree is refused by every spelling of the tree's
// name: through "..", ".", a doubled slash or its absolute path, the names
// below it are what the file system says they are. A link at the first list,
// at the raw dumps' directory or at the category tree, and, for the creature
// pages of "export gdat2 ... html", at their pictures' directory: one
// "ERROR:" line naming the link (a script adds its statement's line), the
// file it leads to keeps its bytes, and the directory it leads to stays
// empty, with no directory made in it.
TEST(VornakExtract, EverySpellingOfATreeMeetsALinkPlantedInIt) {
  const std::string container = vtest::BuildPack(PackLayout::C, CreatureContainer("Red Dragon"));
  const struct {
    const char* link;     // below the tree
    const char* target;   // beside the job's directory
    bool html;            // the export's site, not an extraction's tree
  } plants[] = {
      {"_header.csv", "outside/victim", false},
      {"data", "elsewhere", false},
      {"PACK", "elsewhere", false},
      {"images", "elsewhere", true},
  };
  for (const auto& plant : plants) {
    for (const std::string spelling : {"out", "../w/out", "./out/.", "@abs/w/out", "out//"}) {
      SCOPED_TRACE(std::string(plant.link) + " by " + spelling);
      vtest::TempDir dir;
      fs::create_directories(dir / "w/out");
      fs::create_directories(dir / "outside");
      fs::create_directories(dir / "elsewhere");
      vtest::WriteWholeFile(dir / "outside/victim", "victim");
      vtest::WriteWholeFile(dir / "w/c.dat", container);
      fs::create_symlink(dir / plant.target, dir / ("w/out/" + std::string(plant.link)));
      const std::string tree = spelling.compare(0, 4, "@abs") == 0 ? dir.path() + spelling.substr(4) : spelling;
      VornakRun run;
      if (plant.html) {
        vtest::WriteWholeFile(dir / "w/s.script", "export gdat2 c.dat " + tree + " html\n");
        run = Vornak({"-m", "cnsl", "-soff", "-sin", "s.script"}, dir / "w");
      } else {
        run = Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", tree}, dir / "w");
      }
      const std::string err = vtest::StripAnsi(run.result.err);
      EXPECT_EQ(run.result.exitStatus, 1);
      EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), plant.html ? 2u : 1u) << err;
      EXPECT_EQ(vtest::Occurrences(err, "/" + std::string(plant.link) + ": it is a symbolic link\n"), 1u) << err;
      if (plant.html) {
        EXPECT_EQ(vtest::Occurrences(err, "ERROR:Script s.script line 1: "), 1u) << err;
      }
      EXPECT_EQ(vtest::ReadWholeFile(dir / "outside/victim"), "victim");
      EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
      EXPECT_TRUE(fs::is_symlink(dir / ("w/out/" + std::string(plant.link))));
    }
  }
}

// The input is never an output of its extraction: not the palette picture in
// the current directory, nor a raw dump of an earlier extraction into the same
// tree. The run fails and the input keeps its bytes.
TEST(VornakExtract, TheInputIsNeverOneOfItsOutputs) {
  vtest::TempDir dir;
  const std::string creatures = vtest::BuildPack(PackLayout::C, CreatureContainer("Red Dragon"));
  vtest::WriteWholeFile(dir / "_palette.bmp", creatures);
  VornakRun palette = Vornak({"-m", "dm2x", "-fin", "_palette.bmp", "-dout", "o"}, dir.path());
  EXPECT_EQ(palette.result.exitStatus, 1);
  EXPECT_NE(palette.result.err.find("ERROR:_palette.bmp is an input of this job (the -fin file): not written\n"),
            std::string::npos)
      << palette.result.err;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "_palette.bmp"), creatures);

  // A container whose first item is a container: its raw dump is then
  // extracted into the same tree, where its own first dump would go.
  const std::string inner = SmallContainer();
  const std::string outer = vtest::BuildPack(PackLayout::C, {PackItem(inner), PackItem({1, 2})});
  vtest::WriteWholeFile(dir / "c.dat", outer);
  ASSERT_EQ(Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "t"}, dir.path()).result.exitStatus, 0);
  ASSERT_EQ(vtest::ReadWholeFile(dir / "t/data/data00000.data"), inner);
  VornakRun dump = Vornak({"-m", "dm2x", "-fin", "t/data/data00000.data", "-dout", "t"}, dir.path());
  EXPECT_EQ(dump.result.exitStatus, 1);
  EXPECT_NE(dump.result.err.find("ERROR:t/data/data00000.data is an input of this job (the -fin file): not written\n"),
            std::string::npos)
      << dump.result.err;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "t/data/data00000.data"), inner);
}

// An extraction that replaces an earlier tree, interrupted while it writes
// the temporary file of a replaced one: the program ends by its signal, and
// the tree holds no temporary file, every file its old bytes or its whole new
// ones.
TEST(VornakExtract, AnInterruptLeavesOldOrNewFilesAndNothingElse) {
  std::vector<PackItem> items = {PackItem(vtest::EntryTableBytes({{1, 0, 8, 0, 0, 0, 1}}))};
  for (int i = 1; i < 200; i++) items.push_back(PackItem(std::string(16 * 1024, static_cast<char>(i))));
  const std::string container = vtest::BuildPack(PackLayout::C, items);
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "c.dat", container);
    const std::vector<std::string> args = {"-m", "dm2x", "-fin", "c.dat", "-dout", "out"};
    ASSERT_EQ(Vornak(args, dir.path()).result.exitStatus, 0);
    const std::map<std::string, std::string> newFiles = vtest::MarkTreeOld(dir / "out");

    vtest::ProgramRun program;
    vtest::ProgramRun::Options options;
    options.cwd = dir.path();
    ASSERT_TRUE(program.Start(VORNAK_EXE, args, options));
    ASSERT_TRUE(vtest::AwaitTemporaryName(dir / "out", &program)) << program.Err();
    program.Signal(signal);
    EXPECT_EQ(program.Wait(60 * 1000), -1);
    EXPECT_EQ(program.EndingSignal(), signal);

    EXPECT_LT(vtest::ExpectOldOrNewTree(dir / "out", newFiles), newFiles.size());
  }
}
