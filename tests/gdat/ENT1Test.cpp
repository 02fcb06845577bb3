/*
 * Checks the entry table class from both ends: tables built in memory and then encoded, and tables
 * decoded from raw element bytes, some of them cut short. Building goes through Prepare, which
 * sets the room, then AddEntry, then Sort, Finalize or Encode; decoding goes through DecodeTable,
 * which wraps the bytes in a DATA and hands back the finished table. A map passed along with the
 * bytes receives element types during decoding, so the tests read the results from the map
 * afterwards. The byte layout relied on throughout is 20 leading bytes followed by 8 per entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include "gdat/ENT1.h"
#include "support/ContainerBuilder.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;

// Compares the value as well as the six key fields, which ENT1_CompareEntries does not: that one
// calls two entries equal when only their values differ.
bool SameEntry(const tEntryData& a, const tEntryData& b) {
  return a.category == b.category && a.index == b.index && a.type == b.type && a.e1 == b.e1 && a.e2 == b.e2 &&
         a.e3 == b.e3 && a.value == b.value;
}

// A table decoded from the given element bytes, with an optional map.
std::unique_ptr<ENT1> DecodeTable(const std::string& bytes, DataMap* map = nullptr) {
  // This local is destroyed on return while the table lives on, so whatever callers read from the
  // table must not depend on it.
  DATA raw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
  auto table = std::make_unique<ENT1>(&raw, map);
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_TRUE(table->Decode());
  return table;
}

TEST(ENT1, NewTable) {
  ENT1 table;
  EXPECT_EQ(table.GetType(), 5u);
  // A new table starts with 0x8005, yet the bytes expected from Encode in the next test begin with
  // 0x8001.
  EXPECT_EQ(table.GetSignature(), 0x8005);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.GetCapacity(), 0);
  EXPECT_EQ(table.GetLength(), 0u);
}

TEST(ENT1, FinalizeDropsRemovedEntriesAndEncodeWritesBigEndian) {
  ENT1 table;
  ASSERT_TRUE(table.Prepare(3));
  ASSERT_TRUE(table.AddEntry({1, 2, 1, 0, 0, 0, 3}));
  // Category 0xFF marks a removed entry. It sits between two live ones, so Finalize has to close
  // the gap as well as lower the count from 3 to 2.
  ASSERT_TRUE(table.AddEntry({0xFF, 0, 0, 0, 0, 0, 9}));
  ASSERT_TRUE(table.AddEntry({0, 0, 5, 0, 0, 0, 4}));
  ASSERT_TRUE(table.Finalize());
  EXPECT_EQ(table.GetCount(), 2);
  // 2 bytes of signature, 2 of count, 16 of header and 2 entries of 8 bytes make 36.
  EXPECT_EQ(table.GetSize(), 36u);
  EXPECT_EQ(table.GetUnpackedSize(), 36u);
  // The removed slot is cleared.
  const tEntryData zero = {0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(SameEntry(table.GetEntries()[2], zero));
  ASSERT_TRUE(table.Encode());

  // Entry (0,0,5) was added last but comes first here, because Finalize sorts. Each entry is its
  // six key bytes and then the value in two bytes, high byte first, so value 4 ends in 00 04.
  const std::string expected =
      Bytes({0x80, 0x01, 0x00, 0x02, 0x46, 0x72, 0x06, 0x34, 0x30, 0x47, 0x35, 0x98, 0x24, 0x14, 0x92, 0x30, 0x91, 0x52,
             0x27, 0x45, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03});
  EXPECT_EQ(table.GetLength(), 36u);
  EXPECT_EQ(vtest::HeldBytes(table), expected);

  std::unique_ptr<ENT1> back = DecodeTable(expected);
  EXPECT_EQ(back->GetCount(), 2);
  EXPECT_EQ(back->GetSignature(), 0x8001);
  // The header is plain bytes without a terminator, hence the explicit length of 16.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->GetHeader()), 16),
            std::string(reinterpret_cast<const char*>(ENT1::vQxigirf), 16));
  EXPECT_TRUE(back->IsDecoded());
  EXPECT_TRUE(SameEntry(*back->GetEntry(0), {0, 0, 5, 0, 0, 0, 4}));
  EXPECT_TRUE(SameEntry(*back->GetEntry(1), {1, 2, 1, 0, 0, 0, 3}));
}

TEST(ENT1, EncodeKeepsTheStoredSizeWithinTheNewBuffer) {
  // Decoded from an element of three entries, re-encoded with one.
  std::unique_ptr<ENT1> table =
      DecodeTable(vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 1}, {2, 0, 1, 0, 0, 0, 2}, {3, 0, 1, 0, 0, 0, 3}}));
  EXPECT_EQ(table->GetSize(), 44u);
  // Prepare on a decoded table starts it over: the three old entries are gone and one slot is
  // free. The sizes go from 20 + 3 * 8 = 44 to 20 + 8 = 28.
  ASSERT_TRUE(table->Prepare(1));
  ASSERT_TRUE(table->AddEntry({2, 0, 1, 0, 0, 0, 2}));
  ASSERT_TRUE(table->Encode());
  EXPECT_EQ(table->GetLength(), 28u);
  EXPECT_EQ(table->GetSize(), 28u);
  EXPECT_EQ(vtest::HeldBytes(*table), vtest::EntryTableBytes({{2, 0, 1, 0, 0, 0, 2}}));
}

TEST(ENT1, OrderComparesE1BeforeType) {
  // The two keys pull in opposite directions: a has the higher type but the lower e1, so a sorts
  // first only if e1 is looked at before type.
  tEntryData a = {0, 0, 2, 1, 0, 0, 0};
  tEntryData b = {0, 0, 1, 2, 0, 0, 0};
  EXPECT_LT(ENT1_CompareEntries(&a, &b), 0);
  EXPECT_GT(ENT1_CompareEntries(&b, &a), 0);
  tEntryData c = a;
  c.value = 99;
  EXPECT_EQ(ENT1_CompareEntries(&a, &c), 0);
  // A null entry sorts before a real one, on either side.
  EXPECT_EQ(ENT1_CompareEntries(nullptr, &a), -1);
  EXPECT_EQ(ENT1_CompareEntries(&a, nullptr), 1);

  ENT1 table;
  table.Prepare(2);
  // Added in the wrong order, so that Sort has something to swap.
  table.AddEntry(b);
  table.AddEntry(a);
  table.Sort();
  EXPECT_TRUE(SameEntry(*table.GetEntry(0), a));
  EXPECT_EQ(table.Compare(table.GetEntry(0), table.GetEntry(1)), -1);
}

TEST(ENT1, PrepareExtendAndAddEntry) {
  ENT1 table;
  // A negative capacity is refused and leaves no slots, which is why the AddEntry after it fails
  // too.
  EXPECT_FALSE(table.Prepare(-1));
  EXPECT_EQ(table.GetCapacity(), 0);
  EXPECT_FALSE(table.AddEntry({1, 1, 1, 1, 1, 1, 1}));

  EXPECT_TRUE(table.Prepare(1));
  EXPECT_TRUE(table.AddEntry({1, 1, 1, 0, 0, 0, 7}));
  // A full table refuses the entry instead of growing; room comes only from the Extend call that
  // follows, which keeps the count and the entries.
  EXPECT_FALSE(table.AddEntry({2, 2, 2, 0, 0, 0, 8}));
  EXPECT_TRUE(table.Extend(4));
  EXPECT_EQ(table.GetCapacity(), 4);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_TRUE(SameEntry(*table.GetEntry(0), {1, 1, 1, 0, 0, 0, 7}));
  EXPECT_TRUE(table.AddEntry({2, 2, 2, 0, 0, 0, 8}));
  // Asking for less than the present capacity succeeds and shrinks nothing.
  EXPECT_TRUE(table.Extend(2));
  EXPECT_EQ(table.GetCapacity(), 4);
}

TEST(ENT1, Searches) {
  ENT1 table;
  table.Prepare(4);
  table.AddEntry({2, 3, 1, 0, 0, 0, 10});
  table.AddEntry({1, 5, 2, 0, 0, 0, 11});
  table.AddEntry({0xFF, 0, 7, 1, 0, 0, 12});
  table.AddEntry({1, 5, 2, 0, 0, 0, 13});

  // Slots 1 and 3 hold the same key, and the search returns the first of them.
  EXPECT_EQ(table.SearchEntry(1, 5, 2, 0, 0, 0), table.GetEntry(1));
  EXPECT_EQ(table.SearchEntry(1, 5, 3, 0, 0, 0), nullptr);
  EXPECT_TRUE(table.ExistEntry(2, 3, 1, 0, 0, 0));
  EXPECT_FALSE(table.ExistEntry(2, 3, 1, 0, 0, 1));

  // An arbitrary marker: a search that finds nothing must leave the position untouched, as the
  // last of these calls shows.
  int position = -7;
  // (2, 3, ...) is skipped: its index 3 is below 5.
  EXPECT_EQ(table.SearchEntryNextAfter(1, 5, 0, 0, 0, 0, &position), table.GetEntry(1));
  EXPECT_EQ(position, 1);
  // Entries of category 0xFF are still found here. With a lower bound of 1 for the index, the same
  // entry no longer qualifies, as its index is 0.
  EXPECT_EQ(table.SearchEntryNextAfter(0xFF, 0, 0, 0, 0, 0, &position), table.GetEntry(2));
  EXPECT_EQ(position, 2);
  position = -7;
  EXPECT_EQ(table.SearchEntryNextAfter(0xFF, 1, 0, 0, 0, 0, &position), nullptr);
  EXPECT_EQ(position, -7);

  // The filtered table is a new object that the caller has to delete.
  std::unique_ptr<ENT1> filtered(table.GetFilteredEntriesByIndex(1, 5));
  ASSERT_EQ(filtered->GetCount(), 2);
  EXPECT_EQ(filtered->GetEntry(0)->value, 11);
  EXPECT_EQ(filtered->GetEntry(1)->value, 13);

  // No match still gives a table object, not null, but one without an entry array.
  std::unique_ptr<ENT1> none(table.GetFilteredEntriesByIndex(9, 9));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(none->GetCapacity(), 0);
  EXPECT_EQ(none->GetEntries(), nullptr);
}

TEST(ENT1, ExtractWritesOneLinePerEntry) {
  vtest::TempDir dir;
  ENT1 table;
  table.Prepare(2);
  table.AddEntry({0, 0, 5, 0, 0, 0, 4});
  table.AddEntry({0x1A, 0xFF, 1, 2, 3, 4, 65535});
  // The ".ent1" ending is added by Extract. A line holds the slot number in six decimal digits,
  // the six key bytes in two lower-case hex digits each, and the value in six decimal digits: 0x1A
  // becomes 1a, 65535 becomes 065535.
  ASSERT_TRUE(table.Extract((dir / "table").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "table.ent1"),
            "000000;00;00;05;00;00;00;000004\n"
            "000001;1a;ff;01;02;03;04;065535\n");
}

TEST(ENT1, ExtractToAMissingDirectoryFails) {
  vtest::TempDir dir;
  ENT1 table;
  table.Prepare(1);
  table.AddEntry({0, 0, 5, 0, 0, 0, 4});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(table.Extract((dir / "no/such/dir/table").c_str()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR:"), std::string::npos);
}

TEST(ENT1, DecodeTypesTheElementsThatEntriesName) {
  // Elements 1-6: entries of types 1, 2, 3, 5, 4 and 200 name 1 to 6; element 7
  // is already typed; an entry names element 40, past the map.
  const std::string element = vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 1},
                                                      {1, 0, 2, 0, 0, 0, 2},
                                                      {1, 0, 3, 0, 0, 0, 3},
                                                      {1, 0, 5, 0, 0, 0, 4},
                                                      {1, 0, 4, 0, 0, 0, 5},
                                                      {1, 0, 200, 0, 0, 0, 6},
                                                      {1, 0, 1, 0, 0, 0, 7},
                                                      {1, 0, 2, 0, 0, 0, 40}});
  // A map of variant 2 also holds "IMGD" at element 1, which no entry changes.
  struct Case {
    int variant;
    const char* sound;
    const char* first;
  };
  for (Case c : {Case{3, "SND6", "IMG3"}, Case{2, "SND5", "IMGD"}}) {
    std::unique_ptr<DataMap> map(DataMap::Generate(8, 3, c.variant));
    // Has to be set before decoding, since the entry of type 1 that names element 7 would
    // otherwise make it an image.
    map->SetDataType(7, "IMG9");
    std::unique_ptr<ENT1> table = DecodeTable(element, map.get());
    EXPECT_EQ(table->GetCount(), 8);
    const char* expected[] = {"ENT1", c.first, c.sound, "MUS1", "TXT3", "RAW1", "RAW1", "IMG9"};
    for (uint32_t i = 0; i < 8; i++) EXPECT_STREQ(map->GetDataType(i), expected[i]) << c.variant << " " << i;
  }
}

TEST(ENT1, ShortElementKeepsItsCount) {
  // Count 3, but only one entry and the first bytes of another follow: that
  // one names element 0x00FF if its missing byte were read as 255.
  std::string element = vtest::EntryTableBytes({{1, 2, 3, 4, 5, 6, 0x0102}});
  // Byte 3 is the low byte of the count, which raises it from 1 to 3 without adding entries.
  element[3] = 3;
  // Seven bytes, one short of an entry: only the low byte of the value is missing.
  element += Bytes({1, 0, 1, 0, 0, 0, 0});
  // 300 elements put number 255 inside the map, so a wrongly read value would show up as a changed
  // type there.
  std::unique_ptr<DataMap> map(DataMap::Generate(300, 3, 3));
  std::unique_ptr<ENT1> table = DecodeTable(element, map.get());
  EXPECT_EQ(table->GetCount(), 3);
  EXPECT_EQ(table->GetCapacity(), 3);
  EXPECT_TRUE(SameEntry(*table->GetEntry(0), {1, 2, 3, 4, 5, 6, 0x0102}));
  EXPECT_TRUE(SameEntry(*table->GetEntry(1), {0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(SameEntry(*table->GetEntry(2), {0, 0, 0, 0, 0, 0, 0}));
  EXPECT_STREQ(map->GetDataType(255), "RAW1");

  // A header cut short: the count stands, the missing header bytes are 0.
  std::unique_ptr<ENT1> cut = DecodeTable(element.substr(0, 6));
  EXPECT_EQ(cut->GetCount(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut->GetHeader()), 16),
            element.substr(4, 2) + std::string(14, '\0'));
  // Every cut inside the header: the count stands, the header bytes past the
  // cut and all three entries are 0.
  const tEntryData zero = {0, 0, 0, 0, 0, 0, 0};
  // From 4, where the count is just complete, to 19, where a single header byte is missing.
  for (size_t n = 4; n < 20; n++) {
    SCOPED_TRACE(n);
    std::unique_ptr<ENT1> shorter = DecodeTable(element.substr(0, n));
    EXPECT_EQ(shorter->GetCount(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shorter->GetHeader()), 16),
              element.substr(4, n - 4) + std::string(20 - n, '\0'));
    for (uint32_t i = 0; i < 3; i++) {
      ASSERT_NE(shorter->GetEntry(i), nullptr) << i;
      EXPECT_TRUE(SameEntry(*shorter->GetEntry(i), zero)) << i;
    }
  }
}

TEST(ENT1, ElementWithoutItsCountIsRefused) {
  for (size_t n = 0; n < 4; n++) {
    // All four bytes would give a count of 5. With n = 3 the high byte of the count is there but
    // the low one is not, and that is refused as well.
    DATA raw(reinterpret_cast<const unsigned char*>("\x80\x01\x00\x05"), static_cast<unsigned>(n));
    ENT1 table(&raw, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(table.Decode()) << n;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR:ENT1: element of " + std::to_string(n) + " bytes holds no entry count.\n");
    EXPECT_FALSE(table.IsDecoded());
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetEntries(), nullptr);
  }
}

TEST(ENT1, CopyKeepsTheSourceTypeAndMap) {
  DataMap map(2);
  DATA raw(reinterpret_cast<const unsigned char*>("abc"), 3);
  ENT1 table(&raw, &map);
  // The type is taken from the source, 0 here, and not the 5 of a table made from nothing. Nothing
  // is decoded yet, so the count is 0 and the bytes are as given.
  EXPECT_EQ(table.GetType(), 0u);
  EXPECT_EQ(table.GetDataMap(), &map);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(vtest::HeldBytes(table), "abc");
}

}  // namespace
