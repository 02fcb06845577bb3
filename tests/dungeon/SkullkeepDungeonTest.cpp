#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullkeepDungeon.h"
#include "support/DungeonBuilder.h"

using namespace dm2test;

namespace {

const size_t kHeaderSize = 44;
const size_t kDescriptorSize = 16;

// Loading bytes fails and prints message.
void ExpectRefused(const std::string& bytes, const std::string& message) {
  auto d = std::make_unique<SkullkeepDungeon>();
  Outcome o = Capture([&] { return LoadBytes(*d, bytes); });
  EXPECT_FALSE(o.result) << message;
  EXPECT_NE((o.out + o.err).find(message), std::string::npos) << o.out << o.err;
}

TEST(SkullkeepDungeon, FreshObjectIsEmptyKindThree) {
  auto d = std::make_unique<SkullkeepDungeon>();
  EXPECT_EQ(d->kind, 3u);
  EXPECT_EQ(d->GetNumberOfMaps(), 0);
  EXPECT_EQ(d->descriptors[0].layout, 0);
  EXPECT_EQ(d->extDescriptors[0].layout, 0);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(d->objectLists[c].used, 0u);
    EXPECT_EQ(d->objectLists[c].capacity, 1022u);
    EXPECT_EQ(d->GetNextReference(Dungeon::MakeReference(c, 0, 0)), 0xFFFF);
  }
}

TEST(SkullkeepDungeon, LayoutOfASavedDungeon) {
  auto d = MakeLayoutFixture();
  bool ok = false;
  std::string bytes = SaveToBytes(*d, false, &ok);
  ASSERT_TRUE(ok);
  // Map 0: 3 x 2 tiles + 2 + 1 + 1 + 3 list bytes = 13; map 1: 16.
  EXPECT_EQ(Word(bytes, 2), 29);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 0x1D);
  EXPECT_EQ(static_cast<uint8_t>(bytes[3]), 0x00);
  EXPECT_EQ(Word(bytes, kHeaderSize), 0);                     // map 0's data offset
  EXPECT_EQ(Word(bytes, kHeaderSize + kDescriptorSize), 13);  // map 1's, at offset 60
  EXPECT_EQ(Word(bytes, 10), 2);                              // ground objects
  EXPECT_EQ(Word(bytes, 12 + 2 * 0), 1);                      // one door
  EXPECT_EQ(Word(bytes, 12 + 2 * 5), 1);                      // one weapon
  EXPECT_EQ(static_cast<uint8_t>(bytes[kHeaderSize + 10]), 2);
  EXPECT_EQ(static_cast<uint8_t>(bytes[kHeaderSize + 12]), 0x31);
  // Column index: 3 + 4 entries after the descriptors; the weapon's tile is
  // in column 1 of map 0, so every later column has one tile before it.
  size_t index = kHeaderSize + 2 * kDescriptorSize;
  const uint16_t columns[7] = {0, 0, 1, 1, 1, 1, 2};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Word(bytes, index + 2 * k), columns[k]) << k;
  EXPECT_EQ(Word(bytes, index + 14), Dungeon::MakeReference(5, 0, 0));  // ground list
  EXPECT_EQ(Word(bytes, index + 16), Dungeon::MakeReference(0, 0, 0));
  EXPECT_EQ(Word(bytes, index + 18), 0x1234);  // text words
  // Header, 2 descriptors, index, ground list, text, one door and one
  // weapon record, the map data and the checksum.
  EXPECT_EQ(bytes.size(), kHeaderSize + 32 + 14 + 4 + 6 + 4 + 4 + 29 + 2);
  // Map 0's data: tiles by column, then creatures, walls, floors, doors.
  std::string map0 = bytes.substr(bytes.size() - 2 - 29, 13);
  EXPECT_EQ(map0, std::string("\x00\x20\x20\x30\x20\x20\x04\x07\x09\x5B\x5C\x05\x03", 13));
  EXPECT_EQ(Word(bytes, bytes.size() - 2), ByteSum(bytes, 0, bytes.size() - 2) & 0xFFFF);
  EXPECT_EQ(d->checksum, Word(bytes, bytes.size() - 2));

  auto loaded = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*loaded, bytes));
  EXPECT_EQ(loaded->GetTile(1, 1, 0), 0x30);
  EXPECT_EQ(loaded->GetTileObjects(1, 2, 3).size(), 1u);
  EXPECT_EQ(loaded->maps[0].wallOrnaments[1], 92);
  EXPECT_EQ(loaded->descriptors[0].offsetX, 4);
  EXPECT_EQ(SaveToBytes(*loaded), bytes);

  ZFile open;
  ASSERT_TRUE(loaded->Save(&open, true));
  EXPECT_EQ(open.GetCurrentPos(), bytes.size() - 2);  // no checksum, write not ended
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(open.GetData()), bytes.size() - 2),
            bytes.substr(0, bytes.size() - 2));
}

TEST(SkullkeepDungeon, FullFlushOfAMapSavesAndReloads) {
  auto d = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*d, SaveToBytes(*MakeLayoutFixture())));
  d->FlushMap(0, true);
  bool ok = false;
  std::string bytes = SaveToBytes(*d, false, &ok);
  ASSERT_TRUE(ok);
  auto again = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*again, bytes));
  EXPECT_EQ(again->GetMapWidth(0), 32);
  EXPECT_EQ(again->GetMapHeight(0), 32);
  EXPECT_EQ(again->extDescriptors[0].walls, 0);
  EXPECT_EQ(again->extDescriptors[0].floors, 0);
  EXPECT_EQ(again->extDescriptors[0].doorsCreatures, 0);
  EXPECT_EQ(Word(bytes, kHeaderSize + kDescriptorSize), 1024);
  // Only the door is left on the ground; the held list keeps its length.
  ASSERT_EQ(again->groundObjects.size(), 2u);
  EXPECT_EQ(again->groundObjects[0], Dungeon::MakeReference(0, 0, 0));
  EXPECT_EQ(again->groundObjects[1], 0xFFFF);
}

TEST(SkullkeepDungeon, TrailingBytesAndContinuedLoad) {
  std::string bytes = SaveToBytes(*MakeLayoutFixture()) + '\x01';
  ExpectRefused(bytes, "File: 1 bytes remaining?");

  auto c = std::make_unique<SkullkeepDungeon>();
  Outcome o = Capture([&] { return LoadBytes(*c, bytes, true); });
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.out + o.err, "");
}

TEST(SkullkeepDungeon, OrnamentCountAboveFifteenIsRefused) {
  const std::string good = SaveToBytes(*MakeLayoutFixture());
  struct Case {
    size_t offset;
    uint8_t value;
    const char* message;
  } cases[] = {
      {kHeaderSize + 10, 16, "ERROR:File: map 0 has 16 ornaments (max 15)"},
      {kHeaderSize + 11, 20, "ERROR:File: map 0 has 20 ornaments (max 15)"},
      {kHeaderSize + kDescriptorSize + 11, 255, "ERROR:File: map 1 has 255 ornaments (max 15)"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes[c.offset] = static_cast<char>(c.value);
    ExpectRefused(bytes, c.message);
  }
  // Wall count is reported first when both are too large.
  std::string both = good;
  both[kHeaderSize + 10] = 17;
  both[kHeaderSize + 11] = 18;
  ExpectRefused(both, "ERROR:File: map 0 has 17 ornaments (max 15)");
}

TEST(SkullkeepDungeon, TruncatedFilesAreRefused) {
  const std::string good = SaveToBytes(*MakeLayoutFixture());
  const size_t index = kHeaderSize + 2 * kDescriptorSize;
  const size_t lists = index + 14 + 4 + 6;
  const size_t tiles = lists + 8;
  const size_t cuts[] = {
      0,         20,        kHeaderSize - 1, kHeaderSize + 7, kHeaderSize + 20, index + 3,
      lists + 2, lists + 6, tiles + 1,       tiles + 15,      good.size() - 3,  good.size() - 1};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    ExpectRefused(good.substr(0, cut), "ERROR:File: unexpected end of file");
  }
}

TEST(SkullkeepDungeon, ObjectCountAboveCapacityIsRefused) {
  std::string bytes = SaveToBytes(*MakeLayoutFixture());
  bytes[12 + 2 * 3] = '\xFF';
  bytes[12 + 2 * 3 + 1] = '\x03';  // 1023 actuators
  ExpectRefused(bytes, "ERROR:File: category 3 holds 1023 objects (max 1022)");
}

TEST(SkullkeepDungeon, BigEndianDungeonIsRefused) {
  // The first game's big-endian form is not recognised: its counts, taken as
  // they stand, exceed the lists (the sample's 5 actuators read as 1280).
  ExpectRefused(vtest::ToBigEndianDungeon(vtest::SampleDungeonBytes()),
                "ERROR:File: category 3 holds 1280 objects (max 1022)");
}

TEST(SkullkeepDungeon, TooMuchMapDataIsNotSaved) {
  auto d = std::make_unique<SkullkeepDungeon>();
  for (int m = 0; m < 64; ++m) ASSERT_TRUE(d->CreateNewMap(32, 32));
  ZFile file;
  Outcome o = Capture([&] { return d->Save(&file, false); });
  EXPECT_FALSE(o.result);
  EXPECT_NE(o.err.find("ERROR:File: map data is 65536 bytes (max 65535)"), std::string::npos)
      << o.err;
  EXPECT_EQ(file.GetCurrentPos(), 0u);  // nothing written

  // One tile less fits exactly.
  d->PrepareMap(63, 31, 32);
  bool ok = false;
  std::string bytes = SaveToBytes(*d, false, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Word(bytes, 2), 65504);
}

TEST(SkullkeepDungeon, HeldGroundListKeepsItsFreeSlots) {
  std::string bytes = SaveToBytes(*MakeLayoutFixture());
  auto d = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*d, bytes));
  // Two free slots at the end of the list, as the games leave them.
  d->groundObjects.push_back(0xFFFF);
  d->groundObjects.push_back(0xFFFF);
  d->header.groundObjects = 4;
  d->AddWeaponAt(2, 0, 0, 9, false, false, false, false, 0);
  std::string saved = SaveToBytes(*d);
  EXPECT_EQ(Word(saved, 10), 4);
  auto again = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(LoadBytes(*again, saved));
  ASSERT_EQ(again->groundObjects.size(), 4u);
  EXPECT_EQ(again->groundObjects[3], 0xFFFF);
  EXPECT_EQ(again->GetTileObjects(0, 2, 0).size(), 1u);
}

TEST(SkullkeepDungeon, MissingTextWordsFailTheSave) {
  auto d = MakeLayoutFixture();
  d->textWords.clear();
  ZFile file;
  Outcome o = Capture([&] { return d->Save(&file, false); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(file.GetCurrentPos(), 0u);
}

TEST(SkullkeepDungeon, MoreObjectTilesThanGroundReferences) {
  std::string bytes = SaveToBytes(*MakeLayoutFixture());
  bytes[10] = 1;  // the ground list claims one reference; two tiles carry objects
  ExpectRefused(bytes, "ERROR:File: more tiles carry objects than the 1 ground references");
}

TEST(SkullkeepDungeon, NullFile) {
  auto d = std::make_unique<SkullkeepDungeon>();
  EXPECT_FALSE(d->Load(nullptr, false));
  EXPECT_FALSE(d->Save(nullptr, false));
}

}  // namespace
