/*
 * Tests the conversion of a first-game dungeon, held in a MasterDungeon, into a SkullkeepDungeon.
 * BuildFixture assembles a three-map dungeon, lets a test edit it, saves it and reads it back, so
 * the converter works on a dungeon as the loader leaves it. The Conversion class then runs
 * ConvertFrom with a small activation list under vrk/, and the tests look up the converted records
 * by the references noted while building. That works because the conversion keeps each record's
 * place in its list. Further tests cover a missing or oversized list, chains that loop or join,
 * and a full text list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "support/DungeonBuilder.h"
#include "support/TempDir.h"

using namespace dm2test;

namespace {

// Object categories, which also serve as indexes into objectLists.
const int kActuator = 3;
const int kText = 2;

// The activation list of the tests: row 5 is a second-game potion, 3.
const char* const kActivationList =
    "INDEX;CATEGORY\n0;Weapon\n1;Clothing\n2;Misc\n3;Scroll\n4;Creatures\n3;Potion\n";

// A new actuator record with bytes 2-5 as given, placed on a tile under the
// cell; the reference carries the cell.
dm_Reference PlaceActuator(Dungeon& d, int map, int x, int y, uint8_t byte2, uint8_t byte3,
                           uint8_t byte4 = 0, uint8_t byte5 = 0, int cell = 0) {
  dm_Reference ref = d.CreateNewReference(kActuator);
  // Bytes 0-1 of the record are left alone: they hold the link to the next object on the tile.
  uint8_t* r = d.GetItemPointer(kActuator, Dungeon::ReferenceIndex(ref));
  r[2] = byte2;
  r[3] = byte3;
  r[4] = byte4;
  r[5] = byte5;
  // The top two bits of a reference are the cell, so cell 2 sets 0x8000. This has to be done
  // before stacking, since the reference passed there is the one the tile's chain will hold.
  ref = static_cast<dm_Reference>((ref & 0x3FFF) | (cell << 14));
  d.StackItemOnGround(map, x, y, ref);
  return ref;
}

uint16_t WordAt(const uint8_t* r, int at) { return static_cast<uint16_t>(r[at] | r[at + 1] << 8); }

// Bytes 2-3 of an actuator with a type and a 9-bit value.
uint8_t Byte2(int type, int value) {
  // Bytes 2-3 form a little-endian word with the type in bits 0-6 and the value in bits 7-15, so
  // the value's lowest bit lands in byte 2. Type 4 with value 5 gives 0x84 and 0x02.
  return static_cast<uint8_t>((type & 0x7F) | (value & 1) << 7);
}
uint8_t Byte3(int value) { return static_cast<uint8_t>((value & 0x1FF) >> 1); }

// First-game wall actuator types and what the second game makes of them.
struct WallTypeCase {
  int from;
  int to;
};
// Types 4 and 127 are left out: they need the activation list or a new text record and have tests
// of their own.
const WallTypeCase kWallTypes[] = {{0, 0},   {1, 24},  {2, 42},   {3, 0},   {5, 32}, {6, 29},
                                   {7, 7},   {8, 0},   {9, 0},    {10, 10}, {11, 0}, {12, 0},
                                   {13, 0},  {14, 14}, {15, 14},  {16, 0},  {17, 0}, {18, 18},
                                   {19, 19}, {64, 64}, {126, 126}};

// The fixture, built with the model and written by the first game's writer:
// - map 0 (8 x 8) with one wall ornament (7), a door, and on its first
//   column of walls actuators of type 1 (bit 7 set), type 4 with values 5
//   and 200; a type 1 actuator on a floor tile;
// - map 1 (16 x 16), creature list {3}, experience 5, with creatures of types
//   7, 7 and 12 and a row of wall actuators, one per kWallTypes entry;
// - map 2 (5 x 5) with a door and a type-127 actuator in cell 2, followed on
//   its tile by a weapon.
struct Fixture {
  std::unique_ptr<MasterDungeon> dungeon;
  std::string bytes;  // as the first game's writer wrote it
  // References from the building stage. They stay usable after saving, loading and converting, as
  // the records keep their indexes.
  dm_Reference wallSwitch, floorSwitch, itemRow5, itemNoRow, ornament, weapon;
  std::vector<dm_Reference> wallTypes;
};

// Gives null when the bytes don't load, which is why each test checks the fixture's dungeon before
// it converts.
std::unique_ptr<MasterDungeon> ReadBack(const std::string& bytes) {
  auto d = std::make_unique<MasterDungeon>();
  std::unique_ptr<ZFile> file = vtest::ZFileOf(bytes);
  if (!d->Load(file.get(), false)) return nullptr;
  return d;
}

// Makes the maps, all floor inside walls on the x = 0 column and y = 0 row.
void MakeMaps(Dungeon& d, const std::vector<int>& sides) {
  for (size_t m = 0; m < sides.size(); ++m) {
    const int side = sides[m];
    d.PrepareMap(static_cast<int>(m), side, side);
    for (int x = 0; x < side; ++x) {
      for (int y = 0; y < side; ++y) {
        d.SetTileType(static_cast<int>(m), x, y, x == 0 || y == 0 ? DM_TILE_WALL : DM_TILE_FLOOR);
      }
    }
  }
}

// The optional edit runs last, on the finished dungeon but before it is saved, so its changes pass
// through the writer and the reader too.
Fixture BuildFixture(const std::function<void(MasterDungeon&)>& edit = nullptr) {
  Fixture f;
  auto d = std::make_unique<MasterDungeon>();
  MakeMaps(*d, {8, 16, 5});
  d->AddMapWallGraphics(0, 7);
  // The low nibble counts the fixed ornaments, one so far, and the high nibble the random ones.
  // Conversion turns this into three fixed ornaments: 7, 91 and 92.
  d->descriptors[0].walls |= 0x20;  // 2 random wall ornaments
  // The low nibble is filled here and in map 1 so that a test can see it cleared: 0x3A must become
  // 0x30, and 0x5A must become 0x50.
  d->descriptors[0].experience = 0x3A;
  d->descriptors[0].doorTypes = 0x21;
  d->descriptors[1].experience = 0x5A;
  // Type 3 is in the list but no such creature is placed, so a converted list that still holds it
  // was not rebuilt from the creatures.
  d->AddMapCreature(1, 3);

  f.wallSwitch = PlaceActuator(*d, 0, 0, 1, 0x81, 0x00);
  f.floorSwitch = PlaceActuator(*d, 0, 2, 2, 0x81, 0x00);
  f.itemRow5 = PlaceActuator(*d, 0, 0, 2, Byte2(4, 5), Byte3(5));
  // Byte 4 is not zero, so that the test can tell an untouched record from one that was rewritten.
  f.itemNoRow = PlaceActuator(*d, 0, 0, 3, Byte2(4, 200), Byte3(200), 0x20);
  d->SetTileType(0, 5, 5, DM_TILE_DOOR);
  d->AddDoorAt(5, 5, 0, false, true, false, false, 1);

  for (int i = 0; i < static_cast<int>(sizeof(kWallTypes) / sizeof(kWallTypes[0])); ++i) {
    // The first seven entries go along the top wall at x = 1 to 7, the others down the left wall
    // from y = 1. With 21 entries the last is at y = 14; the 16 x 16 map has room for one more.
    const int x = i < 7 ? i + 1 : 0;
    const int y = i < 7 ? 0 : i - 6;
    // 0x1F3 has its lowest and its highest bit set, so losing either end of the 9-bit value while
    // the type is replaced would be noticed.
    f.wallTypes.push_back(
        PlaceActuator(*d, 1, x, y, Byte2(kWallTypes[i].from, 0x1F3), Byte3(0x1F3), 0x11, 0x22));
  }
  // Two creatures of type 7 check that a type is listed once, however many creatures have it.
  d->AddCreatureAt(2, 2, 1, 7, Dungeon::kNullReference, 1, 1, 10, 0, 0, 0);
  d->AddCreatureAt(3, 3, 1, 7, Dungeon::kNullReference, 1, 1, 10, 0, 0, 0);
  d->AddCreatureAt(4, 4, 1, 12, Dungeon::kNullReference, 1, 1, 10, 0, 0, 0);

  f.ornament = PlaceActuator(*d, 2, 0, 4, Byte2(127, 0x105), Byte3(0x105), 0x80, 0x05, 2);
  // Placed after the actuator so that it follows it in the chain; the new text record has to go
  // between the two.
  f.weapon = d->AddWeaponAt(0, 4, 2, 3, false, false, false, false, 0);
  d->SetTileType(2, 2, 2, DM_TILE_DOOR);
  d->AddDoorAt(2, 2, 2, false, false, false, false, 0);
  // The count in the header is set by hand and must match the number of words in the vector.
  d->header.textWords = 2;
  d->textWords = {0x1111, 0x2222};
  if (edit) edit(*d);

  f.bytes = vtest::SaveDungeonBytes(*d);
  f.dungeon = ReadBack(f.bytes);
  return f;
}

class Conversion : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "vrk");
    vtest::WriteWholeFile(dir / "vrk/DM_ActivationList.csv", kActivationList);
  }
  // The captured output is part of what is tested: the summary lines in out and the error lines in
  // err.
  Outcome Convert(MasterDungeon* source) {
    return Capture([&] { return converted->ConvertFrom(source); });
  }
  const uint8_t* Record(int category, dm_Reference ref) {
    return converted->GetItemPointer(category, Dungeon::ReferenceIndex(ref));
  }
  // here is built from dir.path(), so dir must come first. Destruction runs in reverse and ends
  // the use of the directory before the directory itself goes.
  vtest::TempDir dir;
  vtest::ScopedChdir here{dir.path()};
  // Held by pointer so that a test can put a fresh target in its place.
  std::unique_ptr<SkullkeepDungeon> converted = std::make_unique<SkullkeepDungeon>();
};

TEST_F(Conversion, WallActuators) {
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  Outcome o = Convert(f.dungeon.get());
  ASSERT_TRUE(o.result);

  // Type 1 becomes 24, or 0x18, and bit 7, which belongs to the value, stays: 0x81 turns into
  // 0x98. The same bytes on a floor tile are not changed.
  EXPECT_EQ(Record(kActuator, f.wallSwitch)[2], 0x98);
  EXPECT_EQ(Record(kActuator, f.floorSwitch)[2], 0x81);

  const uint8_t* item = Record(kActuator, f.itemRow5);
  EXPECT_EQ(item[2] & 0x7F, 3);
  // Value 5 selects row 5, which reads "3;Potion". A potion's index is raised by 384, giving 387.
  EXPECT_EQ(WordAt(item, 2) >> 7, 387);
  EXPECT_EQ(item[4] & 0x04, 0x04);
  const uint8_t* kept = Record(kActuator, f.itemNoRow);
  EXPECT_EQ(kept[2], Byte2(4, 200));
  EXPECT_EQ(kept[3], Byte3(200));
  EXPECT_EQ(kept[4], 0x20);
  EXPECT_TRUE(Contains(o.out, "Conversion: 1 item actuators kept (no activation row)"));

  for (size_t i = 0; i < f.wallTypes.size(); ++i) {
    const uint8_t* r = Record(kActuator, f.wallTypes[i]);
    EXPECT_EQ(r[2] & 0x7F, kWallTypes[i].to) << "first-game type " << kWallTypes[i].from;
    EXPECT_EQ(WordAt(r, 2) >> 7, 0x1F3) << "first-game type " << kWallTypes[i].from;
    EXPECT_EQ(r[4], 0x11);
    EXPECT_EQ(r[5], 0x22);
  }
}

TEST_F(Conversion, OrnamentActuatorGetsItsText) {
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  // Taken before the conversion: the new text record is appended, so its index equals the old
  // count.
  const uint32_t texts = f.dungeon->objectLists[kText].used;
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  const uint8_t* r = Record(kActuator, f.ornament);
  EXPECT_EQ(r[2] & 0x7F, 126);
  EXPECT_EQ(WordAt(r, 2) >> 7, 0x105);
  // Ornament positions count from 1 here. The low nibble of byte 5 keeps its old 5, while in byte
  // 4 bit 7 is cleared and bit 2 is set.
  EXPECT_EQ(r[5] >> 4, 2);  // 91 is the second ornament of map 0
  EXPECT_EQ(r[5] & 0x0F, 0x05);
  EXPECT_EQ(r[4] & 0x84, 0x04);

  EXPECT_EQ(converted->objectLists[kText].used, texts + 1);
  // The link now runs from the actuator to the text and from there to the weapon. The text takes
  // over the actuator's cell, 2.
  const dm_Reference text = WordAt(r, 0);
  EXPECT_EQ(Dungeon::ReferenceCategory(text), kText);
  EXPECT_EQ(Dungeon::ReferenceIndex(text), static_cast<int>(texts));
  EXPECT_EQ(Dungeon::ReferenceCell(text), 2);
  const uint8_t* t = Record(kText, text);
  EXPECT_EQ(WordAt(t, 2), 0x02E2);
  EXPECT_EQ(WordAt(t, 0), f.weapon);
  std::vector<dm_Reference> chain = converted->GetTileObjects(2, 0, 4);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0], f.ornament);
  EXPECT_EQ(chain[1], text);
  EXPECT_EQ(chain[2], f.weapon);
}

TEST_F(Conversion, CreaturesDoorsAndDescriptors) {
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  Outcome o = Convert(f.dungeon.get());
  ASSERT_TRUE(o.result);
  // The count closes the output, but for the note on item actuators kept.
  const std::string printed = "Converted Creature = 3\n";
  const size_t at = o.out.find(printed);
  ASSERT_NE(at, std::string::npos) << o.out;
  const std::string after = o.out.substr(at + printed.size());
  EXPECT_TRUE(after.empty() || after.rfind("Conversion: ", 0) == 0) << o.out;

  const tDMMapBlock& map1 = converted->maps[1];
  // The three creatures of types 7, 7 and 12 leave two list entries, and the count in the high
  // nibble is 2. Map 2 has no creatures and gets 0.
  EXPECT_EQ(map1.creatureTypes[0], 7);
  EXPECT_EQ(map1.creatureTypes[1], 12);
  EXPECT_EQ(converted->descriptors[1].doorsCreatures >> 4, 2);
  EXPECT_EQ(converted->extDescriptors[1].doorsCreatures >> 4, 2);
  EXPECT_EQ(converted->descriptors[2].doorsCreatures >> 4, 0);

  const tDMMapBlock& map0 = converted->maps[0];
  EXPECT_EQ(converted->extDescriptors[0].walls, 3);
  EXPECT_EQ(Dungeon::WallOrnamentCount(converted->descriptors[0]), 3);
  EXPECT_EQ(map0.wallOrnaments[0], 7);
  EXPECT_EQ(map0.wallOrnaments[1], 91);
  EXPECT_EQ(map0.wallOrnaments[2], 92);

  const tDMObjectList& doors = converted->objectLists[0];
  ASSERT_EQ(doors.used, 2u);
  for (uint32_t i = 0; i < doors.used; ++i) {
    // Bit 0x40 must be set on each of the two doors, one on map 0 and one on map 2, whatever flags
    // they were built with.
    EXPECT_EQ(converted->GetItemPointer(0, static_cast<int>(i))[2] & 0x40, 0x40) << i;
  }

  // Read as raw bytes, which also checks where the fields lie in the descriptor.
  const uint8_t* ext1 = reinterpret_cast<const uint8_t*>(&converted->extDescriptors[1]);
  EXPECT_EQ(ext1[2], 0x80);
  EXPECT_EQ(ext1[3], 0x01);
  EXPECT_EQ(ext1[13], 0x50);
  EXPECT_EQ(ext1[14], 0x30);
  const tDMMapDescriptor& ext0 = converted->extDescriptors[0];
  EXPECT_EQ(ext0.experience, 0x30);
  EXPECT_EQ(ext0.doorTypes, 0x21);
  // Bits 4 and 5 of the layout word are cleared; the others are copied.
  EXPECT_EQ(ext0.layout, f.dungeon->descriptors[0].layout & 0xFFCF);
}

TEST_F(Conversion, SourceIsUnchanged) {
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  EXPECT_FALSE(converted->ConvertFrom(static_cast<MasterDungeon*>(nullptr)));
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  // Saving the source again must give the bytes it was loaded from, so a record changed in the
  // source by mistake would show here.
  EXPECT_EQ(vtest::SaveDungeonBytes(*f.dungeon), f.bytes);
}

TEST_F(Conversion, SavedDungeonReadsBack) {
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  bool ok = false;
  const std::string saved = SaveToBytes(*converted, false, &ok);
  ASSERT_TRUE(ok);
  auto back = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*back, saved));
  ASSERT_EQ(back->GetNumberOfMaps(), 3);
  for (int m = 0; m < 3; ++m) {
    ASSERT_EQ(back->GetMapWidth(m), f.dungeon->GetMapWidth(m));
    ASSERT_EQ(back->GetMapHeight(m), f.dungeon->GetMapHeight(m));
    for (int x = 0; x < back->GetMapWidth(m); ++x) {
      for (int y = 0; y < back->GetMapHeight(m); ++y) {
        EXPECT_EQ(back->GetTile(x, y, m), f.dungeon->GetTile(x, y, m)) << m << " " << x << " " << y;
      }
    }
  }
  // Writing the dungeon that was read back gives the same bytes, so nothing was lost or reordered
  // on the way.
  EXPECT_EQ(SaveToBytes(*back), saved);
  // firstObject is indexed by x * 32 + y, so this is tile (0, 4) with its actuator, new text and
  // weapon.
  EXPECT_EQ(back->GetChain(back->maps[2].firstObject[0 * 32 + 4]).size(), 3u);
}

// An item actuator needs the activation list: one that can't be read, or is
// over a table's bound, fails the conversion with one line naming it.
TEST_F(Conversion, ActivationListThatCantBeRead) {
  struct Case {
    const char* name;
    uint64_t size;  // 0: no file
    std::string error;
  };
  const Case cases[] = {
      {"missing", 0, "ERROR:Can't open file vrk/DM_ActivationList.csv\n"},
      {"64 MiB", 64u << 20,
       "ERROR:Table vrk/DM_ActivationList.csv is 67108864 bytes, more than a table is read from (at most 1048576): "
       "not read\n"},
  };
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and the case before may have left a list behind, so it is removed first.
    std::filesystem::remove(dir / "vrk/DM_ActivationList.csv");
    if (c.size != 0) {
      vtest::WriteWholeFile(dir / "vrk/DM_ActivationList.csv", kActivationList);
      // The file still starts with a good table, so the refusal has to come from its size and not
      // from its contents.
      std::filesystem::resize_file(dir / "vrk/DM_ActivationList.csv", c.size);
    }
    converted = std::make_unique<SkullkeepDungeon>();
    Outcome o = Convert(f.dungeon.get());
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.err, c.error);
    EXPECT_FALSE(Contains(o.out, "Converted Creature"));
  }
}

// A dungeon without an item actuator converts without the list.
TEST_F(Conversion, NoItemActuatorNeedsNoActivationList) {
  std::filesystem::remove_all(dir / "vrk");
  Fixture f = BuildFixture([](MasterDungeon& d) {
    tDMObjectList& actuators = d.objectLists[kActuator];
    for (uint32_t i = 0; i < actuators.used; ++i) {
      uint8_t* r = &actuators.records[static_cast<size_t>(i) * actuators.recordSize];
      // Turns item actuators into type 0 but keeps bit 7, the lowest bit of the value. Going
      // through the record list reaches both of them without following any tile chain.
      if ((r[2] & 0x7F) == 4) r[2] = static_cast<uint8_t>(r[2] & 0x80);
    }
  });
  ASSERT_NE(f.dungeon, nullptr);
  Outcome o = Convert(f.dungeon.get());
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(Contains(o.out, "Converted Creature = 3"));
}

TEST_F(Conversion, ActivationRowsWithoutCells) {
  // Row 0 lacks its CATEGORY cell, row 1 names an unknown class (base 0), row
  // 2 holds a number past 9 bits.
  vtest::WriteWholeFile(dir / "vrk/DM_ActivationList.csv",
                        "INDEX;CATEGORY\n4\n17;Shield\n600;Scroll\n");
  dm_Reference refs[4];
  Fixture f = BuildFixture([&](MasterDungeon& d) {
    // Values 0 to 3 select rows 0 to 3 of the list above. The four actuators stand on the left
    // wall of map 0 from y = 4 to 7, the last row of that map.
    for (int v = 0; v < 4; ++v) refs[v] = PlaceActuator(d, 0, 0, 4 + v, Byte2(4, v), Byte3(v));
  });
  ASSERT_NE(f.dungeon, nullptr);
  Outcome o = Convert(f.dungeon.get());
  ASSERT_TRUE(o.result);
  // Kept: value 0 (no CATEGORY cell), value 3 (no row), and the fixture's
  // values 5 and 200.
  EXPECT_TRUE(Contains(o.out, "Conversion: 4 item actuators kept (no activation row)"));
  EXPECT_EQ(Record(kActuator, refs[0])[2], Byte2(4, 0));
  EXPECT_EQ(WordAt(Record(kActuator, refs[1]), 2) >> 7, 17);
  EXPECT_EQ(Record(kActuator, refs[1])[2] & 0x7F, 3);
  // A scroll's index is raised by 508: 508 + 600 = 1108, and the 9 bits that fit leave 84.
  EXPECT_EQ(WordAt(Record(kActuator, refs[2]), 2) >> 7, (508 + 600) & 0x1FF);
  EXPECT_EQ(Record(kActuator, refs[3])[2], Byte2(4, 3));
}

TEST_F(Conversion, SelfLinkedActuatorConvertsOnce) {
  dm_Reference self = 0;
  Fixture f = BuildFixture([&](MasterDungeon& d) {
    self = PlaceActuator(d, 0, 0, 5, Byte2(4, 5), Byte3(5));
    uint8_t* r = d.GetItemPointer(kActuator, Dungeon::ReferenceIndex(self));
    // The record now names itself as the next object, so a walk that doesn't remember where it has
    // been would never end.
    r[0] = static_cast<uint8_t>(self & 0xFF);
    r[1] = static_cast<uint8_t>(self >> 8);
  });
  ASSERT_NE(f.dungeon, nullptr);
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  const uint8_t* r = Record(kActuator, self);
  EXPECT_EQ(r[2] & 0x7F, 3);  // once: a second pass would make it 0
  EXPECT_EQ(WordAt(r, 2) >> 7, 387);
}

TEST_F(Conversion, ChainsThatJoinConvertOnce) {
  // The tile (1, 1) of map 0 starts its chain at the item actuator of (0, 2).
  Fixture f = BuildFixture();
  ASSERT_NE(f.dungeon, nullptr);
  // Set on the loaded dungeon, not through the edit, so the joined chain reaches the converter
  // without passing through the writer. Both tiles now lead to the same record.
  f.dungeon->maps[0].firstObject[1 * 32 + 1] = f.itemRow5;
  // The tile's flag for objects; tiles are indexed by x * 256 + y, unlike firstObject above.
  f.dungeon->maps[0].tiles[1 * 256 + 1] |= 0x10;
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  EXPECT_EQ(Record(kActuator, f.itemRow5)[2] & 0x7F, 3);
}

TEST_F(Conversion, FullTextListLeavesTheLink) {
  Fixture f = BuildFixture([](MasterDungeon& d) { d.objectLists[kText].used = 1022; });
  ASSERT_NE(f.dungeon, nullptr);
  ASSERT_EQ(f.dungeon->objectLists[kText].used, 1022u);
  ASSERT_TRUE(Convert(f.dungeon.get()).result);
  const uint8_t* r = Record(kActuator, f.ornament);
  EXPECT_EQ(r[2] & 0x7F, 126);
  // With 1022 texts no further one is added. The type still changes to 126, but the actuator stays
  // linked straight to the weapon, so the rest of the chain is not lost.
  EXPECT_EQ(WordAt(r, 0), f.weapon);
  EXPECT_EQ(converted->objectLists[kText].used, 1022u);
}

}  // namespace
