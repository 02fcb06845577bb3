/*
 * Runs DSBProject over small dungeons built in memory and checks the Lua script it writes. The
 * fixture creates a temporary directory with the mapping tables under vrk and makes it the working
 * directory, since the exporter opens them by relative names. A test shapes tiles and records,
 * calls Export, and compares either whole pieces of the script or the lines picked out by
 * SpawnLines and ExvarTable. Objects are numbered in the order they are collected, so the expected
 * numbers also pin down that order. The last tests go through the static functions that work on
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "export/DSBObject.h"
#include "export/DSBProject.h"
#include "export/ExportHooks.h"
#include "export/ExportTestTools.h"
#include "export/LuaCheck.h"
#include "support/DungeonBuilder.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Occurrences;

// Heading of the mapping tables, with one column per game. The position of a row below it is the
// type number that the row names.
const char* const kMapping = "DSB-DM;DSB-CSB;DSB-SK;\n";

// Places a new record of the category on the tile, its reference carrying
// the cell, with the given record bytes set.
dm_Reference Put(Dungeon& d, int map, int x, int y, int category, const std::map<int, int>& bytes,
                 int cell = 0) {
  // The record is filled before it is stacked, and the cell goes into the top two bits of the
  // reference, so cell 3 adds 0xC000. Bytes 0 and 1 of a record hold the link to the next one, so
  // callers pass bytes from 2 upwards.
  dm_Reference ref = d.CreateNewReference(category);
  uint8_t* record = d.GetItemPointer(category, Dungeon::ReferenceIndex(ref));
  for (const auto& [at, value] : bytes) record[at] = static_cast<uint8_t>(value);
  ref = static_cast<dm_Reference>(ref | (cell << 14));
  EXPECT_TRUE(d.StackItemOnGround(map, x, y, ref));
  return ref;
}

// The lines of the burst of spawned objects.
std::vector<std::string> SpawnLines(const std::string& lua) {
  // The prefixes include the parenthesis, so dsb_spawnburst_begin( is not taken for a spawned
  // object. The order of the script is kept.
  std::vector<std::string> lines;
  for (const std::string& line : vtest::SplitLines(lua)) {
    if (line.rfind("dsb_spawn(", 0) == 0 || line.rfind("dsb_disable(", 0) == 0 || line.rfind("mon_hp(", 0) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The exvar table between "exvar = {" and its closing line.
std::string ExvarTable(const std::string& lua) {
  // The leading newline keeps the search from stopping at "ch_exvar = {". The 11 added below is
  // the length of this opening text, and "(none)" tells a missing table from an empty one.
  size_t from = lua.find("\nexvar = {\n");
  size_t to = lua.find("}\ndsb_spawnburst_end()\n");
  if (from == std::string::npos || to == std::string::npos) return "(none)";
  return lua.substr(from + 11, to - from - 11);
}

class DSBProjectTest : public testing::Test {
 protected:
  DSBProjectTest() : cwd_(dir_.path()) {
    std::filesystem::create_directory(dir_ / "vrk");
    // Row 2, for example, names creature type 2 as m2 in DM, m2c in CSB and m2s in SK.
    WriteTable("DSB_Monsters.csv", std::string(kMapping) + "m0;m0c;m0s;\nm1;m1c;m1s;\nm2;m2c;m2s;\n");
    WriteTable("DSB_Weapons.csv", std::string(kMapping) + "w0;w0c;w0s;\nw1;w1c;w1s;\n");
    WriteTable("DSB_Clothes.csv", std::string(kMapping) + "c0;c0c;c0s;\n");
    WriteTable("DSB_Potions.csv", std::string(kMapping) + "p0;p0c;p0s;\np1;p1c;p1s;\n");
    // Rows 1 to 4 have a name for DM alone, which BlankCellsNameNothing relies on.
    WriteTable("DSB_Misc.csv", std::string(kMapping) + "x0;x0c;x0s;\nx1;;;\nx2;;;\nx3;;;\nx4;;;\nx5;x5c;x5s;\n");
    WriteTable("DSB_Door.csv", std::string(kMapping) + "wood;woodc;woods;\niron;ironc;irons;\nportc;portcc;portcs;\n");
    // The ABSOLUTE column decides how a door name is composed. The exact text "yes" lets the
    // ornament replace the door type, as in door_bars, while "Yes" or an empty cell appends it to
    // the type, as in door_iron_lock.
    WriteTable("DSB_DoorGFX.csv",
               "DSB-DM;DSB-CSB;DSB-SK;ABSOLUTE;\nbars;barsc;barss;yes;\nlock;lockc;locks;Yes;\nruby;rubyc;rubys;;\n");
  }

  void WriteTable(const std::string& name, const std::string& text) {
    vtest::WriteWholeFile(dir_ / ("vrk/" + name), text);
  }

  // Uses a new project unless the caller passes one to export twice or to inspect afterwards. What
  // the export prints is kept in last_ for the tests that check its errors.
  std::string Export(Dungeon* dungeon, eDSBGameMode mode = eDSBGameDM, DSBProject* with = nullptr) {
    DSBProject own;
    DSBProject& project = with != nullptr ? *with : own;
    EXPECT_TRUE(project.SetDungeon(dungeon));
    ZFile out;
    last_ = vtest::CapturePrinted([&] { EXPECT_TRUE(project.ExportDungeon(&out, mode)); });
    out.EndWrite();
    return vtest::BytesOf(out);
  }

  // Writes the script to a file for the Lua parser. An empty result means that it parses.
  std::string ParseErrors(const std::string& lua) {
    std::string path = dir_ / "check.lua";
    vtest::WriteWholeFile(path, lua);
    return vtest::LuaParseErrors(path);
  }

  // Declared before cwd_ because members are built in this order and destroyed in reverse: the
  // directory must exist before it is entered and must outlive the object that entered it.
  vtest::TempDir dir_;
  vtest::ScopedChdir cwd_;
  vtest::Printed last_;
};

TEST_F(DSBProjectTest, TextMapCoversTheOffsets) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(3, 2);
  // Offsets of 1 and 1 widen the 3 by 2 map to 4 by 3, with a row and a column of zeros in front.
  // Floor, wall and door then give 101 behind the offset column, and pit, stairs and trick wall
  // give 110.
  d->descriptors[0].offsetX = 1;
  d->descriptors[0].offsetY = 1;
  const int types[2][3] = {{DM_TILE_FLOOR, DM_TILE_WALL, DM_TILE_DOOR},
                           {DM_TILE_PIT, DM_TILE_STAIRS, DM_TILE_TRICKWALL}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) vtest::SetType(*d, 0, x, y, types[y][x]);
  }
  std::string lua = Export(d.get());
  EXPECT_NE(lua.find("dsb_text2map(0, 4, 3, 100, 0, {\n\"0000\",\n\"0101\",\n\"0110\"} )\n"
                     "--- SAVE ERROR - making default\ndsb_level_wallset(0, wallset.default)\n"),
            std::string::npos)
      << lua;
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, OpenOrImaginaryTrickWallsAreWalkable) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(4, 1);
  for (int x = 0; x < 4; ++x) vtest::SetType(*d, 0, x, 0, DM_TILE_TRICKWALL);
  // The four tiles are a plain trick wall, an open one (0x04), an imaginary one (0x01) and one
  // with other bits set (0x0A). The first and the last stay solid, hence 0110.
  vtest::OrTile(*d, 0, 1, 0, 0x04);
  vtest::OrTile(*d, 0, 2, 0, 0x01);
  vtest::OrTile(*d, 0, 3, 0, 0x0A);
  std::string lua = Export(d.get());
  EXPECT_NE(lua.find("{\n\"0110\"} )\n"), std::string::npos) << lua;
}

TEST_F(DSBProjectTest, FullMapAndLevelNumber) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(32, 32);
  // The first argument of dsb_text2map is expected to stay 0, the index of the map, whatever is
  // added to layout here.
  d->descriptors[0].layout |= 5;
  d->descriptors[0].experience = 0x35;  // the XP level is the high nibble
  std::string lua = Export(d.get());
  std::string head = "dsb_text2map(0, 32, 32, 100, 3, {\n";
  size_t at = lua.find(head);
  ASSERT_NE(at, std::string::npos);
  // A row takes 36 characters: 32 digits, two quotes, a comma and a newline. The last row lacks
  // the comma and the newline, hence the 2 less.
  std::string rows = lua.substr(at + head.size(), 32 * 36 - 2);
  EXPECT_EQ(Occurrences(rows, "\"" + std::string(32, '0') + "\""), 32u);
  EXPECT_EQ(lua.substr(at + head.size() + 32 * 36 - 2, 4), "} )\n");
}

TEST_F(DSBProjectTest, HeaderChampionsAndPartyPlace) {
  // The source replaces the version details in the header with fixed values, so that the text can
  // be compared. It is set outside the project and would outlast this test, so it is cleared after
  // the export.
  Export_SetCoreInfoSource([] { return tExportCoreInfo{1, 2, "rev", "someone"}; });
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(4, 4);
  d->CreateNewMap(4, 4);
  d->descriptors[0].offsetX = 9;
  d->descriptors[1].offsetX = 3;
  d->descriptors[1].offsetY = 5;
  // Packs x 2 in the lowest five bits, y 4 in the next five, facing 2 above them and map 1 from
  // bit 12. The offsets of map 1 are added, giving 2 + 3 = 5 and 4 + 5 = 9. Using the offset of
  // map 0 would give x 11.
  d->header.startPosition = (1 << 12) | (2 << 10) | (4 << 5) | 2;
  std::string lua = Export(d.get());
  Export_SetCoreInfoSource(nullptr);
  EXPECT_EQ(lua.rfind("---LUA DUNGEON FOR DSB 0.43---\n--[[ Autogenerated by Vornak 1.2.rev.\n"
                      " Trying to edit this file by hand may give you\n particularly bad results.\n]]\n",
                      0),
            0u);
  EXPECT_NE(lua.find("dsb_add_champion(1, \"IAIDO_01\", \"port_iaido\", \"IAIDO\", \"RUYITO CHIBURI\", 500, 600, "
                     "150, 500, 500, 500, 500, 500, 500, 500, 1, 1, 1, 1)\n"),
            std::string::npos);
  EXPECT_NE(lua.find("dsb_add_champion(24, \"IAIDO_24\", "), std::string::npos);
  // The dungeon defines no champions, yet the script lists 24 of them.
  EXPECT_EQ(Occurrences(lua, "dsb_add_champion("), 24u);
  EXPECT_NE(lua.find("ch_exvar = {\n}\ndsb_spawnburst_begin(0)\nexvar = {\n}\ndsb_spawnburst_end()\n"
                     "EDITOR_FLAGS = 255\ndsb_party_place(1, 5, 9, 2)\n"),
            std::string::npos)
      << lua;
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, DoorsFramesAndButtons) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(8, 2);
  // One nibble for each of the two door types of the map: the low one selects row 1, iron, and the
  // high one selects row 2, portc.
  d->descriptors[0].doorTypes = 0x21;
  d->maps[0].doorOrnaments[0] = 0;
  d->maps[0].doorOrnaments[1] = 1;
  d->maps[0].doorOrnaments[2] = 2;
  d->maps[0].doorOrnaments[3] = 9;  // no such row
  // Record byte 2: bit 0 the door type, bits 1-4 the ornament, bit 6 the button.
  const int flags[] = {0x00, 0x02, 0x04, 0x06, 0x01, 0x40, 0x08};
  // The ornament number counts from 1, with 0 for none. Flags 0x04 hold ornament 2, which is
  // doorOrnaments[1], row 1 of the table, lock. Flags 0x08 hold ornament 4, whose row 9 does not
  // exist, so the name ends in a bare underscore: door_iron_.
  for (int x = 0; x < 7; ++x) {
    vtest::SetType(*d, 0, x, 1, DM_TILE_DOOR);
    Put(*d, 0, x, 1, 0, {{2, flags[x]}});
  }
  vtest::SetType(*d, 0, 7, 1, DM_TILE_DOOR);  // a frame alone
  std::string lua = Export(d.get());
  std::vector<std::string> expected;
  // Frames are collected for all door tiles first and take numbers 1 to 8. The seven doors follow
  // with 9 to 15, and the button comes last with 16. Tile 7 has no door record and gets a frame
  // alone.
  for (int x = 0; x < 8; ++x) {
    expected.push_back("dsb_spawn(" + std::to_string(x + 1) + ", \"doorframe\", 0, " + std::to_string(x) + ", 1, 4)");
  }
  const char* doors[] = {"door_iron", "door_bars", "door_iron_lock", "door_iron_ruby",
                         "door_portc", "door_iron", "door_iron_"};
  for (int x = 0; x < 7; ++x) {
    expected.push_back("dsb_spawn(" + std::to_string(x + 9) + ", \"" + doors[x] + "\", 0, " + std::to_string(x) + ", 1, 4)");
  }
  expected.push_back("dsb_spawn(16, \"doorbutton\", 0, 5, 1, 4)");
  EXPECT_EQ(SpawnLines(lua), expected);
  EXPECT_NE(lua.find("dsb_spawnburst_begin(16)\n"), std::string::npos);
}

TEST_F(DSBProjectTest, CreatureGroupAndItems) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(6, 6);
  d->descriptors[0].offsetX = 10;
  d->descriptors[0].offsetY = 20;
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) vtest::SetType(*d, 0, x, y, DM_TILE_FLOOR);
  }
  // The group holds 3 creatures, so the fourth hit point value, 44, must not appear. They become
  // separate objects in cells 0, 1 and 2, at 10 + 1 and 20 + 1 once the map offsets are added.
  d->AddCreatureAt(1, 1, 0, 2, Dungeon::kNullReference, 0xFF, 3, 11, 22, 33, 44);
  // The type sits in the low bits of its byte, and the higher bits must be ignored: 0x81 is weapon
  // 1, and 0xE1 in byte 3 of the potion is potion 1.
  Put(*d, 0, 2, 2, 5, {{2, 0x81}}, 3);  // weapon 1
  Put(*d, 0, 2, 2, 6, {{2, 0}}, 1);     // clothing 0
  Put(*d, 0, 2, 2, 8, {{3, 0xE1}}, 2);  // potion 1
  Put(*d, 0, 2, 2, 7, {}, 0);           // a scroll: not exported
  Put(*d, 0, 2, 2, 9, {}, 0);           // a chest: not exported
  Put(*d, 0, 3, 3, 10, {{2, 7}}, 0);    // misc 7: no row
  Put(*d, 0, 3, 3, 5, {{2, 0x40}}, 0);  // weapon 64: no row
  std::string lua = Export(d.get(), eDSBGameCSB);
  // Items are collected by category, not by tile: the weapon on (3, 3) is number 5, before the
  // clothing on (2, 2). A type without a row still gets its number and its place, under the name
  // unknown.
  std::vector<std::string> expected = {
      "dsb_spawn(1, \"m2c\", 0, 11, 21, 0)", "mon_hp(1, 11)",
      "dsb_spawn(2, \"m2c\", 0, 11, 21, 1)", "mon_hp(2, 22)",
      "dsb_spawn(3, \"m2c\", 0, 11, 21, 2)", "mon_hp(3, 33)",
      "dsb_spawn(4, \"w1c\", 0, 12, 22, 3)", "dsb_spawn(5, \"unknown\", 0, 13, 23, 0)",
      "dsb_spawn(6, \"c0c\", 0, 12, 22, 1)", "dsb_spawn(7, \"p1c\", 0, 12, 22, 2)",
      "dsb_spawn(8, \"unknown\", 0, 13, 23, 0)"};
  EXPECT_EQ(SpawnLines(lua), expected);
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, MiscSuffixByTypeAndMode) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 1);
  Put(*d, 0, 0, 0, 10, {{2, 0}});
  Put(*d, 0, 1, 0, 10, {{2, 5}});
  struct Case {
    eDSBGameMode mode;
    const char* first;
    const char* second;
  } cases[] = {{eDSBGameDM, "x0_n", "x5"},
               {eDSBGameCSB, "x0c_n", "x5c"},
               {eDSBGameSK, "x0s", "x5s_n"},
               {eDSBGameEOB, "unknown", "unknown"},
               {static_cast<eDSBGameMode>(9), "unknown", "unknown"}};
  // Type 0 takes the suffix _n in DM and CSB, type 5 takes it in SK. A mode without a mapping
  // column leaves the name unknown and adds no suffix.
  for (const Case& c : cases) {
    std::vector<std::string> expected = {std::string("dsb_spawn(1, \"") + c.first + "\", 0, 0, 0, 0)",
                                         std::string("dsb_spawn(2, \"") + c.second + "\", 0, 1, 0, 0)"};
    EXPECT_EQ(SpawnLines(Export(d.get(), c.mode)), expected) << c.mode;
  }
}

// An empty cell (read as one blank) is a type the table has no name for in
// that game: the item keeps its "unknown".
TEST_F(DSBProjectTest, BlankCellsNameNothing) {
  WriteTable("DSB_Door.csv", std::string(kMapping) + "wood;;  ;\n");
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 1);
  Put(*d, 0, 0, 0, 10, {{2, 1}});
  vtest::SetType(*d, 0, 1, 0, DM_TILE_DOOR);
  Put(*d, 0, 1, 0, 0, {{2, 0}});
  // A door without a type name keeps the prefix it is composed with, so it comes out as door_ and
  // not as unknown. The cell for CSB is empty and the one for SK holds two blanks, and both count
  // as no name.
  const std::vector<std::string> names[] = {{"door_wood", "x1"}, {"door_", "unknown"}, {"door_", "unknown"}};
  const eDSBGameMode modes[] = {eDSBGameDM, eDSBGameCSB, eDSBGameSK};
  // The door is numbered before the misc item although its tile comes later on the map.
  for (int m = 0; m < 3; ++m) {
    std::vector<std::string> expected = {"dsb_spawn(1, \"doorframe\", 0, 1, 0, 4)",
                                         "dsb_spawn(2, \"" + names[m][0] + "\", 0, 1, 0, 4)",
                                         "dsb_spawn(3, \"" + names[m][1] + "\", 0, 0, 0, 0)"};
    EXPECT_EQ(SpawnLines(Export(d.get(), modes[m])), expected) << modes[m];
  }
}

TEST_F(DSBProjectTest, StairsTeleportersAndHaze) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(4, 4);
  d->CreateNewMap(8, 8);
  d->descriptors[0].offsetX = 1;
  d->descriptors[1].offsetX = 3;
  d->descriptors[1].offsetY = 5;
  vtest::SetType(*d, 0, 0, 0, DM_TILE_STAIRS);
  // Bit 0x04 makes these stairs lead up. The next tile lacks it and leads down.
  vtest::OrTile(*d, 0, 0, 0, 0x04);
  vtest::SetType(*d, 0, 1, 0, DM_TILE_STAIRS);
  // An open, visible teleporter to (2, 6) of map 1; a closed one with no record.
  vtest::SetType(*d, 0, 2, 0, DM_TILE_TELEPORTER);
  vtest::OrTile(*d, 0, 2, 0, 0x0C);
  // Bytes 2 and 3 hold the target as a word, low byte first: x 2 and y 6 shifted by 5 make 194, or
  // C2 00. Byte 5 is 0x31, and the level is expected to come out as 1.
  Put(*d, 0, 2, 0, 1, {{2, (2 | (6 << 5)) & 0xFF}, {3, (2 | (6 << 5)) >> 8}, {5, 0x31}});
  vtest::SetType(*d, 0, 3, 0, DM_TILE_TELEPORTER);
  std::string lua = Export(d.get());
  std::vector<std::string> expected = {
      "dsb_spawn(1, \"stairsup\", 0, 1, 0, 4)", "dsb_spawn(2, \"stairsdown\", 0, 2, 0, 4)",
      "dsb_spawn(3, \"teleporter\", 0, 3, 0, 4)", "dsb_spawn(4, \"bluehaze\", 0, 3, 0, 4)",
      "dsb_spawn(5, \"teleporter\", 0, 4, 0, 4)", "dsb_disable(5)"};
  EXPECT_EQ(SpawnLines(lua), expected);
  // The target uses the offsets of map 1, where it lies, and not those of the map with the
  // teleporter: 2 + 3 = 5 and 6 + 5 = 11. The teleporter without a record writes no exvars and is
  // disabled.
  EXPECT_EQ(ExvarTable(lua), "[3] = { lev = 1,\nx = 5,\ny = 11,\nopby_party = true,\n },\n");
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, SecondExportNumbersFromOneAgain) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 1);
  vtest::SetType(*d, 0, 0, 0, DM_TILE_STAIRS);
  vtest::SetType(*d, 0, 1, 0, DM_TILE_DOOR);
  DSBProject project;
  std::string first = Export(d.get(), eDSBGameDM, &project);
  std::string second = Export(d.get(), eDSBGameDM, &project);
  // Equal texts need both a counter that starts again and an object list that is emptied. The
  // count of 2 below would be 4 if the first export's objects had stayed.
  EXPECT_EQ(first, second);
  EXPECT_EQ(project.GetObjectCount(), 2);
  EXPECT_EQ(project.GetObject(0)->GetID(), 1);
  // The frame is number 1 although the stairs stand on the earlier tile, since door frames are
  // collected before stairs.
  EXPECT_NE(second.find("dsb_spawn(1, \"doorframe\""), std::string::npos);
}

// A cell of any length names its object whole, and so does a door name
// composed of two long cells.
TEST_F(DSBProjectTest, LongCellsNameTheirObjectsWhole) {
  const std::string monster(90, 'm');
  const std::string kind(70, 'k');
  const std::string ornament(80, 'o');
  WriteTable("DSB_Monsters.csv", std::string(kMapping) + monster + ";x;y;\n");
  WriteTable("DSB_Door.csv", std::string(kMapping) + kind + ";x;y;\n");
  // With ABSOLUTE set to no, the ornament is appended, so the door name joins both cells with
  // underscores and grows past 150 characters.
  WriteTable("DSB_DoorGFX.csv", "DSB-DM;DSB-CSB;DSB-SK;ABSOLUTE;\n" + ornament + ";x;y;no;\n");
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(2, 1);
  d->AddCreatureAt(0, 0, 0, 0, Dungeon::kNullReference, 0, 1, 5, 0, 0, 0);
  d->descriptors[0].doorTypes = 0x00;
  d->maps[0].doorOrnaments[0] = 0;
  vtest::SetType(*d, 0, 1, 0, DM_TILE_DOOR);
  Put(*d, 0, 1, 0, 0, {{2, 0x02}});
  const std::string lua = Export(d.get());
  EXPECT_NE(lua.find("\"" + monster + "\", 0, 0, 0, 0)"), std::string::npos) << lua;
  EXPECT_NE(lua.find("\"door_" + kind + "_" + ornament + "\", 0, 1, 0, 4)"), std::string::npos) << lua;
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, QuotesAndBackslashesInACellStillParse) {
  WriteTable("DSB_Monsters.csv", std::string(kMapping) + "a\"b\\c;x;y;\n");
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(1, 1);
  d->AddCreatureAt(0, 0, 0, 0, Dungeon::kNullReference, 0, 1, 5, 0, 0, 0);
  std::string lua = Export(d.get());
  // Quotes and backslashes from a table are escaped on the way into the script. Written raw, the
  // quote would end the Lua string early.
  EXPECT_NE(lua.find("dsb_spawn(1, \"a\\\"b\\\\c\", 0, 0, 0, 0)"), std::string::npos) << lua;
  EXPECT_EQ(ParseErrors(lua), "");
}

TEST_F(DSBProjectTest, MissingTablesNameNothing) {
  std::filesystem::remove_all(dir_ / "vrk");
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(1, 1);
  vtest::SetType(*d, 0, 0, 0, DM_TILE_DOOR);
  Put(*d, 0, 0, 0, 0, {{2, 0}});
  std::string lua = Export(d.get());
  EXPECT_NE(last_.err.find("ERROR:Can't open file vrk/DSB_Monsters.csv\n"), std::string::npos);
  // One error for each of the seven tables the fixture writes. The export itself still succeeds,
  // with the door reduced to its prefix.
  EXPECT_EQ(Occurrences(last_.err, "Can't open file"), 7u);
  EXPECT_NE(lua.find("dsb_spawn(2, \"door_\", 0, 0, 0, 4)"), std::string::npos);
}

TEST_F(DSBProjectTest, LoopingChainExportsEachObjectOnce) {
  auto d = vtest::EmptyDungeon();
  d->CreateNewMap(1, 1);
  dm_Reference a = Put(*d, 0, 0, 0, 5, {{2, 0}});
  Put(*d, 0, 0, 0, 5, {{2, 1}});
  dm_Reference b = d->GetNextReference(a);
  uint8_t* last = d->GetItemPointer(5, Dungeon::ReferenceIndex(b));
  // Writes the first weapon's reference into the link of the second, low byte first, so that the
  // chain runs a, b, a without end. The export has to notice the repeat to finish at all.
  last[0] = static_cast<uint8_t>(a & 0xFF);
  last[1] = static_cast<uint8_t>(a >> 8);
  std::string lua = Export(d.get());
  std::vector<std::string> expected = {"dsb_spawn(1, \"w0\", 0, 0, 0, 0)", "dsb_spawn(2, \"w1\", 0, 0, 0, 0)"};
  EXPECT_EQ(SpawnLines(lua), expected);
}

TEST_F(DSBProjectTest, CollectionStopsAtTheTableSize) {
  auto d = vtest::EmptyDungeon();
  // 70 maps of 1024 door tiles ask for 71680 frames, more than the 65535 slots. The export keeps
  // what fits, still succeeds and reports the limit once, not for each object left out.
  for (int map = 0; map < 70; ++map) {
    d->CreateNewMap(32, 32);
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) vtest::SetType(*d, map, x, y, DM_TILE_DOOR);
    }
  }
  DSBProject project;
  std::string lua = Export(d.get(), eDSBGameDM, &project);
  EXPECT_EQ(project.GetObjectCount(), DSBProject::kObjectSlots);
  EXPECT_NE(lua.find("dsb_spawnburst_begin(65535)\n"), std::string::npos);
  EXPECT_EQ(Occurrences(last_.err, "ERROR:DSB: the export holds at most 65535 objects"), 1u);
}

TEST_F(DSBProjectTest, WithoutDungeonNothingIsWritten) {
  DSBProject project;
  EXPECT_FALSE(project.SetDungeon(nullptr));
  ZFile out;
  EXPECT_FALSE(project.ExportDungeon(&out, eDSBGameDM));
  // The refusal comes before the first byte, so the output is still at position 0.
  EXPECT_EQ(out.GetCurrentPos(), 0u);
}

TEST_F(DSBProjectTest, ExportDSBLoadsAndSaves) {
  // The directory is there so that a table written into it would succeed and be caught by the
  // check below.
  std::filesystem::create_directory(dir_ / "test");
  std::unique_ptr<MasterDungeon> sample = vtest::BuildSampleDungeon();
  vtest::WriteWholeFile(dir_ / "dungeon.dat", vtest::SaveDungeonBytes(*sample));
  bool ok = false;
  vtest::CapturePrinted([&] { ok = DSBProject::ExportDSB("dungeon.dat", "out.lua", eDSBGameDM); });
  EXPECT_TRUE(ok);
  std::string lua = vtest::ReadWholeFile(dir_ / "out.lua");
  EXPECT_NE(lua.find("dsb_text2map(0, 33, 34, 100, 3, {"), std::string::npos);
  EXPECT_NE(lua.find("dsb_text2map(1, 6, 7, 100, 0, {"), std::string::npos);
  EXPECT_EQ(ParseErrors(lua), "");
  EXPECT_FALSE(vtest::FileExists(dir_ / "test/DSB_Clothes.csv"));

  // The directory no/dir does not exist, so the output cannot be opened and the result must be
  // false.
  vtest::Printed p = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSB("dungeon.dat", "no/dir/out.lua", eDSBGameDM); });
  EXPECT_FALSE(ok);
  EXPECT_NE(p.err.find("ERROR:Can't write file no/dir/out.lua"), std::string::npos);
  p = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSB("missing.dat", "out2.lua", eDSBGameDM); });
  EXPECT_FALSE(ok);
  // A dungeon that fails to load must not leave an empty script behind.
  EXPECT_FALSE(vtest::FileExists(dir_ / "out2.lua"));
}

// A dungeon file longer than its header declares is refused from its first
// bytes, before it is read whole, and nothing is written.
TEST_F(DSBProjectTest, ExportDSBRefusesADungeonLongerThanItDeclares) {
  const std::string bytes = vtest::SaveDungeonBytes(*vtest::BuildSampleDungeon());
  const uint64_t size = 64ull << 20;
  vtest::WriteWholeFile(dir_ / "dungeon.dat", bytes);
  // Growing the file to 64 MiB pads it with zeros and leaves the header as it was, so the declared
  // size is still bytes.size().
  std::filesystem::resize_file(dir_ / "dungeon.dat", size);
  bool ok = true;
  vtest::Printed p = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSB("dungeon.dat", "out.lua", eDSBGameDM); });
  EXPECT_FALSE(ok);
  // The whole error text is compared, so a second message, for instance from an attempt to parse
  // the dungeon, would fail the test.
  EXPECT_EQ(p.err, "ERROR:File: dungeon.dat declares a dungeon of " + std::to_string(bytes.size()) +
                       " bytes, but has " + std::to_string(size) + "\n");
  EXPECT_FALSE(vtest::FileExists(dir_ / "out.lua"));
}

TEST_F(DSBProjectTest, ObjectDefinitionsOfSkullkeepRows) {
  // Rows are kept when STD_GAME is exactly SK, although the mode passed below is DM. The DM row,
  // the lower case sk and the empty cell are all dropped.
  WriteTable("DSB_ObjDef.csv",
             "STD_GAME;OBJ_NAME;NAME;TYPE;CLASS;\n"
             "SK;mummy;MUMMY;MONSTER;UNDEAD;\n"
             "DM;torch;TORCH;THING;MISC;\n"
             "sk;axe;AXE;THING;WEAPON;\n"
             ";blank;BLANK;THING;MISC;\n"
             "SK;bad name;BAD;THING;MISC;\n"
             "SK;gem;A \"blue\" \\gem;THING;MISC;\n");
  bool ok = false;
  vtest::Printed p = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSBObjects("objects.lua", eDSBGameDM); });
  EXPECT_TRUE(ok);
  // A name that is not a Lua identifier could not follow "obj.", so its row is reported and
  // skipped while the export goes on and succeeds. Rows are counted from 1 below the heading.
  EXPECT_EQ(p.err, "ERROR:DSB: object name \"bad name\" of row 5 is not a Lua name\n");
  std::string lua = vtest::ReadWholeFile(dir_ / "objects.lua");
  // A MONSTER row gets hp and act_rate in addition to the fields that a THING has. The name of the
  // gem shows the quotes and the backslash escaped.
  EXPECT_EQ(lua,
            "obj.mummy = {\n\tname=\"MUMMY\",\n\ttype=\"MONSTER\",\n\tclass=\"UNDEAD\",\n"
            "\ticon=gfx.icons[198],\n\tdungeon=gfx.bones,\n\tmass=1,\n\thp=1,\n\tact_rate=10\n}\n\n"
            "obj.gem = {\n\tname=\"A \\\"blue\\\" \\\\gem\",\n\ttype=\"THING\",\n\tclass=\"MISC\",\n"
            "\ticon=gfx.icons[198],\n\tdungeon=gfx.bones,\n\tmass=1\n}\n\n");
  EXPECT_EQ(vtest::LuaParseErrors(dir_ / "objects.lua"), "");
  p = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSBObjects("no/dir/objects.lua", eDSBGameSK); });
  EXPECT_FALSE(ok);
}

TEST_F(DSBProjectTest, ModesPickEnginesAndColumns) {
  EXPECT_EQ(DSBProject::GetEngine(eDSBGameDM), 0);
  EXPECT_EQ(DSBProject::GetEngine(eDSBGameCSB), 0);
  EXPECT_EQ(DSBProject::GetEngine(eDSBGameSK), 3);
  EXPECT_EQ(DSBProject::GetEngine(eDSBGameEOB), 4);
  EXPECT_EQ(DSBProject::GetEngine(eDSBGameLOL), 7);
  // A value outside the enum falls back to engine 0, the one used for DM and CSB.
  EXPECT_EQ(DSBProject::GetEngine(static_cast<eDSBGameMode>(12)), 0);
  EXPECT_STREQ(DSBProject::GetMappingColumn(eDSBGameSK), "DSB-SK");
  // Null stands for a game without a column in the mapping tables, so callers have to check for it
  // before using the name.
  EXPECT_EQ(DSBProject::GetMappingColumn(eDSBGameLOL), nullptr);
}

}  // namespace
