#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "eob/BeholderDungeon.h"
#include "eob/EOB_INF.h"
#include "support/ByteTools.h"
#include "support/Capture.h"
#include "support/EobInfBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Bytes;
using vtest::Capture;
using vtest::EobInfBuilder;
using vtest::MazeBuilder;
using vtest::TempDir;

std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The creature-name rows the loader writes, kept by the test.
char gNames[256][32];
void WriteName(int row, const char* name) { std::snprintf(gNames[row], sizeof(gNames[row]), "%s", name); }

struct NameTable {
  NameTable() {
    for (auto& row : gNames) std::snprintf(row, sizeof(row), "%s", "untouched");
    previous = BeholderDungeon::SetCreatureNameWriter(WriteName);
  }
  ~NameTable() { BeholderDungeon::SetCreatureNameWriter(previous); }
  BeholderDungeon::tCreatureNameWriter previous;
};

struct Loaded {
  std::unique_ptr<BeholderDungeon> dungeon = std::make_unique<BeholderDungeon>();
  vtest::Outcome o;
};

// Loads the levels beside path into d.
vtest::Outcome LoadInto(BeholderDungeon& d, const std::string& path) {
  return Capture([&] {
    ZFile file;
    file.ReadFile(path.c_str(), false);
    return d.Load(&file, false);
  });
}

Loaded LoadFrom(const std::string& path) {
  Loaded l;
  l.o = LoadInto(*l.dungeon, path);
  return l;
}

// ---------------------------------------------------------------------------
// The rule table.

struct FaceCase {
  uint8_t f[4];
  DM_TILE tile;
  bool floorMark;
};

TEST(BeholderDungeon, RuleTableOfTheFaces) {
  const FaceCase cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0x20, false},
      {{0x01, 0x02, 0x02, 0x01}, 0x00, false},
      {{0x03, 0x08, 0x00, 0x00}, 0x88, false},  // door on face 0 before the one on face 1
      {{0x01, 0x01, 0x01, 0x03}, 0x80, false},  // not all walls: a door on face 3
      {{0x00, 0x0C, 0x00, 0x00}, 0x80, false},
      {{0x00, 0x00, 0x12, 0x00}, 0x88, false},
      {{0x17, 0x18, 0x00, 0x00}, 0x64, false},  // stairs up before down
      {{0x00, 0x18, 0x00, 0x00}, 0x60, false},
      {{0x19, 0x00, 0x00, 0x00}, 0xC0, false},
      {{0x1C, 0x1C, 0x1C, 0x1C}, 0x20, true},
      {{0x1A, 0x1A, 0x1A, 0x1A}, 0x20, false},
      {{0x1B, 0x1B, 0x1B, 0x1B}, 0x48, false},
      {{0x1C, 0x1C, 0x1C, 0x1B}, 0xE0, false},  // neither all 1C nor all 1B
      {{0x28, 0x01, 0x00, 0x01}, 0xE0, false},  // 28 needs faces 0 and 2
      {{0x28, 0x00, 0x28, 0x00}, 0x88, false},
      {{0x00, 0x28, 0x00, 0x28}, 0x80, false},
      {{0x00, 0x00, 0x34, 0x00}, 0xA0, false},
      {{0x00, 0x40, 0x00, 0x00}, 0xC1, false},
      {{0x3C, 0x00, 0x00, 0x00}, 0x00, false},
      {{0x05, 0x00, 0x00, 0x00}, 0xE0, false},
  };
  for (const FaceCase& c : cases) {
    bool mark = !c.floorMark;
    EXPECT_EQ(BeholderDungeon::TileFromFaces(c.f, &mark), c.tile)
        << std::hex << int(c.f[0]) << " " << int(c.f[1]) << " " << int(c.f[2]) << " " << int(c.f[3]);
    EXPECT_EQ(mark, c.floorMark);
  }
}

TEST(BeholderDungeon, WallSetNamesAreComparedExactly) {
  const std::pair<const char*, int> cases[] = {{"brick", 0}, {"blue", 1},    {"drow", 2}, {"green", 3},
                                               {"xanatha", 4}, {"Blue", 0}, {"blue ", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(BeholderDungeon::WallSetNumber(c.first), c.second) << c.first;
  EXPECT_EQ(BeholderDungeon::WallSetNumber(nullptr), 0);
  // The names by number are the same table.
  ASSERT_EQ(BeholderDungeon::WallSetCount(), 5);
  for (int n = 0; n < 5; n++) EXPECT_EQ(BeholderDungeon::WallSetNumber(BeholderDungeon::WallSetName(n)), n);
  EXPECT_EQ(BeholderDungeon::WallSetName(-1), nullptr);
  EXPECT_EQ(BeholderDungeon::WallSetName(5), nullptr);
}

// ---------------------------------------------------------------------------
// A level directory.

// LEVEL1-3.MAZ, LEVEL1.INF and LEVEL5.MAZ. Level 1: a door, stairs, a marked
// floor and a creature at (5, 10) on floor; its script names the wall set
// "blue" and holds an all-zero record beside the creature.
struct BeholderDir {
  TempDir dir;
  Bytes level1 = MazeBuilder()
                     .Faces(5, 10, 0, 0, 0, 0)
                     .Faces(2, 3, 0x03, 0x08, 0, 0)
                     .Faces(4, 4, 0x1C, 0x1C, 0x1C, 0x1C)
                     .Faces(6, 1, 0x17, 0, 0, 0)
                     .Build();
  Bytes script = EobInfBuilder()
                     .Maze("level1.maz")
                     .Wallset("blue")
                     .Palette("blue.pal")
                     .Creature1("kobold")
                     .Creature2("leech")
                     .Creature(3, 1, 1, 5, 10, 0, 0)
                     .Decoration({0xFB, 1, 2, 3, 4, 5})
                     .Commands({0xF1})
                     .Build();
  BeholderDir() {
    vtest::WriteWholeFile(dir / "LEVEL1.MAZ", Str(level1));
    vtest::WriteWholeFile(dir / "LEVEL2.MAZ", Str(MazeBuilder(16, 8).Build()));
    vtest::WriteWholeFile(dir / "LEVEL3.MAZ", Str(MazeBuilder().Build()));
    vtest::WriteWholeFile(dir / "LEVEL5.MAZ", Str(MazeBuilder().Build()));
    vtest::WriteWholeFile(dir / "LEVEL1.INF", Str(script));
  }
};

TEST(BeholderDungeon, LoadsTheLevelsOfADirectoryUpToTheFirstMissingMaze) {
  NameTable names;
  BeholderDir f;
  Loaded l = LoadFrom(f.dir / "LEVEL1.MAZ");
  BeholderDungeon& d = *l.dungeon;
  EXPECT_TRUE(l.o.result);
  EXPECT_EQ(d.GetNumberOfMaps(), 3);
  EXPECT_EQ(d.GetMapWidth(1), 16);
  EXPECT_EQ(d.GetMapHeight(1), 8);
  // The missing fourth maze ends the levels without a word.
  EXPECT_EQ(l.o.err.find("level4"), std::string::npos) << l.o.err;
  EXPECT_EQ(l.o.err.find("level5"), std::string::npos);
  // The levels without a script have no creatures and the wall set brick,
  // and one plain line says so for each.
  EXPECT_EQ(l.o.err, "");
  for (int n : {2, 3}) {
    const std::string line = f.dir.path() + "/level" + std::to_string(n) + ".inf: no level script found: level " +
                             std::to_string(n) + " has no creatures and the wall set brick\n";
    EXPECT_EQ(vtest::Occurrences(l.o.out, line), 1u) << l.o.out;
  }
  EXPECT_EQ(d.header.startPosition, 0x05EA);
  EXPECT_EQ(d.kind, 5u);

  // The script dump.
  EXPECT_NE(l.o.out.find("Reading EOB INF file (" + f.dir.path() + "/LEVEL1.INF) ...\n"), std::string::npos);
  EXPECT_NE(l.o.out.find("[000E] WALLSET = blue\n"), std::string::npos);
  EXPECT_NE(l.o.out.find("[0030] MONSTER1 = kobold\n"), std::string::npos);
  EXPECT_NE(l.o.out.find("MON 01 / T=1 (leech)  45 01 00 00 00 00 00 00 00 00 00 00\n"), std::string::npos)
      << l.o.out;
  EXPECT_NE(l.o.out.find("DCMD 00 FB [01 02 03 04 05]\n"), std::string::npos);
  EXPECT_NE(l.o.out.find("[01FA] Event Instructions\n"), std::string::npos);
  EXPECT_EQ(l.o.out.find("label_"), std::string::npos);  // no pseudo-code

  // Wall sets: "blue" on level 1, none on the levels without a script.
  EXPECT_EQ(d.GetWallSet(0), 1);
  EXPECT_EQ(d.GetWallSet(1), 0);

  // Tiles and faces.
  EXPECT_EQ(d.GetTile(2, 3, 0), 0x88);
  EXPECT_EQ(d.GetTile(6, 1, 0), 0x64);
  EXPECT_EQ(d.GetTile(4, 4, 0), 0x20);
  EXPECT_EQ(d.GetExtendedTileType(0, 4, 4), 0x1C);
  EXPECT_EQ(d.GetExtendedTileType(0, 2, 3), 0);
  EXPECT_EQ(d.GetTile(0, 0, 0), 0x00);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) {
      for (int face = 0; face < 4; ++face) {
        ASSERT_EQ(static_cast<uint8_t>(d.GetFaceTile(0, x, y, face)), f.level1[6 + (y * 32 + x) * 4 + face]);
      }
    }
  }

  // One creature: the record at (5, 10) with kind 1 on map 0 (type 1); the
  // all-zero records place nothing, and the tile says that an object lies on
  // it.
  EXPECT_EQ(d.objectLists[4].used, 1u);
  EXPECT_EQ(d.GetTile(5, 10, 0), 0x20 | 0x10);
  const std::vector<dm_Reference> objects = d.GetTileObjects(0, 5, 10);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(d.GetBaseTypeFromReference(objects[0]), 1);
  EXPECT_TRUE(d.GetTileObjects(0, 0, 0).empty());

  // The creature-name rows of the first level.
  EXPECT_STREQ(gNames[0], "Kobold");
  EXPECT_STREQ(gNames[22], "Xanathar");
  EXPECT_STREQ(gNames[13], "Skeleton Warrior");
  EXPECT_STREQ(gNames[2], "untouched");
  EXPECT_STREQ(gNames[3], "untouched");
  EXPECT_STREQ(gNames[24], "untouched");
}

TEST(BeholderDungeon, AFileWithoutDirectoryLoadsFromTheCurrentOne) {
  BeholderDir f;
  Loaded there = LoadFrom(f.dir / "LEVEL1.MAZ");
  Loaded here;
  {
    vtest::ScopedChdir in(f.dir.path());
    here = LoadFrom("LEVEL1.MAZ");
  }
  EXPECT_TRUE(here.o.result);
  EXPECT_EQ(here.o.err.find("level4"), std::string::npos) << here.o.err;
  ASSERT_EQ(here.dungeon->GetNumberOfMaps(), there.dungeon->GetNumberOfMaps());
  EXPECT_EQ(here.dungeon->header.startPosition, there.dungeon->header.startPosition);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(here.dungeon->GetWallSet(m), there.dungeon->GetWallSet(m));
    EXPECT_EQ(std::memcmp(here.dungeon->maps[m].tiles, there.dungeon->maps[m].tiles, sizeof(tDMMapBlock::tiles)), 0);
  }
  EXPECT_EQ(here.dungeon->objectLists[4].used, there.dungeon->objectLists[4].used);
}

TEST(BeholderDungeon, NoFileAndNoMazeGiveNoMap) {
  TempDir empty;
  vtest::ScopedChdir in(empty.path());
  auto d = std::make_unique<BeholderDungeon>();
  vtest::Outcome o = Capture([&] { return d->Load(nullptr, false); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(d->GetNumberOfMaps(), 0);
  EXPECT_EQ(d->header.startPosition, 0x05EA);
  EXPECT_EQ(o.err, "ERROR:Can't open file level1.maz\n");
}

// ---------------------------------------------------------------------------
// Malformed input.

TEST(BeholderDungeon, ABadMazeEndsTheLoading) {
  struct BadMaze {
    const char* what;
    Bytes bytes;
    const char* why;  // the end of the error line after the file's path
  };
  const BadMaze cases[] = {
      {"three faces", MazeBuilder(32, 32, 3).Build(), "\n"},
      {"64 x 64", MazeBuilder(64, 64).Build(), "\n"},
      {"width 0", MazeBuilder(0, 32).Build(), "\n"},
      {"five bytes", {0x20, 0x00, 0x20, 0x00, 0x04}, "\n"},
      {"empty", {}, " is empty\n"},
  };
  for (const BadMaze& c : cases) {
    TempDir dir;
    vtest::WriteWholeFile(dir / "LEVEL1.MAZ", Str(MazeBuilder().Build()));
    vtest::WriteWholeFile(dir / "LEVEL2.MAZ", Str(c.bytes));
    vtest::WriteWholeFile(dir / "LEVEL3.MAZ", Str(MazeBuilder().Build()));
    Loaded l = LoadFrom(dir / "LEVEL1.MAZ");
    EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 1) << c.what;
    // The level read stays; the load was not whole.
    EXPECT_FALSE(l.o.result) << c.what;
    EXPECT_EQ(vtest::Occurrences(l.o.err, "ERROR:Bad maze file " + dir.path() + "/LEVEL2.MAZ" + c.why), 1)
        << c.what << l.o.err;
    EXPECT_EQ(l.o.err.find("LEVEL3"), std::string::npos) << c.what;
  }
}

// A level script of the second game: u16 at 0 gives X, u16 at X gives T,
// u16 at T gives N records of 6 bytes that end the file.
TEST(BeholderDungeon, ASecondGameScriptLeavesTheLevelWithoutCreaturesAndNoError) {
  Bytes script(596, 0x41);
  script[0] = 300 & 0xFF, script[1] = 300 >> 8;
  script[300] = 420 & 0xFF, script[301] = 420 >> 8;
  script[420] = 29, script[421] = 0;
  TempDir dir;
  vtest::WriteWholeFile(dir / "LEVEL1.MAZ", Str(MazeBuilder().Faces(2, 3, 0x03, 0x00, 0x03, 0x00).Build()));
  vtest::WriteWholeFile(dir / "LEVEL1.INF", Str(script));
  Loaded l = LoadFrom(dir / "LEVEL1.MAZ");
  EXPECT_TRUE(l.o.result);
  EXPECT_EQ(l.o.err, "");
  EXPECT_NE(l.o.out.find("LEVEL1.INF is an Eye of the Beholder II level script: its creatures and wall set are not "
                         "read\n"),
            std::string::npos)
      << l.o.out;
  ASSERT_EQ(l.dungeon->GetNumberOfMaps(), 1);
  EXPECT_EQ(l.dungeon->GetTile(2, 3, 0), 0x88);
  EXPECT_EQ(l.dungeon->GetWallSet(0), 0);
  EXPECT_EQ(l.dungeon->objectLists[4].used, 0u);
}

TEST(BeholderDungeon, AShortLayoutIsRefusedWithItsSizes) {
  TempDir dir;
  Bytes maze = MazeBuilder(4, 4).Build();
  maze.resize(6 + 4 * 4);  // the first row only
  vtest::WriteWholeFile(dir / "LEVEL1.MAZ", Str(maze));
  Loaded l = LoadFrom(dir / "LEVEL1.MAZ");
  EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 0);
  EXPECT_NE(l.o.err.find("ERROR:Bad maze file " + dir.path() + "/LEVEL1.MAZ: it declares 70 bytes, has 22\n"),
            std::string::npos)
      << l.o.err;
}

TEST(BeholderDungeon, EveryPrefixOfTheScriptLoads) {
  NameTable names;
  BeholderDir f;
  // One model, emptied before each load.
  auto d = std::make_unique<BeholderDungeon>();
  for (size_t n = 0; n <= f.script.size(); ++n) {
    vtest::WriteWholeFile(f.dir / "LEVEL1.INF", Str(Bytes(f.script.begin(), f.script.begin() + n)));
    d->Init();
    vtest::Outcome o = LoadInto(*d, f.dir / "LEVEL1.MAZ");
    ASSERT_EQ(d->GetNumberOfMaps(), 3) << n;
    const bool header = n >= EOB_INF::kHeaderSize;
    EXPECT_EQ(d->objectLists[4].used, header ? 1u : 0u) << n;
    EXPECT_EQ(d->GetWallSet(0), header ? 1 : 0) << n;
    EXPECT_EQ(d->GetTile(2, 3, 0), 0x88) << n;
    if (n > 0 && !header) {
      EXPECT_NE(o.err.find("500-byte script header"), std::string::npos) << n;
    }
    // The load is whole once the header and the one 6-byte decoration are
    // there (the event code may end anywhere); before, it has said why not.
    const bool whole = n >= EOB_INF::kHeaderSize + 6;
    EXPECT_EQ(o.result, whole) << n;
    EXPECT_EQ(o.err.empty(), whole) << n << o.err;
  }
}

// A script that is there but can't be read whole fails the load: one error
// line says why, and the levels are still read.
TEST(BeholderDungeon, AScriptThatCantBeReadFailsTheLoad) {
  NameTable names;
  BeholderDir f;
  Bytes packedCut = vtest::PackedRuns(f.script);
  packedCut.resize(packedCut.size() - 5);
  // The size word fitted: the stream itself is cut short.
  packedCut[0] = static_cast<uint8_t>((packedCut.size() - 2) & 0xFF);
  packedCut[1] = static_cast<uint8_t>((packedCut.size() - 2) >> 8);
  const struct {
    const char* what;
    Bytes script;
    std::string err;  // how the one error line (or two) begins
    size_t lines;
  } cases[] = {
      {"empty", {}, "ERROR:" + f.dir.path() + "/LEVEL1.INF is empty: no level script\n", 1},
      {"packed and cut", packedCut,
       "ERROR:EOBDATA: The packed data is cut: LEVEL1.INF declares " + std::to_string(f.script.size()) +
           " unpacked bytes, its stream gives ",
       1},
      {"an unknown decoration", EobInfBuilder().Creature(3, 1, 1, 5, 10, 0, 0).Decoration({0x42}).Build(),
       "ERROR:Bad decoration command\nERROR:EOBINF: LEVEL1.INF holds a decoration command it does not know: not read "
       "whole\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::WriteWholeFile(f.dir / "LEVEL1.INF", Str(c.script));
    Loaded l = LoadFrom(f.dir / "LEVEL1.MAZ");
    EXPECT_FALSE(l.o.result);
    EXPECT_EQ(l.o.err.rfind(c.err, 0), 0u) << l.o.err;
    EXPECT_EQ(vtest::Occurrences(l.o.err, "ERROR:"), c.lines) << l.o.err;
    EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 3);
  }
}

TEST(BeholderDungeon, ScriptWithTheWallSetCapitalisedKeepsWallSetZero) {
  BeholderDir f;
  vtest::WriteWholeFile(f.dir / "LEVEL1.INF", Str(EobInfBuilder().Wallset("Blue").Build()));
  Loaded l = LoadFrom(f.dir / "LEVEL1.MAZ");
  EXPECT_EQ(l.dungeon->GetWallSet(0), 0);
}

TEST(BeholderDungeon, InitAndFlushEmptyTheModelButKeepTheFaces) {
  BeholderDir f;
  Loaded l = LoadFrom(f.dir / "LEVEL1.MAZ");
  BeholderDungeon& d = *l.dungeon;
  ASSERT_TRUE(d.Init());
  EXPECT_EQ(d.initialised, 1);
  EXPECT_EQ(d.header.startPosition, 0);
  EXPECT_EQ(d.objectLists[4].used, 0u);
  EXPECT_EQ(d.maps[0].tiles[2 * 256 + 3], 0);
  ASSERT_NE(d.faceBuffer, nullptr);
  EXPECT_EQ(d.faceBuffer[8 + 4 * (2 * 256 + 3)], 0x03);
  ZFile out;
  EXPECT_TRUE(d.Save(&out, false));
  EXPECT_EQ(out.GetCurrentPos(), 0u);
}

}  // namespace
