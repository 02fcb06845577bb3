#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "eob/EOB_DATA.h"
#include "eob/LoreDungeon.h"
#include "support/ByteTools.h"
#include "support/Capture.h"
#include "support/EobLevelBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Bytes;
using vtest::Capture;
using vtest::LoreLevelBuilder;
using vtest::MazeBuilder;
using vtest::TempDir;

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A maze packed as a CMZ file: the packing header and literal runs.
Bytes Packed(Bytes plain) {
  Bytes out(10 + plain.size() + (plain.size() + 62) / 63);
  const unsigned n = EOB_DATA::CompressFrom(out.data(), plain.data(), static_cast<unsigned>(plain.size()), nullptr);
  out.resize(n);
  return out;
}

struct Loaded {
  std::unique_ptr<LoreDungeon> dungeon = std::make_unique<LoreDungeon>();
  vtest::Outcome o;
};

Loaded LoadFrom(const std::string& path) {
  Loaded l;
  l.o = Capture([&] {
    ZFile file;
    file.ReadFile(path.c_str(), false);
    return l.dungeon->Load(&file, false);
  });
  return l;
}

// The door word of the door record lying first on a tile.
int DoorWord(const LoreDungeon& d, int map, int x, int y) {
  const std::vector<dm_Reference> objects = d.GetTileObjects(map, x, y);
  if (objects.empty() || Dungeon::ReferenceCategory(objects[0]) != 0) return -1;
  const uint8_t* r = d.GetItemPointer(0, Dungeon::ReferenceIndex(objects[0]));
  return r[2] | (r[3] << 8);
}

constexpr int kButton = 1 << 6;

struct LoreFaceCase {
  uint8_t f[4];
  DM_TILE tile;
  bool door;
  bool button;
  bool creature;
};

TEST(LoreDungeon, RuleTableOfTheFaces) {
  const LoreFaceCase cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0x20, false, false, false},
      {{0x02, 0x01, 0x01, 0x02}, 0x00, false, false, false},
      {{0x03, 0x00, 0x00, 0x00}, 0x00, false, false, false},  // a door needs faces 0 and 2
      {{0x03, 0x00, 0x03, 0x00}, 0x88, true, true, false},
      {{0x00, 0x03, 0x00, 0x03}, 0x80, true, true, false},
      {{0x08, 0x00, 0x08, 0x00}, 0x88, true, false, false},
      {{0x00, 0x08, 0x00, 0x08}, 0x80, true, false, false},
      {{0x00, 0x17, 0x00, 0x00}, 0x64, false, false, false},
      {{0x17, 0x00, 0x00, 0x00}, 0x6C, false, false, false},
      {{0x18, 0x00, 0x00, 0x00}, 0x68, false, false, false},
      {{0x00, 0x00, 0x00, 0x18}, 0x60, false, false, false},
      {{0x1B, 0x00, 0x1B, 0x00}, 0x00, false, false, false},  // no pair
      {{0x1B, 0x1B, 0x00, 0x00}, 0x48, false, false, false},
      {{0x00, 0x00, 0x1C, 0x1C}, 0x20, false, false, false},
      {{0x35, 0x36, 0x37, 0x35}, 0x00, false, false, false},
      {{0x44, 0x44, 0x37, 0x00}, 0x00, false, false, false},  // the wall rule comes first
      {{0x44, 0x44, 0x00, 0x00}, 0x20, false, false, true},
      {{0x00, 0x00, 0x44, 0x44}, 0x20, false, false, true},
      {{0x05, 0x00, 0x00, 0x00}, 0x00, false, false, false},
  };
  for (const LoreFaceCase& c : cases) {
    const LoreDungeon::tTile t = LoreDungeon::TileFromFaces(c.f);
    SCOPED_TRACE(testing::Message() << std::hex << int(c.f[0]) << " " << int(c.f[1]) << " " << int(c.f[2]) << " "
                                    << int(c.f[3]));
    EXPECT_EQ(t.tile, c.tile);
    EXPECT_EQ(t.door, c.door);
    EXPECT_EQ(t.doorButton, c.button);
    EXPECT_EQ(t.creature, c.creature);
  }
}

TEST(LoreDungeon, GraphicsNamesGiveTheWallSet) {
  const std::pair<const char*, int> cases[] = {{"KEEP", 0},  {"FOREST1", 1}, {"SWAMP", 4},
                                               {"RUIN", 10}, {"CIMMERIA", 11}, {"cimmeria", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(LoreDungeon::WallSetNumber(c.first), c.second) << c.first;
}

// What ReadLevelFile makes of a level file, and what it prints.
struct LevelFileResult {
  std::string graphics;
  vtest::Outcome o;
};

LevelFileResult ReadLevel(const Bytes& bytes) {
  TempDir dir;
  vtest::WriteWholeFile(dir / "level1.ini", Str(bytes));
  LevelFileResult r;
  r.o = Capture([&] {
    ZFile file;
    file.ReadFile((dir / "level1.ini").c_str(), true);
    r.graphics = LoreDungeon::ReadLevelFile(&file);
    return true;
  });
  return r;
}

TEST(LoreDungeon, TheLevelFileNamesTheGraphics) {
  struct Case {
    const char* what;
    Bytes file;
    std::string graphics;
    int strings;
  };
  const Case cases[] = {
      {"string 0", LoreLevelBuilder().Strings({"CIMMERIA", "x.shp"}).Build(), "CIMMERIA", 2},
      {"string 1 after a file name", LoreLevelBuilder().Strings({"level1.wll", "SWAMP", "KEEP"}).Build(), "SWAMP", 3},
      {"lower case", LoreLevelBuilder().Strings({"cimmeria"}).Build(), "cimmeria", 1},
      {"block size 0", LoreLevelBuilder().Strings({"CIMMERIA"}).BlockSize(0).Build(), "", 0},
  };
  for (const Case& c : cases) {
    LevelFileResult r = ReadLevel(c.file);
    EXPECT_EQ(r.graphics, c.graphics) << c.what;
    EXPECT_NE(r.o.out.find("FORM\nFilelen = "), std::string::npos) << c.what;
    EXPECT_NE(r.o.out.find("LEVLTYPE\nV1 = 1 V2 = 2 V3 = 3 V4 = 4\nINFO\n"), std::string::npos) << c.what;
    for (int i = 0; i < 4; ++i) {
      const std::string line = "STR00" + std::to_string(i) + ": ";
      EXPECT_EQ(r.o.out.find(line) != std::string::npos, i < c.strings) << c.what << " " << i;
    }
    EXPECT_EQ(r.o.err, "") << c.what;
  }
  EXPECT_NE(ReadLevel(cases[0].file).o.out.find("STR000: CIMMERIA\nSTR001: x.shp\n"), std::string::npos);
}

TEST(LoreDungeon, AHostileLevelFileStaysInBounds) {
  // A block size beyond the end of the file: refused with both sizes, no
  // string is read.
  const std::string longName(200, 'A');
  const Bytes huge = LoreLevelBuilder().Strings({longName, "B"}).BlockSize(0xFFFFFFFF).Build();
  LevelFileResult all = ReadLevel(huge);
  EXPECT_EQ(all.graphics.size(), 0u);
  EXPECT_EQ(all.o.out.find("STR000"), std::string::npos);
  EXPECT_NE(all.o.err.find(": it declares 4294967327 bytes, has " + std::to_string(huge.size()) + "\n"),
            std::string::npos)
      << all.o.err;
  // A long name read as string 0: held cut, printed at most 64 characters.
  LevelFileResult cut = ReadLevel(LoreLevelBuilder().Strings({longName}).Build());
  EXPECT_EQ(cut.graphics, std::string(15, 'A'));
  EXPECT_NE(cut.o.out.find("STR000: " + std::string(64, 'A') + "\n"), std::string::npos);
  // Every prefix of a level file reads within its bytes.
  const Bytes file = LoreLevelBuilder().Strings({"level1.wll", "SWAMP"}).Build();
  for (size_t n = 0; n < file.size(); ++n) {
    LevelFileResult r = ReadLevel(Bytes(file.begin(), file.begin() + n));
    EXPECT_LE(r.graphics.size(), 15u) << n;
  }
}

// LEVEL1.CMZ.MAZ with LEVEL1.INI, LEVEL2.CMZ.MAZ: doors with and without
// their button, stairs, and a creature code.
struct LoreDir {
  TempDir dir;
  Bytes level1 = MazeBuilder()
                     .Faces(2, 3, 0x03, 0x00, 0x03, 0x00)
                     .Faces(4, 3, 0x00, 0x08, 0x00, 0x08)
                     .Faces(6, 6, 0x44, 0x44, 0x00, 0x00)
                     .Faces(7, 7, 0x17, 0x00, 0x00, 0x00)
                     .Faces(8, 8, 0x00, 0x00, 0x00, 0x00)
                     .Build();
  LoreDir() {
    vtest::WriteWholeFile(dir / "LEVEL1.CMZ.MAZ", Str(level1));
    vtest::WriteWholeFile(dir / "LEVEL1.INI", Str(LoreLevelBuilder().Strings({"CIMMERIA"}).Build()));
    vtest::WriteWholeFile(dir / "LEVEL2.CMZ.MAZ", Str(MazeBuilder(8, 8).Build()));
  }
};

TEST(LoreDungeon, LoadsTheLevelsOfADirectory) {
  LoreDir f;
  Loaded l = LoadFrom(f.dir / "LEVEL1.CMZ.MAZ");
  const LoreDungeon& d = *l.dungeon;
  EXPECT_TRUE(l.o.result);
  ASSERT_EQ(d.GetNumberOfMaps(), 2);
  // The level without its level file takes the first graphics, and one
  // plain line says so.
  EXPECT_EQ(l.o.err, "");
  EXPECT_NE(l.o.out.find(f.dir.path() + "/level2.ini: no level file found: level 2 takes the graphics KEEP\n"),
            std::string::npos)
      << l.o.out;
  // The missing third maze ends the levels without a word.
  EXPECT_EQ(l.o.err.find("level3"), std::string::npos) << l.o.err;
  EXPECT_NE(l.o.out.find("STR000: CIMMERIA\n"), std::string::npos);
  EXPECT_EQ(d.GetWallSet(0), 11);
  EXPECT_EQ(d.GetWallSet(1), 0);
  EXPECT_EQ(d.header.startPosition, 13 | (17 << 5));

  // Doors carry their records, and so their tiles say that objects lie on them.
  EXPECT_EQ(d.GetTile(2, 3, 0), 0x98);
  EXPECT_EQ(d.GetTile(4, 3, 0), 0x90);
  EXPECT_EQ(DoorWord(d, 0, 2, 3) & kButton, kButton);
  EXPECT_EQ(DoorWord(d, 0, 4, 3) & kButton, 0);
  EXPECT_EQ(d.objectLists[0].used, 2u);
  // The creature code: floor with one creature of type 19 on it.
  EXPECT_EQ(d.GetTile(6, 6, 0), 0x30);
  const std::vector<dm_Reference> objects = d.GetTileObjects(0, 6, 6);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(d.GetBaseTypeFromReference(objects[0]), 19);
  EXPECT_EQ(d.GetTile(7, 7, 0), 0x6C);
  EXPECT_EQ(d.GetTile(8, 8, 0), 0x20);
  EXPECT_EQ(d.GetTile(0, 0, 0), 0x00);
  // The faces are not kept.
  EXPECT_EQ(d.GetFaceTile(0, 2, 3, 0), 0);
}

// A level file that is there but can't be read fails the load with its one
// error line; the levels are still read.
TEST(LoreDungeon, ALevelFileThatCantBeReadFailsTheLoad) {
  const Bytes whole = LoreLevelBuilder().Strings({"CIMMERIA"}).Build();
  const struct {
    const char* what;
    Bytes file;
    std::string err;  // how the one error line begins
  } cases[] = {
      {"empty", {}, "ERROR:Bad level file <dir>/LEVEL1.INI is empty\n"},
      {"cut in its strings", Bytes(whole.begin(), whole.end() - 3), "ERROR:Bad level file <dir>/LEVEL1.INI: it declares "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoreDir f;
    vtest::WriteWholeFile(f.dir / "LEVEL1.INI", Str(c.file));
    Loaded l = LoadFrom(f.dir / "LEVEL1.CMZ.MAZ");
    EXPECT_FALSE(l.o.result);
    EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 2);
    std::string err = c.err;
    err.replace(err.find("<dir>"), 5, f.dir.path());
    EXPECT_EQ(l.o.err.rfind(err, 0), 0u) << l.o.err;
    EXPECT_EQ(vtest::Occurrences(l.o.err, "ERROR:"), 1u) << l.o.err;
  }
}

TEST(LoreDungeon, APackedMazeIsUnpackedWhenNoUnpackedOneIsThere) {
  TempDir dir;
  vtest::WriteWholeFile(dir / "LEVEL1.CMZ", Str(Packed(LoreDir().level1)));
  Loaded l = LoadFrom(dir / "LEVEL1.CMZ");
  ASSERT_EQ(l.dungeon->GetNumberOfMaps(), 1);
  EXPECT_EQ(l.dungeon->GetTile(2, 3, 0), 0x98);
  EXPECT_EQ(l.dungeon->GetTile(4, 3, 0), 0x90);
  EXPECT_TRUE(l.o.result);
  EXPECT_EQ(l.o.err.find("level2.cmz"), std::string::npos) << l.o.err;

  // A packed maze that can't be unpacked ends the loading.
  vtest::WriteWholeFile(dir / "LEVEL1.CMZ", std::string("\x04\x00\x04\x00\xFF\xFF\x00\x00", 8));
  Loaded bad = LoadFrom(dir / "LEVEL1.CMZ");
  EXPECT_FALSE(bad.o.result);
  EXPECT_EQ(bad.dungeon->GetNumberOfMaps(), 0);
  EXPECT_NE(bad.o.err.find("Bad maze file " + dir.path() + "/LEVEL1.CMZ"), std::string::npos) << bad.o.err;
}

TEST(LoreDungeon, ABadMazeEndsTheLoading) {
  const Bytes cases[] = {MazeBuilder(32, 32, 2).Build(), MazeBuilder(33, 32).Build(), Bytes{1, 0, 1}};
  for (const Bytes& maze : cases) {
    TempDir dir;
    vtest::WriteWholeFile(dir / "LEVEL1.CMZ.MAZ", Str(MazeBuilder(4, 4).Build()));
    vtest::WriteWholeFile(dir / "LEVEL2.CMZ.MAZ", Str(maze));
    Loaded l = LoadFrom(dir / "LEVEL1.CMZ.MAZ");
    EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 1);
    // The level read stays; the load was not whole.
    EXPECT_FALSE(l.o.result);
    EXPECT_NE(l.o.err.find("ERROR:Bad maze file " + dir.path() + "/LEVEL2.CMZ.MAZ\n"), std::string::npos);
    EXPECT_EQ(l.o.err.find("level3"), std::string::npos);
  }
}

}  // namespace
