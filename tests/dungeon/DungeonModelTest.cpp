/*
 * Checks the in-memory dungeon model without any file: tiles, marks, faces, map creation,
 * flushing, ornament and creature lists, and the name and size tables. Each model test makes its
 * own dungeon, changes it through its methods or directly in its fields, then reads back both the
 * getters and the raw arrays. That fixes the storage layout as well as the behaviour. Much of it
 * concerns limits, where a refused call must leave the stored data alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dungeon/Dungeon.h"
#include "dungeon/DungeonNames.h"

namespace {

std::unique_ptr<Dungeon> Fresh() { return std::make_unique<Dungeon>(); }

TEST(DungeonModel, FreshDungeonHasOneFiveByFiveMap) {
  auto d = Fresh();
  EXPECT_EQ(d->GetNumberOfMaps(), 1);
  EXPECT_EQ(d->GetMapWidth(0), 5);
  EXPECT_EQ(d->GetMapHeight(0), 5);
  EXPECT_EQ(d->kind, 0u);
  EXPECT_EQ(d->littleEndian, 1);
  EXPECT_EQ(d->GetStartMap(), 0);
  // With no object on the tile, its entry holds the null reference, not zero, which would be a
  // real reference to record 0 of category 0.
  EXPECT_EQ(d->maps[0].firstObject[0], Dungeon::kNullReference);
  EXPECT_EQ(d->faceBuffer, nullptr);
  EXPECT_TRUE(d->markBuffer.empty());
  EXPECT_FALSE(d->Load(nullptr, false));
}

TEST(DungeonModel, GetTileReadsTheLastColumnAndRowButNotBeyond) {
  auto d = Fresh();
  // Mind the argument order: SetTile takes map, x, y, while GetTile takes x, y, map.
  ASSERT_TRUE(d->SetTile(0, 4, 0, 0x33, false));
  ASSERT_TRUE(d->SetTile(0, 0, 4, 0x44, false));
  EXPECT_EQ(d->GetTile(4, 0, 0), 0x33);
  EXPECT_EQ(d->GetTile(0, 4, 0), 0x44);
  // Columns lie 256 tiles apart whatever the map's width, so this is tile (5, 0).
  d->maps[0].tiles[5 * 256] = 0x55;  // beyond the width, inside the block
  EXPECT_EQ(d->GetTile(5, 0, 0), 0);
  EXPECT_EQ(d->GetTile(0, 5, 0), 0);
  EXPECT_EQ(d->GetTile(-1, 0, 0), 0);
  EXPECT_EQ(d->GetTile(0, 0, 1), 0);
  EXPECT_EQ(d->GetTile(0, 0, -1), 0);
}

struct RefusedTile {
  int map, x, y;
};

TEST(DungeonModel, SettersRefuseAMapOrCoordinateOutsideTheModel) {
  // A fresh dungeon has map 0 only, so map 1 is refused as well as -1. The coordinates tried are
  // -1 and 256, just outside the 256 by 256 block.
  const RefusedTile cases[] = {{1, 0, 0}, {-1, 0, 0}, {0, 256, 0}, {0, 0, 256}, {0, -1, 0}};
  for (const RefusedTile& c : cases) {
    auto d = Fresh();
    EXPECT_FALSE(d->SetTile(c.map, c.x, c.y, 0xE0, false)) << c.map << "," << c.x << "," << c.y;
    EXPECT_FALSE(d->SetTileType(c.map, c.x, c.y, DM_TILE_EXTERN));
    // Map 1's storage is searched too, although the map doesn't exist yet, to catch a refused
    // write that landed there.
    for (int m = 0; m < 2; ++m) {
      for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(d->maps[m].tiles[i], 0) << "map " << m;
    }
  }
}

TEST(DungeonModel, SetTileTypeKeepsTheLowBits) {
  auto d = Fresh();
  d->SetTile(0, 2, 3, 0x3F, false);
  EXPECT_TRUE(d->SetTileType(0, 2, 3, DM_TILE_DOOR));
  // 0x3F is type 1 with all five low bits set; type 4 over the same low bits gives 0x9F.
  EXPECT_EQ(d->GetTile(2, 3, 0), 0x9F);
}

TEST(DungeonModel, MarksAreKeptOffWallsAndRefusedOutsideTheCorner) {
  auto d = Fresh();
  // Marks cover only the 32 by 32 corner, so column 32 is already outside. Refused calls must not
  // create the buffer either.
  EXPECT_EQ(d->SetMarkOnTile(0, 32, 0, 7), 0);
  EXPECT_EQ(d->SetMarkOnTile(0, 0, -1, 7), 0);
  EXPECT_EQ(d->SetMarkOnTile(1, 0, 0, 7), 0);
  EXPECT_TRUE(d->markBuffer.empty());

  EXPECT_EQ(d->SetMarkOnTile(0, 1, 1, 7), 1);  // a wall: buffer made, mark kept off
  // One byte for each corner tile of 256 maps, made whole on the first accepted call: 262144
  // bytes.
  EXPECT_EQ(d->markBuffer.size(), 256u * 32 * 32);
  EXPECT_EQ(d->GetMarkOnTile(0, 1, 1), 0);
  // A trick wall is treated like a wall: the call succeeds but no mark is stored.
  d->SetTileType(0, 1, 2, DM_TILE_TRICKWALL);
  EXPECT_EQ(d->SetMarkOnTile(0, 1, 2, 7), 1);
  EXPECT_EQ(d->GetMarkOnTile(0, 1, 2), 0);
  d->SetTileType(0, 2, 1, DM_TILE_FLOOR);
  EXPECT_EQ(d->SetMarkOnTile(0, 2, 1, 7), 1);
  // Marks are laid out 32 to a column, so (2, 1) on map 0 is byte 65, unlike the tiles with their
  // 256.
  EXPECT_EQ(d->markBuffer[2 * 32 + 1], 7);
}

TEST(DungeonModel, FacesNeedABufferAValidMapAndFace) {
  auto d = Fresh();
  EXPECT_FALSE(d->SetFaceTile(0, 0, 0, 0, 9));
  EXPECT_EQ(d->GetFaceTile(0, 0, 0, 0), 0);

  std::vector<uint8_t> faces(static_cast<size_t>(Dungeon::kFaceLevels) * Dungeon::kFaceLevelSize);
  // The dungeon only borrows this buffer; the vector owns the memory.
  d->faceBuffer = faces.data();
  // With 64 more maps, map 64 exists, so its refusal below comes from the face levels ending at 63
  // and not from a missing map.
  for (int m = 1; m <= 64; ++m) ASSERT_EQ(d->CreateNewMap(32, 32), 1);
  ASSERT_EQ(d->GetNumberOfMaps(), 65);

  EXPECT_TRUE(d->SetFaceTile(63, 255, 255, 3, -2));
  EXPECT_EQ(d->GetFaceTile(63, 255, 255, 3), -2);
  // Each level has 8 bytes in front, then four face bytes per tile. Tile (255, 255) is number 255
  // * 256 + 255 = 65535, and -2 is stored as 0xFE.
  EXPECT_EQ(faces[63 * Dungeon::kFaceLevelSize + 8 + 4 * 65535 + 3], 0xFE);
  EXPECT_FALSE(d->SetFaceTile(64, 0, 0, 0, 1));
  EXPECT_FALSE(d->SetFaceTile(0, 0, 0, 4, 1));
  EXPECT_FALSE(d->SetFaceTile(0, 256, 0, 0, 1));
  EXPECT_EQ(d->SetExtendedTileType(2, 1, 2, 9), 0);
  EXPECT_EQ(d->GetExtendedTileType(2, 1, 2), 9);
  // The extended types follow the faces of all 65536 tiles, one byte each; tile (1, 2) is number
  // 258.
  EXPECT_EQ(faces[2 * Dungeon::kFaceLevelSize + 8 + 4 * 65536 + 258], 9);
  d->SetExtendedTileType(64, 0, 0, 9);
  EXPECT_EQ(d->GetExtendedTileType(64, 0, 0), 0);
  // The vector is destroyed before the dungeon, which must not keep a pointer into it.
  d->faceBuffer = nullptr;
}

TEST(DungeonModel, PrepareMapGrowsTheCountButNeverToAWrap) {
  auto d = Fresh();
  EXPECT_EQ(d->PrepareMap(3, 10, 20), 1);
  // Preparing map 3 raises the count to 4, so maps 1 and 2 now count too.
  EXPECT_EQ(d->GetNumberOfMaps(), 4);
  EXPECT_EQ(d->GetMapWidth(3), 10);
  EXPECT_EQ(d->GetMapHeight(3), 20);
  // The layout word holds the width less one in bits 6 to 10: 10 is stored as 9.
  EXPECT_EQ((d->extDescriptors[3].layout >> 6) & 31, 9);
  EXPECT_EQ(d->PrepareMap(1, 32, 32), 1);
  EXPECT_EQ(d->GetNumberOfMaps(), 4);
  EXPECT_EQ(d->CreateNewMap(2, 3), 1);
  EXPECT_EQ(d->GetNumberOfMaps(), 5);
  EXPECT_EQ(d->PrepareMap(-1, 5, 5), 0);

  d->header.numberOfMaps = 255;
  // Map 255 would need a count of 256, so it is refused and 254 is the last usable index.
  EXPECT_EQ(d->PrepareMap(255, 32, 32), 0);
  EXPECT_EQ(d->CreateNewMap(32, 32), 0);
  EXPECT_EQ(d->GetNumberOfMaps(), 255);
  EXPECT_EQ(d->PrepareMap(254, 32, 32), 1);
}

TEST(DungeonModel, FullFlushResetsTheDescriptor) {
  auto d = Fresh();
  d->SetTile(0, 1, 1, 0x30, false);
  // Object entries are 32 to a column, so 33 is tile (1, 1), the same tile as byte 257 of the tile
  // block.
  d->maps[0].firstObject[33] = 5;
  d->AddMapWallGraphics(0, 4);
  d->AddMapCreature(0, 9);
  d->descriptors[0].experience = 0x53;
  d->descriptors[0].layout |= 0x0007;

  // A plain flush empties the tiles and object entries but keeps the ornament lists.
  EXPECT_EQ(d->FlushMap(0, false), 1);
  EXPECT_EQ(d->maps[0].tiles[257], 0);
  EXPECT_EQ(d->maps[0].firstObject[33], Dungeon::kNullReference);
  EXPECT_EQ(d->maps[0].wallOrnaments[0], 4);

  EXPECT_EQ(d->FlushMap(0, true), 1);
  EXPECT_EQ(d->maps[0].wallOrnaments[0], 0);
  EXPECT_EQ(d->maps[0].creatureTypes[0], 0);
  EXPECT_EQ(d->descriptors[0].walls, 0);
  EXPECT_EQ(d->descriptors[0].doorsCreatures, 0);
  // Only the upper four bits of 0x53 are cleared.
  EXPECT_EQ(d->descriptors[0].experience, 0x03);
  EXPECT_EQ(d->descriptors[0].doorTypes, 0x10);
  EXPECT_EQ(d->extDescriptors[0].doorsCreatures, 0);
  // The full flush sets the size to 32 by 32, not back to the 5 by 5 of a fresh map; the level in
  // the low layout bits survives.
  EXPECT_EQ(d->GetMapWidth(0), 32);
  EXPECT_EQ(d->GetMapHeight(0), 32);
  EXPECT_EQ(d->GetMapLevel(0), 7);
}

TEST(DungeonModel, WallListStopsAtFifteen) {
  auto d = Fresh();
  // Adds 100 to 115. The fifteenth, 114, takes the last slot and 115 is dropped, with both
  // descriptors keeping the same count.
  for (int i = 0; i < 16; ++i) d->AddMapWallGraphics(0, 100 + i);
  EXPECT_EQ(d->descriptors[0].walls, 15);
  EXPECT_EQ(d->extDescriptors[0].walls, 15);
  EXPECT_EQ(d->maps[0].wallOrnaments[14], 114);
  EXPECT_EQ(d->maps[0].wallOrnaments[15], 0);
}

TEST(DungeonModel, WallIndexDependsOnTheKind) {
  auto d = Fresh();
  d->AddMapWallGraphics(0, 7);
  d->AddMapWallGraphics(0, 8);
  d->AddMapWallGraphics(0, 8);
  EXPECT_EQ(d->GetMapWallIndex(0, 8), 0);  // kind 0
  d->kind = Dungeon::KIND_MASTER;
  // Positions count from 1 and the first match wins: in 7, 8, 8 the answer for 8 is 2. Zero means
  // not found.
  EXPECT_EQ(d->GetMapWallIndex(0, 8), 2);
  EXPECT_EQ(d->GetMapWallIndex(0, 9), 0);
  for (uint32_t k : {5u, 7u}) {
    d->kind = k;
    EXPECT_EQ(d->GetMapWallIndex(0, 7), 0);
  }
  // Dungeon Master II keeps a whole count byte; the search stays in the list.
  d->kind = Dungeon::KIND_SKULLKEEP;
  d->extDescriptors[0].walls = 200;
  // A search that followed the count of 200 past the wall list could run into this 99.
  d->maps[0].floorOrnaments[0] = 99;
  EXPECT_EQ(d->GetMapWallIndex(0, 99), 0);
  EXPECT_EQ(d->GetMapWallIndex(0, 7), 1);
}

TEST(DungeonModel, CreatureListKeepsEachTypeOnce) {
  auto d = Fresh();
  EXPECT_EQ(d->AddMapCreature(0, 9), 1);
  EXPECT_EQ(d->AddMapCreature(0, 9), 1);
  EXPECT_EQ(Dungeon::CreatureTypeCount(d->descriptors[0]), 1);
  // Fourteen of the twenty new types fit beside the 9. The count lives in the upper four bits of a
  // byte, which can't hold more than 15.
  for (int t = 0; t < 20; ++t) d->AddMapCreature(0, 20 + t);
  EXPECT_EQ(Dungeon::CreatureTypeCount(d->descriptors[0]), 15);
  EXPECT_EQ(d->extDescriptors[0].doorsCreatures >> 4, 15);
  EXPECT_EQ(d->maps[0].creatureTypes[15], 0);
}

TEST(DungeonModel, FarDimensions) {
  auto d = Fresh();
  d->header.numberOfMaps = 0;
  EXPECT_EQ(d->GetMaxFarDimensionX(), 1);
  d->PrepareMap(0, 32, 10);
  EXPECT_EQ(d->GetMaxFarDimensionX(), 32);
  d->PrepareMap(1, 4, 4);
  d->descriptors[1].offsetX = 40;
  d->descriptors[1].offsetY = 8;
  // The far edge is offset plus width, at its largest over the maps: 40 + 4 = 44 beats 32.
  // Likewise 8 + 4 = 12 beats 10 for the height.
  EXPECT_EQ(d->GetMaxFarDimensionX(), 44);
  EXPECT_EQ(d->GetMaxFarDimensionY(), 12);
}

TEST(DungeonNames, TablesKeepTheirNumbering) {
  EXPECT_STREQ(____category[7], "POTION");
  EXPECT_STREQ(____category[8], "SCROLL");
  // The two tables name categories 7 and 8 the other way round, so they can't stand in for each
  // other.
  EXPECT_STREQ(VRKX_Strings_sDatabases[7], "Scroll");
  EXPECT_STREQ(VRKX_Strings_sDatabases[8], "Potion");
  EXPECT_STREQ(VRKX_Strings_sDatabases[15], "Cloud");
  EXPECT_STREQ(____tilename[7], "EXTERN");
  EXPECT_STREQ(____tilename[0], "WALL");
  // Bytes per record for each category; an object's record is found at its index times this size.
  const uint32_t sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 2, 2, 2, 8, 4};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Get_DMS_ItemRawSize()[c], sizes[c]);
}

}  // namespace
