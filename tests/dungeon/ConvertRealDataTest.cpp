/*
 * Converts a real first-game dungeon with ConvertFrom and holds the result to fixed sizes, counts,
 * bytes and a hash. The converted dungeon is saved, the saved bytes are examined, and they are
 * then loaded into a second dungeon whose tiles are compared with the source. Saving that second
 * dungeon must give the same bytes again, and saving the source must give back its input. The
 * working directory is changed to a scratch copy before the conversion, after the input has been
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "support/DungeonBuilder.h"
#include "support/MediaFiles.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

using namespace dm2test;

namespace {

// The category number that references to actuators carry; it is compared with ReferenceCategory,
// not with a tile or actuator type.
const int kActuator = 3;

// Actuators on WALL tiles by type, over every map's chains.
std::map<int, int> WallActuatorTypes(const Dungeon& d) {
  std::map<int, int> types;
  for (int m = 0; m < d.GetNumberOfMaps(); ++m) {
    for (int x = 0; x < d.GetMapWidth(m); ++x) {
      for (int y = 0; y < d.GetMapHeight(m); ++y) {
        // The tile type sits in the top three bits, so the shift drops the flag bits below it.
        if (d.GetTile(x, y, m) >> 5 != DM_TILE_WALL) continue;
        for (dm_Reference ref : d.GetTileObjects(m, x, y)) {
          if (Dungeon::ReferenceCategory(ref) != kActuator) continue;
          ++types[d.GetBaseTypeFromReference(ref)];
        }
      }
    }
  }
  return types;
}

// The first-game PC dungeon converted with the repository's vrk tables.
TEST(RealConversion, PcDungeonToDungeonMasterTwo) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string input =
      vtest::ReadWholeFile(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT"));
  ASSERT_EQ(input.size(), 33357u);
  vtest::TempDir dir;
  // The tables are copied before the directory change, so the conversion runs with a vrk folder
  // directly below its working directory.
  std::filesystem::copy(std::string(VORNAK_SOURCE_DIR) + "/vrk", dir / "vrk",
                        std::filesystem::copy_options::recursive);
  vtest::ScopedChdir here(dir.path());

  auto source = std::make_unique<MasterDungeon>();
  std::unique_ptr<ZFile> file = vtest::ZFileOf(input);
  ASSERT_TRUE(source->Load(file.get(), false));
  auto converted = std::make_unique<SkullkeepDungeon>();
  Outcome o = Capture([&] { return converted->ConvertFrom(source.get()); });
  ASSERT_TRUE(o.result);
  EXPECT_TRUE(Contains(o.out, "Converted Creature = 182"));
  EXPECT_TRUE(Contains(o.out, "Conversion: 71 item actuators kept (no activation row)"));

  bool ok = false;
  const std::string saved = SaveToBytes(*converted, false, &ok);
  ASSERT_TRUE(ok);
  // 96 bytes more than the 33357 that were read.
  EXPECT_EQ(saved.size(), 33453u);
  EXPECT_EQ(vtest::ToHex(saved.substr(saved.size() - 2)), "8B 7B");
  EXPECT_EQ(vtest::Sha256Hex(saved),
            "3cd0b9c2cae8af6364524e60019c243f0c47ad16b612cb166da61e1743ab2a4f");

  // Word reads little-endian. The sixteen category counts take bytes 12 to 43, which is why the
  // raw comparison after them starts at byte 44.
  EXPECT_EQ(Word(saved, 2), 12283);
  EXPECT_EQ(Word(saved, 10), 1679);
  const int counts[16] = {170, 179, 149, 684, 182, 107, 121, 35, 56, 12, 280, 0, 0, 0, 0, 0};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Word(saved, 12 + 2 * c), counts[c]) << "category " << c;
  EXPECT_EQ(vtest::ToHex(saved.substr(44, 16)), "00 00 80 01 00 00 00 00 40 94 0C 04 01 00 30 10");

  // Type to number of actuators, on wall tiles only, so the sum of 395 stays below the 684 records
  // of category 3.
  const std::map<int, int> types = {{0, 95}, {4, 71},  {10, 1},  {24, 153},
                                    {29, 4}, {32, 32}, {42, 15}, {126, 24}};
  EXPECT_EQ(WallActuatorTypes(*converted), types);
  const tDMObjectList& doors = converted->objectLists[0];
  ASSERT_EQ(doors.used, 170u);
  for (uint32_t i = 0; i < doors.used; ++i) {
    // Byte 2 follows the two-byte link to the next object; every door must have bit 6 set there.
    EXPECT_EQ(converted->GetItemPointer(0, static_cast<int>(i))[2] & 0x40, 0x40) << "door " << i;
  }
  int ornamentTexts = 0;
  for (uint32_t i = 0; i < converted->objectLists[2].used; ++i) {
    const uint8_t* t = converted->GetItemPointer(2, static_cast<int>(i));
    // The word after the link is put together low byte first, so a match holds E2 in byte 2 and 02
    // in byte 3.
    if ((t[2] | t[3] << 8) == 0x02E2) ++ornamentTexts;
  }
  EXPECT_EQ(ornamentTexts, 24);

  auto back = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*back, saved));
  ASSERT_EQ(back->GetNumberOfMaps(), 14);
  int tileBytes = 0;
  for (int m = 0; m < 14; ++m) {
    // The sizes are asserted first, because the tile loops take their bounds from the reloaded
    // dungeon alone.
    ASSERT_EQ(back->GetMapWidth(m), source->GetMapWidth(m));
    ASSERT_EQ(back->GetMapHeight(m), source->GetMapHeight(m));
    for (int x = 0; x < back->GetMapWidth(m); ++x) {
      for (int y = 0; y < back->GetMapHeight(m); ++y) {
        EXPECT_EQ(back->GetTile(x, y, m), source->GetTile(x, y, m)) << m << " " << x << " " << y;
        ++tileBytes;
      }
    }
  }
  // Proves that the loops really compared tiles: wrongly small maps would otherwise pass with few
  // comparisons.
  EXPECT_EQ(tileBytes, 12004);
  const std::vector<int> walls0 = {4, 33, 34, 6, 2, 59, 38, 46, 36, 43, 91, 92};
  ASSERT_EQ(back->extDescriptors[0].walls, walls0.size());
  for (size_t i = 0; i < walls0.size(); ++i) EXPECT_EQ(back->maps[0].wallOrnaments[i], walls0[i]);
  // The upper four bits hold the number of creature types, so 3 here covers the three entries read
  // next.
  ASSERT_EQ(back->descriptors[12].doorsCreatures >> 4, 3);
  EXPECT_EQ(back->maps[12].creatureTypes[0], 11);
  EXPECT_EQ(back->maps[12].creatureTypes[1], 22);
  EXPECT_EQ(back->maps[12].creatureTypes[2], 23);
  EXPECT_EQ(SaveToBytes(*back), saved);

  // The source is left as it was read.
  EXPECT_EQ(vtest::SaveDungeonBytes(*source), input);
}

}  // namespace
