/*
 * Exports dungeons built in memory with RTCProject and compares the text it writes. The fixture
 * holds two semicolon-separated tables, and Export passes them to the project before exporting,
 * since nothing is written without them. The tables give the sections and the Main Data
 * attributes, while level blocks and item lines are generated from the dungeon. The last test
 * feeds the exported text to RTCDungeon to see what survives the way back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "export/ExportTestTools.h"
#include "export/RTCDungeon.h"
#include "export/RTCProject.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::SplitLines;

// 80 characters with both slashes, the same width as a padded comment line.
const std::string kStars = "/" + std::string(78, '*') + "/";

struct Written {
  bool ok = false;
  std::string text;
  vtest::Printed printed;
};

class RTCProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    sections_ = vtest::TableOf("SECTIONS;\nMain Data;\nLayout;\nItems;\n");
    // "Other" is not in the section table, so its row must not show up in the output.
    attributes_ = vtest::TableOf("SECTION;ATTRIBUTE;VALUE;\nMain Data;ENTRANCE;3,5,0,0;\nOther;X;1;\n");
  }

  // The dungeon may be null. The text is read back from disk, so it is what ExportDungeon really
  // left in the file, not its buffer.
  Written Export(Dungeon* dungeon) {
    RTCProject project(dungeon);
    project.SetTables(sections_.get(), attributes_.get());
    Written w;
    std::string path = dir_ / "out.txt";
    w.printed = vtest::CapturePrinted([&] { w.ok = project.ExportDungeon(path.c_str()); });
    w.text = vtest::ReadWholeFile(path);
    return w;
  }

  vtest::TempDir dir_;
  std::unique_ptr<ZTableData> sections_;
  std::unique_ptr<ZTableData> attributes_;
};

TEST_F(RTCProjectTest, MainDataSectionFromTheTablesThenTheGeneratedOnes) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 1);
  Written w = Export(d.get());
  ASSERT_TRUE(w.ok);
  std::vector<std::string> lines = SplitLines(w.text);
  ASSERT_GE(lines.size(), 14u);
  // The title has 42 characters and is padded with 32 blanks to 74; the three characters on either
  // side make 80.
  std::string title = "/* " + std::string("Return To Chaos - Dungeon definition file.") +
                      std::string(74 - 42, ' ') + " */";
  EXPECT_EQ(lines[0], kStars);
  EXPECT_EQ(lines[1], title);
  EXPECT_EQ(lines[2], kStars);
  EXPECT_EQ(lines[3], kStars);
  EXPECT_EQ(lines[4], "/* Main Data" + std::string(74 - 9, ' ') + " */");
  EXPECT_EQ(lines[5], kStars);
  EXPECT_EQ(lines[6], "[Main Data]");
  EXPECT_EQ(lines[7], "ENTRANCE=(3,5,0,0)");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[12], "[Layout]");
  EXPECT_EQ(lines[13], "; Level 0");
  EXPECT_EQ(w.text.find("X=(1)"), std::string::npos);
  // Both tiles are walls without objects, so the level has a heading but no item lines.
  EXPECT_NE(w.text.find("[Items]\n; Level 0\n\n\n"), std::string::npos);
  for (const std::string& line : lines) {
    // Searching backwards from position 0 matches only at the start of the line, which picks out
    // the comment lines.
    if (line.rfind("/", 0) == 0) {
      EXPECT_EQ(line.size(), 80u) << line;
    }
  }
}

TEST_F(RTCProjectTest, CommentTextIsCutToSeventyFour) {
  RTCProject project;
  std::string text(75, 'c');
  EXPECT_FALSE(project.WriteCommentLine(text.c_str()));  // no output buffer yet
  auto d = vtest::EmptyDungeon();
  project.SetDungeon(d.get());
  project.SetTables(sections_.get(), attributes_.get());
  // The export is run only to create the output buffer, which stays available from GetOutput
  // afterwards.
  vtest::CapturePrinted([&] { project.ExportDungeon((dir_ / "x").c_str()); });
  ZFile* out = project.GetOutput();
  ASSERT_NE(out, nullptr);
  // The buffer already holds the exported file, so the position is noted to cut out just the line
  // added next.
  uint32_t before = out->GetCurrentPos();
  ASSERT_TRUE(project.WriteCommentLine(text.c_str()));
  std::string line(reinterpret_cast<const char*>(out->GetData()) + before, out->GetCurrentPos() - before);
  EXPECT_EQ(line, "/* " + std::string(74, 'c') + " */\n");
}

TEST_F(RTCProjectTest, FullLevelBlock) {
  auto d = vtest::EmptyDungeon();
  // 32 x 32 is the largest level. The single floor tile in the far corner shows that neither the
  // last column nor the last row is lost.
  d->CreateNewMap(32, 32);
  d->descriptors[0].offsetX = 7;
  d->descriptors[0].offsetY = 9;
  vtest::SetType(*d, 0, 31, 31, DM_TILE_FLOOR);
  Written w = Export(d.get());
  std::string head = "; Level 0\nWALLSET=(WALLSET_DEFAULT)\nLIGHT_AMBIENT=(100)\nLIGHT_MINIMUM=(5)\n"
                     "LIGHT_MAXIMUM=(1000)\nOFFSET=(7,9)\nSIZE=(32,32)\n";
  size_t at = w.text.find(head);
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> lines = SplitLines(w.text.substr(at + head.size()));
  // Rows are written from top to bottom with one character per column, so tile (31,31) is the last
  // character of the last row.
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(lines[y], y == 31 ? std::string(31, '0') + "1" : std::string(32, '0'));
  }
  EXPECT_EQ(lines[32], "");
}

TEST_F(RTCProjectTest, ObjectLinesOfATile) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(4, 4);
  for (int x = 0; x < 4; ++x) {
    // Row 0 is left as wall; the rows below become floor so that objects there are written.
    for (int y = 1; y < 4; ++y) vtest::SetType(*d, 0, x, y, DM_TILE_FLOOR);
  }
  vtest::SetType(*d, 0, 0, 1, DM_TILE_DOOR);
  vtest::SetType(*d, 0, 1, 1, DM_TILE_STAIRS);
  vtest::OrTile(*d, 0, 1, 1, 0x04);
  vtest::SetType(*d, 0, 2, 1, DM_TILE_STAIRS);
  // (3, 2): a weapon, a creature, a weapon; the chain's first object is at cell 2.
  dm_Reference w1 = d->AddWeaponAt(3, 2, 0, 1, false, false, false, false, 0);
  // The top two bits of a reference hold the cell, and firstObject is indexed by x * 32 + y, so
  // (3,2) is entry 98. Cell 2 comes out as SOUTHWEST for the whole chain, as the direction is
  // taken from its first object.
  d->maps[0].firstObject[3 * 32 + 2] = static_cast<dm_Reference>(w1 | (2 << 14));
  d->AddCreatureAt(3, 2, 0, 1, Dungeon::kNullReference, 0, 1, 5, 0, 0, 0);
  d->AddWeaponAt(3, 2, 0, 1, false, false, false, false, 0);
  // A weapon and a creature on a wall tile: only the creature is written.
  d->AddWeaponAt(1, 0, 0, 1, false, false, false, false, 0);
  d->AddCreatureAt(1, 0, 0, 1, Dungeon::kNullReference, 0, 1, 5, 0, 0, 0);
  // Cell 1 is set in the same way and comes out as EAST.
  d->maps[0].firstObject[1 * 32 + 0] = static_cast<dm_Reference>(d->maps[0].firstObject[1 * 32] | (1 << 14));
  Written w = Export(d.get());
  size_t at = w.text.find("[Items]\n");
  ASSERT_NE(at, std::string::npos);
  // Tiles are visited row by row, so the creature at (1,0) gets 1000 before the door at (0,1) gets
  // 1001. Numbers go only to lines that are written: the weapon in the wall uses none.
  EXPECT_EQ(w.text.substr(at),
            "[Items]\n; Level 0\n"
            "1000\tMONSTER_SCREAMER\t\t\t1\t0\t0\tEAST\tHEALTH=(1)\n\n"
            "1001\tFLOORITEM_DOORFRAME\t\t\t0\t1\t0\t\n"
            "1002\tFLOORITEM_STAIRSUP\t\t\t1\t1\t0\t\n"
            "1003\tFLOORITEM_STAIRSDOWN\t\t\t2\t1\t0\t\n"
            "1004\tSWORD_SWORD\t\t\t3\t2\t0\tSOUTHWEST\t\n"
            "1005\tMONSTER_SCREAMER\t\t\t3\t2\t0\tSOUTHWEST\tHEALTH=(1)\n\n"
            "1006\tSWORD_SWORD\t\t\t3\t2\t0\tSOUTHWEST\tHEALTH=(1)\n\n"
            "\n\n");
}

TEST_F(RTCProjectTest, LoopingChainWritesEachObjectOnce) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(1, 1);
  vtest::SetType(*d, 0, 0, 0, DM_TILE_FLOOR);
  dm_Reference first = d->AddWeaponAt(0, 0, 0, 1, false, false, false, false, 0);
  dm_Reference second = d->AddCreatureAt(0, 0, 0, 1, Dungeon::kNullReference, 0, 1, 5, 0, 0, 0);
  // The first two bytes of an object are the reference to the next one, low byte first. Pointing
  // the creature back at the weapon closes the chain into a ring, which the export must leave once
  // it meets an object again.
  uint8_t* last = d->GetItemPointer(4, Dungeon::ReferenceIndex(second));
  last[0] = static_cast<uint8_t>(first & 0xFF);
  last[1] = static_cast<uint8_t>(first >> 8);
  Written w = Export(d.get());
  EXPECT_EQ(vtest::Occurrences(w.text, "SWORD_SWORD"), 1u);
  EXPECT_EQ(vtest::Occurrences(w.text, "MONSTER_SCREAMER"), 1u);
}

TEST_F(RTCProjectTest, FirstObjectIsNumberedThousandOnAnyLevel) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 2);
  d->CreateNewMap(2, 2);
  // Level 0 is all wall and uses up no number, so the stairs on level 1 still get 1000. The last
  // of the three numbers in the line is the level.
  vtest::SetType(*d, 1, 1, 1, DM_TILE_STAIRS);
  Written w = Export(d.get());
  EXPECT_NE(w.text.find("; Level 1\n1000\tFLOORITEM_STAIRSDOWN\t\t\t1\t1\t1\t\n"), std::string::npos);
}

TEST_F(RTCProjectTest, WithoutTablesNothingIsWritten) {
  auto d = vtest::EmptyDungeon();
  RTCProject project(d.get());
  // Starts as true so that the false checked below can only come from the export.
  bool ok = true;
  std::string path = dir_ / "none.txt";
  vtest::Printed p = vtest::CapturePrinted([&] { ok = project.ExportDungeon(path.c_str()); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(p.err, "ERROR:RTC: no section tables\n");
  // The tables are checked before the file is created, so a refused export leaves no empty file
  // behind.
  EXPECT_FALSE(vtest::FileExists(path));
  // One table without the other is refused, and the project is still unable to export afterwards.
  EXPECT_FALSE(project.SetTables(sections_.get(), nullptr));
  p = vtest::CapturePrinted([&] { ok = project.ExportDungeon(path.c_str()); });
  EXPECT_FALSE(ok);
}

TEST_F(RTCProjectTest, UnwritablePathIsAFailure) {
  auto d = vtest::EmptyDungeon();
  RTCProject project(d.get());
  project.SetTables(sections_.get(), attributes_.get());
  bool ok = true;
  // The parent directories do not exist, and the export reports this instead of creating them.
  std::string path = dir_ / "no/such/dir/out.txt";
  vtest::Printed p = vtest::CapturePrinted([&] { ok = project.ExportDungeon(path.c_str()); });
  EXPECT_FALSE(ok);
  EXPECT_NE(p.err.find("ERROR:"), std::string::npos);
}

TEST_F(RTCProjectTest, WithoutDungeonTheSectionsStayEmpty) {
  // A missing dungeon is not an error: the headings are still written, each followed by a blank
  // line.
  Written w = Export(nullptr);
  EXPECT_TRUE(w.ok);
  EXPECT_NE(w.text.find("[Layout]\n\n"), std::string::npos);
  EXPECT_NE(w.text.find("[Items]\n\n"), std::string::npos);
}

TEST_F(RTCProjectTest, ReadBackKeepsWallsFloorsAndStairs) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(5, 4);
  d->CreateNewMap(3, 3);
  d->descriptors[1].offsetX = 4;
  d->descriptors[1].offsetY = 6;
  const int types[] = {DM_TILE_FLOOR, DM_TILE_PIT, DM_TILE_STAIRS, DM_TILE_DOOR, DM_TILE_TELEPORTER,
                       DM_TILE_TRICKWALL, DM_TILE_EXTERN, DM_TILE_WALL};
  // The counter runs on from the first map into the second, so the 20 + 9 tiles go through all
  // eight types at least three times.
  int i = 0;
  for (int map = 0; map < 2; ++map) {
    for (int y = 0; y < d->GetMapHeight(map); ++y) {
      for (int x = 0; x < d->GetMapWidth(map); ++x) vtest::SetType(*d, map, x, y, types[i++ % 8]);
    }
  }
  // Tile (2,0) is the third one set and therefore stairs; the other stairs keep bit 0x04 clear, so
  // both directions are covered.
  vtest::OrTile(*d, 0, 2, 0, 0x04);  // stairs going up
  // The reader takes exactly 13 lines of Main Data.
  std::string attributes = "SECTION;ATTRIBUTE;VALUE;\nMain Data;ENTRANCE;3,5,0,0;\n";
  // Twelve filler rows and ENTRANCE make thirteen. With fewer, the reader would run on into the
  // layout and lose the levels.
  for (int n = 1; n < 13; ++n) attributes += "Main Data;A" + std::to_string(n) + ";" + std::to_string(n) + ";\n";
  attributes_ = vtest::TableOf(attributes);
  Written w = Export(d.get());
  auto back = std::make_unique<RTCDungeon>();
  auto file = vtest::FileOf(w.text);
  vtest::CapturePrinted([&] { EXPECT_TRUE(back->Load(file.get(), false)); });
  EXPECT_EQ(back->GetStartX(), 3);
  EXPECT_EQ(back->GetStartY(), 5);
  ASSERT_EQ(back->GetNumberOfMaps(), 2);
  EXPECT_EQ(back->descriptors[1].offsetX, 4);
  EXPECT_EQ(back->descriptors[1].offsetY, 6);
  for (int map = 0; map < 2; ++map) {
    ASSERT_EQ(back->GetMapWidth(map), d->GetMapWidth(map));
    ASSERT_EQ(back->GetMapHeight(map), d->GetMapHeight(map));
    for (int y = 0; y < d->GetMapHeight(map); ++y) {
      for (int x = 0; x < d->GetMapWidth(map); ++x) {
        DM_TILE before = d->GetTile(x, y, map);
        DM_TILE after = back->GetTile(x, y, map);
        int type = before >> 5;
        // A level row tells only wall from open, so pits, doors, teleporters, trick walls and
        // extern tiles all come back as floor. Stairs are restored by their item lines.
        int expected = type == DM_TILE_WALL ? DM_TILE_WALL : (type == DM_TILE_STAIRS ? DM_TILE_STAIRS : DM_TILE_FLOOR);
        EXPECT_EQ(after >> 5, expected) << map << " " << x << "," << y;
        if (type == DM_TILE_STAIRS) {
          // The direction survives because up and down stairs are written under different item
          // names.
          EXPECT_EQ(after & 0x04, before & 0x04);
        }
      }
    }
  }
}

}  // namespace
