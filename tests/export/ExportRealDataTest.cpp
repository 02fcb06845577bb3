/*
 * Exports real game dungeons as text and checks the text against fixed counts and, for the PC
 * dungeon, against the model loaded from the same data. The Lua tests run DSBProject in a
 * temporary directory holding a copy of the vrk tables, have the text parsed, then search it as a
 * string: map blocks, spawn lines, object names. The last test goes the other way round: it writes
 * the model through RTCProject, reads the text back as an RTCDungeon and compares the two tile by
 * tile. Expected numbers belong to the particular data files, so another edition of a dungeon
 * needs its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/MasterSavegame.h"
#include "export/DSBProject.h"
#include "export/ExportTestTools.h"
#include "export/LuaCheck.h"
#include "export/RTCDungeon.h"
#include "export/RTCProject.h"
#include "support/MemoryFile.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Occurrences;

std::string PcDungeonPath() { return vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT"); }

// A failed read or load marks the test failed but does not stop it, and the caller still gets a
// non-null dungeon. What the loader prints is captured and dropped.
std::unique_ptr<MasterDungeon> LoadPcDungeon() {
  auto d = std::make_unique<MasterDungeon>();
  ZFile file;
  EXPECT_TRUE(file.ReadFile(PcDungeonPath().c_str(), true));
  vtest::CapturePrinted([&] { EXPECT_TRUE(d->Load(&file, false)); });
  return d;
}

// The text-map rows of a map by the export's rule, computed here from the
// model: a tile is walkable unless it is a wall, an extern tile or a closed
// trick wall.
std::vector<std::string> ExpectedRows(const Dungeon& d, int map) {
  int offsetX = d.descriptors[map].offsetX;
  int offsetY = d.descriptors[map].offsetY;
  int width = d.GetMapWidth(map);
  int height = d.GetMapHeight(map);
  // The rows start at the origin, not at the map's offset, so the columns to the left and the rows
  // above are '0' padding. A 3 x 2 map at offset (2, 1) gives three rows of five characters, the
  // first of them all '0'.
  std::vector<std::string> rows(offsetY + height, std::string(offsetX + width, '0'));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      DM_TILE tile = d.GetTile(x, y, map);
      int type = tile >> 5;
      // The type is in the bits from 5 up. For type 6 either of the bits 0x01 and 0x04 opens the
      // tile: 0xC4 gives type 6 and 0xC4 & 0x05 = 4, so '1', while 0xC2 gives 0, so '0'.
      bool open = (type >= 1 && type <= 5) || (type == 6 && (tile & 0x05) != 0);
      rows[offsetY + y][offsetX + x] = open ? '1' : '0';
    }
  }
  return rows;
}

// The Lua text of a real dungeon exported where the project's vrk tables are;
// "" when the export failed or the text does not parse.
std::string ExportWithTables(const std::string& dungeon, eDSBGameMode mode) {
  vtest::TempDir dir;
  std::filesystem::copy(std::string(VORNAK_SOURCE_DIR) + "/vrk", dir / "vrk");
  // Declared after dir and so destroyed before it. From here on relative names resolve in the
  // temporary directory: out.lua lands there, and a relative dungeon path would be looked up there
  // too.
  vtest::ScopedChdir cwd(dir.path());
  bool ok = false;
  vtest::Printed printed = vtest::CapturePrinted([&] { ok = DSBProject::ExportDSB(dungeon.c_str(), "out.lua", mode); });
  EXPECT_TRUE(ok) << printed.err;
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(vtest::LuaParseErrors(dir / "out.lua"), "");
  // Only ok decides what is returned. Printed errors or a parse error fail the test through the
  // checks above, yet the text still goes back to the caller.
  return ok ? vtest::ReadWholeFile(dir / "out.lua") : "";
}

// How many objects of each name the spawn lines make.
std::map<std::string, int> SpawnedNames(const std::string& lua) {
  std::map<std::string, int> names;
  for (const std::string& line : vtest::SplitLines(lua)) {
    if (line.rfind("dsb_spawn(", 0) != 0) continue;
    // The object name is the first quoted string of the line. Without a first quote, from + 1
    // wraps to 0 and the second search finds nothing either, so the check below skips the line.
    size_t from = line.find('"');
    size_t to = line.find('"', from + 1);
    if (from != std::string::npos && to != std::string::npos) ++names[line.substr(from + 1, to - from - 1)];
  }
  return names;
}

// Names the tables could not give: the default and doors missing a part.
std::vector<std::string> Unnamed(const std::map<std::string, int>& names) {
  std::vector<std::string> unnamed;
  for (const auto& [name, count] : names) {
    // A second underscore right after "door_" means the first part is empty, a trailing one that
    // the last part is. "door_portcullis" passes.
    if (name == "unknown" || name == "door_" || name.rfind("door__", 0) == 0 || name.back() == '_') {
      unnamed.push_back(name + " x" + std::to_string(count));
    }
  }
  return unnamed;
}

TEST(ExportRealDataTest, DungeonMasterAsDungeonStrikesBackLua) {
  VORNAK_REQUIRE_REAL_DATA();
  std::string lua = ExportWithTables(PcDungeonPath(), eDSBGameDM);
  ASSERT_FALSE(lua.empty());

  std::string maps;
  std::vector<std::string> blocks;
  for (size_t at = lua.find("dsb_text2map("); at != std::string::npos; at = lua.find("dsb_text2map(", at + 1)) {
    size_t end = lua.find("} )\n", at);
    ASSERT_NE(end, std::string::npos);
    // The 4 is the length of the closing "} )\n", which stays in the block, so the hash below
    // covers headers, rows and endings alike.
    blocks.push_back(lua.substr(at, end + 4 - at));
    maps += blocks.back();
  }
  ASSERT_EQ(blocks.size(), 14u);
  EXPECT_EQ(blocks[0].substr(0, blocks[0].find('\n')), "dsb_text2map(0, 18, 19, 100, 0, {");
  EXPECT_EQ(blocks[1].substr(0, blocks[1].find('\n')), "dsb_text2map(1, 32, 46, 100, 1, {");
  EXPECT_EQ(vtest::Sha256Hex(maps), "3a557d26aee323798ef2a7a7556bb5108167331fea5750392a704f02d8430a91");
  std::string rows;
  // The header line is cut off first, since the digits of its arguments would be counted as
  // walkable tiles.
  for (const std::string& block : blocks) rows += block.substr(block.find('\n'));
  EXPECT_EQ(Occurrences(rows, "1"), 6032u);
  EXPECT_EQ(Occurrences(blocks[0].substr(blocks[0].find('\n')), "1"), 143u);

  std::unique_ptr<MasterDungeon> model = LoadPcDungeon();
  int passable = 0;
  for (int map = 0; map < 14; ++map) {
    std::string expected;
    // Expected is empty only before the first row, so the separator goes between rows and never
    // after the last: rows 01 and 10 become "01",\n"10", and the block's ending follows directly.
    for (const std::string& row : ExpectedRows(*model, map)) expected += (expected.empty() ? "\"" : ",\n\"") + row + "\"";
    std::string block = blocks[map];
    EXPECT_EQ(block.substr(block.find('\n') + 1), expected + "} )\n") << "map " << map;
    for (int y = 0; y < model->GetMapHeight(map); ++y) {
      for (int x = 0; x < model->GetMapWidth(map); ++x) {
        DM_TILE tile = model->GetTile(x, y, map);
        if ((tile >> 5) == DM_TILE_TRICKWALL && (tile & 0x05) != 0) ++passable;
      }
    }
  }
  // These are the trick walls that the rows show as '1'. A count above zero means the type 6 case
  // of ExpectedRows is really exercised.
  EXPECT_EQ(passable, 15);

  EXPECT_NE(lua.find("dsb_spawnburst_begin(1530)\n"), std::string::npos);
  // The leading line break ties a match to the start of a line. The count has to agree with the
  // number announced by dsb_spawnburst_begin.
  EXPECT_EQ(Occurrences(lua, "\ndsb_spawn("), 1530u);
  EXPECT_EQ(Occurrences(lua, "\ndsb_disable("), 61u);
  EXPECT_EQ(Occurrences(lua, "\nmon_hp("), 303u);
  size_t from = lua.find("\nexvar = {\n");
  size_t to = lua.find("}\ndsb_spawnburst_end()\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string exvars = lua.substr(from, to - from);
  EXPECT_EQ(Occurrences(exvars, "\n["), 175u);
  // The same 175 as the entries counted above, so the two expectations change together.
  EXPECT_EQ(Occurrences(exvars, "\nopby_party = true,\n"), 175u);
  EXPECT_EQ(Occurrences(lua, "\ndsb_add_champion("), 24u);
  EXPECT_NE(lua.find("\ndsb_party_place(0, 1, 3, 2)\n"), std::string::npos);

  // Every object carries the engine's own name for its type.
  std::map<std::string, int> names = SpawnedNames(lua);
  EXPECT_EQ(Unnamed(names), std::vector<std::string>{});
  // Indexing the map yields 0 for a name that was never spawned, so a missing object shows up as a
  // wrong count.
  EXPECT_EQ(names["trolin"], 47);
  EXPECT_EQ(names["door_portcullis"], 56);
  EXPECT_EQ(names["torch"], 22);
}

TEST(ExportRealDataTest, AtariDungeonMasterNamesEveryObject) {
  VORNAK_REQUIRE_REAL_DATA();
  std::string lua = ExportWithTables(vtest::RealDataFile("dm_dungeon/dm1_atari_DUNGEON.DAT"), eDSBGameDM);
  ASSERT_FALSE(lua.empty());
  EXPECT_EQ(Occurrences(lua, "\ndsb_spawn("), 1535u);
  EXPECT_EQ(Unnamed(SpawnedNames(lua)), std::vector<std::string>{});
}

// The dungeon of a real Chaos Strikes Back savegame, exported with the
// Chaos Strikes Back names.
TEST(ExportRealDataTest, ChaosStrikesBackDungeonNamesEveryObject) {
  VORNAK_REQUIRE_REAL_DATA();
  MasterSavegame save;
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealDataFile("dm_savegame/csb_mini.dat").c_str(), true));
  ASSERT_TRUE(save.Load(&file));
  vtest::TempDir dir;
  std::filesystem::copy(std::string(VORNAK_SOURCE_DIR) + "/vrk", dir / "vrk");
  vtest::ScopedChdir cwd(dir.path());
  DSBProject project;
  // The dungeon comes from save, which is declared before project and therefore outlives it.
  project.SetDungeon(save.GetDungeon());
  ZFile out;
  vtest::Printed printed = vtest::CapturePrinted([&] { EXPECT_TRUE(project.ExportDungeon(&out, eDSBGameCSB)); });
  EXPECT_EQ(printed.err, "");
  out.EndWrite();
  const std::string lua = vtest::BytesOf(out);
  // This export went into a ZFile, not to a path, and the Lua check takes a path, so the text is
  // written out first.
  vtest::WriteWholeFile(dir / "csb.lua", lua);
  EXPECT_EQ(vtest::LuaParseErrors(dir / "csb.lua"), "");
  std::map<std::string, int> names = SpawnedNames(lua);
  EXPECT_EQ(Unnamed(names), std::vector<std::string>{});
  EXPECT_EQ(Occurrences(lua, "\ndsb_spawn("), 1404u);
}

TEST(ExportRealDataTest, DungeonMasterThroughReturnToChaosText) {
  VORNAK_REQUIRE_REAL_DATA();
  std::unique_ptr<MasterDungeon> model = LoadPcDungeon();
  auto sections = vtest::TableOf("SECTIONS;\nMain Data;\nLayout;\nItems;\n");
  std::string attributes = "SECTION;ATTRIBUTE;VALUE;\nMain Data;ENTRANCE;1,3,0,0;\n";
  // Adds twelve rows whose value is their own number, such as "Main Data;ATTRIBUTE5;5;".
  for (int n = 1; n < 13; ++n) attributes += "Main Data;ATTRIBUTE" + std::to_string(n) + ";" + std::to_string(n) + ";\n";
  auto attributeTable = vtest::TableOf(attributes);
  vtest::TempDir dir;
  RTCProject project(model.get());
  // Passes plain pointers. Both tables stay owned here and, being declared before project, are
  // destroyed after it.
  project.SetTables(sections.get(), attributeTable.get());
  bool ok = false;
  std::string path = dir / "dungeon.txt";
  vtest::CapturePrinted([&] { ok = project.ExportDungeon(path.c_str()); });
  ASSERT_TRUE(ok);

  auto back = std::make_unique<RTCDungeon>();
  ZFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), true));
  vtest::CapturePrinted([&] { EXPECT_TRUE(back->Load(&file, false)); });
  ASSERT_EQ(back->GetNumberOfMaps(), 14);
  // The same position 1, 3 that the Lua test expects in dsb_party_place(0, 1, 3, 2).
  EXPECT_EQ(back->GetStartX(), 1);
  EXPECT_EQ(back->GetStartY(), 3);
  int open = 0;
  int stairs = 0;
  int up = 0;
  for (int map = 0; map < 14; ++map) {
    // Width and height must match before any tile is compared, because the loops below read both
    // dungeons within the model's bounds.
    ASSERT_EQ(back->GetMapWidth(map), model->GetMapWidth(map)) << map;
    ASSERT_EQ(back->GetMapHeight(map), model->GetMapHeight(map)) << map;
    EXPECT_EQ(back->descriptors[map].offsetX, model->descriptors[map].offsetX) << map;
    EXPECT_EQ(back->descriptors[map].offsetY, model->descriptors[map].offsetY) << map;
    for (int y = 0; y < model->GetMapHeight(map); ++y) {
      for (int x = 0; x < model->GetMapWidth(map); ++x) {
        DM_TILE before = model->GetTile(x, y, map);
        DM_TILE after = back->GetTile(x, y, map);
        // Only wall or not wall is compared with the model, not the exact type or the lower bits.
        EXPECT_EQ((after >> 5) == DM_TILE_WALL, (before >> 5) == DM_TILE_WALL) << map << " " << x << "," << y;
        if ((after >> 5) != DM_TILE_WALL) ++open;
        if ((after >> 5) == DM_TILE_STAIRS) {
          ++stairs;
          if ((after & 0x04) != 0) ++up;
        }
      }
    }
  }
  // Higher than the 6032 walkable tiles of the Lua test, because everything but a wall counts
  // here, closed trick walls included.
  EXPECT_EQ(open, 6104);
  EXPECT_EQ(stairs, 58);
  // Exactly half of the 58 stairs carry the bit 0x04.
  EXPECT_EQ(up, 29);
}

}  // namespace
