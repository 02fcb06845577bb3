#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullkeepDungeon.h"
#include "eob/LoreDungeon.h"

using namespace dm2test;

namespace {

const int kActuator = 3;

// A Lands of Lore dungeon built with the model: two 4 x 4 floor maps. Map 0
// has the door ornaments {1, 2}, experience 7, a door at (1, 1) whose tile
// does not say that it carries objects, and a type-127 actuator with value
// 0x1F3 at (2, 2). Map 1 has creatures of types 3 and 5.
struct LoreFixture {
  std::unique_ptr<LoreDungeon> dungeon = std::make_unique<LoreDungeon>();
  dm_Reference door, ornament;
};

LoreFixture BuildLore() {
  LoreFixture f;
  LoreDungeon& d = *f.dungeon;
  for (int m = 0; m < 2; ++m) {
    d.PrepareMap(m, 4, 4);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) d.SetTileType(m, x, y, DM_TILE_FLOOR);
    }
  }
  d.descriptors[0].doorsCreatures = 0x02;
  d.maps[0].doorOrnaments[0] = 1;
  d.maps[0].doorOrnaments[1] = 2;
  d.descriptors[0].experience = 0x70;
  f.door = d.AddDoorAt(1, 1, 0, false, false, false, false, 0);
  d.maps[0].tiles[1 * 256 + 1] &= ~0x10;
  f.ornament = d.CreateNewReference(kActuator);
  uint8_t* r = d.GetItemPointer(kActuator, Dungeon::ReferenceIndex(f.ornament));
  r[2] = 127 | 0x80;  // value 0x1F3: bit 7 of byte 2 is its lowest bit
  r[3] = 0xF9;
  r[4] = 0x80;
  d.StackItemOnGround(0, 2, 2, f.ornament);
  d.AddCreatureAt(1, 1, 1, 3, Dungeon::kNullReference, 1, 1, 5, 0, 0, 0);
  d.AddCreatureAt(2, 1, 1, 5, Dungeon::kNullReference, 1, 1, 5, 0, 0, 0);
  return f;
}

TEST(LoreDungeon, ANewOneIsAnEmptyModelOfKindFive) {
  auto d = std::make_unique<LoreDungeon>();
  EXPECT_EQ(d->kind, 5u);
  EXPECT_EQ(d->GetNumberOfMaps(), 0);
  ASSERT_NE(d->faceBuffer, nullptr);  // 64 levels of faces, all zero
  EXPECT_EQ(d->faceBuffer[63 * Dungeon::kFaceLevelSize + 8 + 4 * 65536 + 65535], 0);
  EXPECT_EQ(d->header.groundObjects, 0);
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    EXPECT_EQ(d->objectLists[c].used, 0u);
    EXPECT_EQ(d->objectLists[c].capacity, 1022u);
  }
  EXPECT_NE(d->AddDoor(true, false, false, false, 0), Dungeon::kNullReference);
}

TEST(LoreConversion, RulesOfTheLandsOfLore) {
  LoreFixture f = BuildLore();
  auto converted = std::make_unique<SkullkeepDungeon>();
  Outcome o = Capture([&] { return converted->ConvertFrom(f.dungeon.get()); });
  ASSERT_TRUE(o.result);
  EXPECT_EQ(o.out, "Converted Creature = 2\n");
  EXPECT_EQ(o.err, "");

  // Door ornaments raised by 2.
  EXPECT_EQ(converted->maps[0].doorOrnaments[0], 3);
  EXPECT_EQ(converted->maps[0].doorOrnaments[1], 4);
  // The door's tile now says that it carries objects, and the door has its
  // button.
  EXPECT_EQ(converted->GetTile(1, 1, 0) & 0x10, 0x10);
  EXPECT_EQ(converted->GetItemPointer(0, Dungeon::ReferenceIndex(f.door))[2] & 0x40, 0x40);
  // The ornament actuator on a floor tile: type 126, value cut to 3, the
  // position of ornament 91 in map 0's list, and no text object.
  const uint8_t* r = converted->GetItemPointer(kActuator, Dungeon::ReferenceIndex(f.ornament));
  EXPECT_EQ(r[2] & 0x7F, 126);
  EXPECT_EQ((r[2] >> 7 | r[3] << 1), 3);
  EXPECT_EQ(r[4], 0x04);
  EXPECT_EQ(r[5] >> 4, 1);
  EXPECT_EQ(converted->objectLists[2].used, 0u);
  EXPECT_EQ(converted->GetTileObjects(0, 2, 2).size(), 1u);
  // Every creature is listed as type 9.
  EXPECT_EQ(converted->descriptors[1].doorsCreatures >> 4, 1);
  EXPECT_EQ(converted->extDescriptors[1].doorsCreatures >> 4, 1);
  EXPECT_EQ(converted->maps[1].creatureTypes[0], 9);
  // No experience level in the descriptors.
  EXPECT_EQ(converted->extDescriptors[0].experience, 0);
  EXPECT_EQ(converted->extDescriptors[1].experience, 0);
  EXPECT_EQ(converted->extDescriptors[0].byte14, 0x30);

  // The source's counts are its lists' used counts.
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    EXPECT_EQ(f.dungeon->header.objectCounts[c], f.dungeon->objectLists[c].used) << c;
  }
  EXPECT_EQ(f.dungeon->header.objectCounts[4], 2);
  EXPECT_EQ(f.dungeon->maps[0].doorOrnaments[0], 1);

  // The saved ground list holds one reference per tile carrying objects.
  bool ok = false;
  const std::string saved = SaveToBytes(*converted, false, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Word(saved, 10), 4);
  auto back = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*back, saved));
  EXPECT_EQ(back->GetChain(back->maps[0].firstObject[1 * 32 + 1]).size(), 1u);
}

TEST(LoreConversion, NullSourceGivesNothing) {
  auto converted = std::make_unique<SkullkeepDungeon>();
  EXPECT_FALSE(converted->ConvertFrom(static_cast<LoreDungeon*>(nullptr)));
  EXPECT_FALSE(converted->ConvertLoreModel(nullptr));
  EXPECT_EQ(converted->GetNumberOfMaps(), 0);
}

}  // namespace
