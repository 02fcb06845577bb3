/*
 * Checks the objects of a dungeon: the 16-bit references that name them, the records behind those
 * references, the methods that make them and the chains that hold them on a tile. A reference
 * leads to a record in its category's list, and the record's first word links to the next object.
 * Making an object takes the next unused record; placing it also links it to the tile. Many tests
 * prepare records or counts by hand, then check that refused calls use no record and that damaged
 * chains still end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dungeon/Dungeon.h"

namespace {

// A plain dungeon with the 16 object lists a loader gives it.
class ListDungeon : public Dungeon {
 public:
  // The base class starts without record buffers, and then no object can be made or looked up.
  ListDungeon() { ResetObjectLists(); }
};

std::unique_ptr<ListDungeon> Fresh() {
  auto d = std::make_unique<ListDungeon>();
  d->PrepareMap(0, 8, 8);
  return d;
}

// Reads a 16-bit record field, low byte first.
uint16_t Word(const uint8_t* record, int at) {
  return static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
}

// Writes the field that Word reads; at offset 0 it sets a record's link to the next object.
void SetWord(uint8_t* record, int at, uint16_t value) {
  record[at] = value & 0xFF;
  record[at + 1] = value >> 8;
}

TEST(DungeonReferences, NullTest) {
  EXPECT_TRUE(Dungeon::IsNullReference(0xFFFE));
  EXPECT_TRUE(Dungeon::IsNullReference(0xFFFF));
  // An index of 1022 is null in any ordinary category, so 1021 is the last real record.
  EXPECT_TRUE(Dungeon::IsNullReference(Dungeon::MakeReference(0, 1022, 0)));
  // Category 15 at position 3 is null even with a small index; at position 0 the same record is
  // valid.
  EXPECT_TRUE(Dungeon::IsNullReference(Dungeon::MakeReference(15, 5, 3)));
  EXPECT_FALSE(Dungeon::IsNullReference(Dungeon::MakeReference(15, 5, 0)));
  EXPECT_FALSE(Dungeon::IsNullReference(Dungeon::MakeReference(0, 1021, 3)));
  EXPECT_EQ(Dungeon::GetNullReference(), 0xFFFE);
  EXPECT_EQ(Dungeon::GetErasedReference(), 0xFFFF);
  // Position in the top two bits, then four bits of category and ten of index: 0x8000 | 0x1000 | 7
  // = 0x9007.
  EXPECT_EQ(Dungeon::MakeReference(4, 7, 2), (2 << 14) | (4 << 10) | 7);
}

TEST(DungeonReferences, ItemPointersStayInsideTheLists) {
  auto d = Fresh();
  EXPECT_EQ(d->GetItemPointer(4, 1022), nullptr);
  EXPECT_EQ(d->GetItemPointer(16, 0), nullptr);
  EXPECT_EQ(d->GetItemPointer(-1, 0), nullptr);
  EXPECT_EQ(d->GetItemPointer(4, -1), nullptr);
  ASSERT_NE(d->GetItemPointer(4, 1021), nullptr);
  // The pointer is valid although no record is in use yet: the bound is the buffer's capacity, not
  // the used count.
  EXPECT_EQ(d->GetItemPointer(4, 1021), d->objectLists[4].records.data() + 1021 * 16);
  // Following a null reference gives the erased value 0xFFFF, not the null value 0xFFFE.
  EXPECT_EQ(d->GetNextReference(0xFFFE), 0xFFFF);
  // A plain dungeon has no buffers at all.
  auto plain = std::make_unique<Dungeon>();
  EXPECT_EQ(plain->GetItemPointer(0, 0), nullptr);
  EXPECT_EQ(plain->GetNextReference(Dungeon::MakeReference(0, 0, 0)), 0xFFFF);
  EXPECT_EQ(plain->CreateNewReference(0), 0xFFFE);
}

TEST(DungeonReferences, CreateNewReferenceStopsAt1022Records) {
  auto d = Fresh();
  // Setting the count directly saves making 1021 objects; the next record made takes the old count
  // as its index.
  d->objectLists[5].used = 1021;
  EXPECT_EQ(d->CreateNewReference(5), Dungeon::MakeReference(5, 1021, 0));
  EXPECT_EQ(d->objectLists[5].used, 1022u);
  EXPECT_EQ(d->CreateNewReference(5), 0xFFFE);
  EXPECT_EQ(d->objectLists[5].used, 1022u);
  // A maker passes on the refusal of a full list as a null reference.
  EXPECT_EQ(d->AddWeapon(1, false, false, false, false, 0), 0xFFFE);
  d->objectLists[2].used = 10;
  EXPECT_EQ(d->CreateNewReference(2), Dungeon::MakeReference(2, 10, 0));
  EXPECT_EQ(d->objectLists[2].used, 11u);
  EXPECT_EQ(d->CreateNewReference(16), 0xFFFE);
}

TEST(DungeonReferences, BaseTypes) {
  auto d = Fresh();
  struct Case {
    int category, byte, value, expected;
  };
  // Category, byte to set, its value, and the type expected from it. The extra high bits show what
  // is masked off: 0x85 gives 5 for category 5. Creatures use a signed byte, so 0xF0 reads as -16.
  // Categories 7 and 9 have no type and give 0 whatever the byte holds.
  const Case cases[] = {{3, 2, 0xFF, 0x7F}, {4, 4, 0xF0, -16}, {5, 2, 0x85, 5}, {6, 2, 0x09, 9},
                        {10, 2, 0x81, 1},   {8, 3, 0xE3, 3},   {7, 2, 0x33, 0}, {9, 2, 0x33, 0}};
  for (const Case& c : cases) {
    d->GetItemPointer(c.category, 0)[c.byte] = static_cast<uint8_t>(c.value);
    EXPECT_EQ(d->GetBaseTypeFromReference(Dungeon::MakeReference(c.category, 0, 1)), c.expected)
        << "category " << c.category;
  }
  EXPECT_EQ(d->GetBaseTypeFromReference(0xFFFE), 0);
}

TEST(DungeonMakers, DoorWritesOnlyItsBits) {
  auto d = Fresh();
  // The bits set beforehand must still be there after the maker has written its own.
  SetWord(d->GetItemPointer(0, 0), 2, 0xFE01);
  dm_Reference ref = d->AddDoor(true, false, true, false, 0x1B);
  EXPECT_EQ(ref, Dungeon::MakeReference(0, 0, 0));
  // Only four bits of the ornament fit, so 0x1B becomes 0xB in bits 1 to 4. The whole word comes
  // to 0xFED7.
  EXPECT_EQ(Word(d->GetItemPointer(0, 0), 2), 0xFE01 | (0xB << 1) | (1 << 6) | (1 << 7));
  EXPECT_EQ(d->objectLists[0].used, 1u);
}

TEST(DungeonMakers, CreatureFields) {
  auto d = Fresh();
  uint8_t* record = d->GetItemPointer(4, 0);
  // Bits 5 and 6 are clear here and all others but bit 7's neighbours included are kept.
  record[14] = 0x9F;
  dm_Reference ref = d->AddCreature(12, 0x1405, 0xE4, 5, 100, 200, 300, 400);
  ASSERT_EQ(ref, Dungeon::MakeReference(4, 0, 0));
  EXPECT_EQ(Word(record, 2), 0x1405);
  EXPECT_EQ(record[4], 12);
  EXPECT_EQ(record[5], 0xE4);
  EXPECT_EQ(Word(record, 6), 100);
  EXPECT_EQ(Word(record, 12), 400);
  EXPECT_EQ(record[14], 0x9F);  // (5 - 1) & 3 = 0 in bits 5-6, the rest kept
  // Number asked for, then the number stored. It is stored less one, so 3 becomes 2, and 0 stays 0
  // instead of wrapping to 3.
  const int numbers[][2] = {{0, 0}, {1, 0}, {3, 2}, {4, 3}};
  for (const auto& n : numbers) {
    ref = d->AddCreature(1, 0xFFFE, 0, n[0], 1, 1, 1, 1);
    EXPECT_EQ((d->GetItemPointer(4, Dungeon::ReferenceIndex(ref))[14] >> 5) & 3, n[1]);
  }
}

TEST(DungeonMakers, MakersThatCreateNothing) {
  auto d = Fresh();
  // These makers return null and take no record, so callers can't rely on them for an object.
  EXPECT_EQ(d->AddTeleporter(1, 2, 3, 0, true, 1, false), 0xFFFE);
  EXPECT_EQ(d->AddActuator(true, 1, 2, false, 3, true, true, 4, false, 5, 6, 7, 8), 0xFFFE);
  EXPECT_EQ(d->AddText(), 0xFFFE);
  EXPECT_EQ(d->AddScroll(), 0xFFFE);
  EXPECT_EQ(d->AddPotion(1, 2), 0xFFFE);
  EXPECT_EQ(d->AddContainer(1), 0xFFFE);
  EXPECT_EQ(d->AddMissile(), 0xFFFE);
  EXPECT_EQ(d->AddCloud(), 0xFFFE);
  for (const tDMObjectList& list : d->objectLists) EXPECT_EQ(list.used, 0u);
  // Clothing and miscellaneous items are made, and index 0 shows that nothing was used before
  // them.
  EXPECT_EQ(d->AddClothing(1, false, false, false), Dungeon::MakeReference(6, 0, 0));
  EXPECT_EQ(d->AddMisc(1, false, 0), Dungeon::MakeReference(10, 0, 0));
}

TEST(DungeonPlacing, TwoCreaturesOnATileAreChained) {
  auto d = Fresh();
  dm_Reference first = d->AddCreatureAt(3, 4, 0, 9, 0xFFFE, 0, 1, 10, 0, 0, 0);
  dm_Reference second = d->AddCreatureAt(3, 4, 0, 9, 0xFFFE, 0, 1, 20, 0, 0, 0);
  ASSERT_EQ(first, Dungeon::MakeReference(4, 0, 0));
  ASSERT_EQ(second, Dungeon::MakeReference(4, 1, 0));
  // The tile's entry, at x * 32 + y = 100, keeps the first object; the later one is linked behind
  // it.
  EXPECT_EQ(d->maps[0].firstObject[3 * 32 + 4], first);
  EXPECT_EQ(d->GetNextReference(first), second);
  EXPECT_EQ(d->GetNextReference(second), 0xFFFE);
  // Bit 0x10 of a tile says that objects lie on it.
  EXPECT_EQ(d->GetTile(3, 4, 0) & 0x10, 0x10);
  EXPECT_EQ(d->GetTileObjects(0, 3, 4), (std::vector<dm_Reference>{first, second}));
  // Placing a creature also enters its type in the map's list, once for both since they share type
  // 9.
  EXPECT_EQ(Dungeon::CreatureTypeCount(d->descriptors[0]), 1);
  EXPECT_EQ(d->maps[0].creatureTypes[0], 9);
  EXPECT_EQ(d->objectLists[4].used, 2u);
}

TEST(DungeonPlacing, MakersThatCreateNothingPlaceNothing) {
  auto d = Fresh();
  // The object bit starts clear, so a maker that marked the tile without placing anything would
  // turn 0x20 into 0x30.
  d->SetTile(0, 2, 2, 0x20, false);
  EXPECT_EQ(d->AddTeleporterAt(2, 2, 0, 1, 1, 0, 0, true, 0, false), 0xFFFE);
  EXPECT_EQ(d->AddPotionAt(2, 2, 0, 1, 1), 0xFFFE);
  EXPECT_EQ(d->AddContainerAt(2, 2, 0, 1), 0xFFFE);
  EXPECT_EQ(d->AddActuatorAt(2, 2, 0, true, 1, 2, false, 3, true, true, 4, false, 5, 6, 7, 8),
            0xFFFE);
  EXPECT_EQ(d->GetTile(2, 2, 0), 0x20);
  EXPECT_EQ(d->maps[0].firstObject[2 * 32 + 2], 0xFFFE);
}

TEST(DungeonPlacing, PlacesOutsideTheModelMakeNothing) {
  auto d = Fresh();
  // Each row is x, y, map, the order the placing methods take; the map has one level of validity
  // here, so 1 and -1 are both refused.
  const int places[][3] = {{32, 0, 0}, {0, 32, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& p : places) {
    EXPECT_EQ(d->AddDoorAt(p[0], p[1], p[2], false, false, false, false, 0), 0xFFFE);
    EXPECT_EQ(d->AddCreatureAt(p[0], p[1], p[2], 3, 0xFFFE, 0, 1, 1, 1, 1, 1), 0xFFFE);
    EXPECT_EQ(d->AddWeaponAt(p[0], p[1], p[2], 1, false, false, false, false, 0), 0xFFFE);
    EXPECT_EQ(d->AddClothingAt(p[0], p[1], p[2], 1, false, false, false), 0xFFFE);
    EXPECT_EQ(d->AddMiscAt(p[0], p[1], p[2], 1, false, 0), 0xFFFE);
  }
  for (const tDMObjectList& list : d->objectLists) EXPECT_EQ(list.used, 0u);
  // The place must be refused before the creature's type is entered in the map's list.
  EXPECT_EQ(Dungeon::CreatureTypeCount(d->descriptors[0]), 0);
  // Here the map comes first, so this is column 32 of map 0.
  EXPECT_FALSE(d->StackItemOnGround(0, 32, 0, Dungeon::MakeReference(5, 0, 0)));
  EXPECT_FALSE(d->StackItemOnGround(0, 0, 0, 0xFFFE));
}

TEST(DungeonPlacing, AFullListPlacesNothing) {
  auto d = Fresh();
  d->objectLists[0].used = 1022;
  EXPECT_EQ(d->AddDoorAt(1, 1, 0, false, false, false, false, 0), 0xFFFE);
  // With no record to be had, the tile must not get its object bit.
  EXPECT_EQ(d->GetTile(1, 1, 0), 0);
}

TEST(DungeonPlacing, ASelfLinkedChainStillTakesANewObject) {
  auto d = Fresh();
  dm_Reference looped = d->AddWeaponAt(1, 1, 0, 1, false, false, false, false, 0);
  ASSERT_EQ(looped, Dungeon::MakeReference(5, 0, 0));
  SetWord(d->GetItemPointer(5, 0), 0, looped);  // a corrupt chain: links to itself
  EXPECT_EQ(d->GetTileObjects(0, 1, 1).size(), 1u);
  // The new object is linked behind the last one found, which replaces the link from the record to
  // itself.
  dm_Reference added = d->AddWeaponAt(1, 1, 0, 2, false, false, false, false, 0);
  EXPECT_EQ(added, Dungeon::MakeReference(5, 1, 0));
  EXPECT_EQ(d->GetTileObjects(0, 1, 1), (std::vector<dm_Reference>{looped, added}));
  // Placing an object already lying there would cut the chain: refused.
  EXPECT_FALSE(d->StackItemOnGround(0, 1, 1, looped));
}

TEST(DungeonPlacing, ChainWalkStopsAtCyclesAndBadRecords) {
  auto d = Fresh();
  // The positions differ on purpose: the link back to record 0 carries 3 where this reference
  // carries 1. The walk must know a visited object by its record, as comparing whole references
  // would miss the loop.
  dm_Reference a = Dungeon::MakeReference(10, 0, 1);
  dm_Reference b = Dungeon::MakeReference(10, 1, 2);
  SetWord(d->GetItemPointer(10, 0), 0, b);
  SetWord(d->GetItemPointer(10, 1), 0, Dungeon::MakeReference(10, 0, 3));  // back to a
  EXPECT_EQ(d->GetChain(a), (std::vector<dm_Reference>{a, b}));
  // A category whose list has no buffer ends the walk.
  d->objectLists[11].records.clear();
  SetWord(d->GetItemPointer(10, 1), 0, Dungeon::MakeReference(11, 0, 0));
  EXPECT_EQ(d->GetChain(a), (std::vector<dm_Reference>{a, b}));
  // A callback that returns false ends the walk, and the object it was called for is still
  // counted.
  int seen = d->WalkChain(a, [](dm_Reference) { return false; });
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(d->GetChain(0xFFFE).empty());
}

}  // namespace
