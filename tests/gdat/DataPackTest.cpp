/*
 * Builds small graphics packs in memory, reads them through DataPack and checks both the items and
 * the exact text printed. The early tests cover how the layouts are told apart, cut into items and
 * refused when their sizes do not add up, also when the head alone is checked before the file is
 * loaded. The middle ones cover packed items of the first-game layouts. The later ones follow a
 * pack through its usual order of calls: Read, then a DataMap attached or AutoDetect switched on,
 * then DecodeAll, which gives the items their typed classes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZText.h"
#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/ENT1.h"
#include "gdat/SND6.h"
#include "gdat/TXT3.h"
#include "gdat/GdatTestTools.h"
#include "support/ContainerBuilder.h"
#include "support/LargestAllocation.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#include "support/ItemBytes.h"
#include "support/LzwStreamBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using vtest::Bytes;
using vtest::PackItem;
using vtest::PackLayout;

// The three items of the layout fixtures: 3, 0 and 5 bytes.
std::vector<PackItem> ThreeItems() {
  // A PackItem with no unpacked size set is written with its stored size in both places, so these
  // three count as not packed. The empty item in the middle catches a reader that skips it or
  // shifts the offset of the one behind it.
  std::vector<PackItem> items = {PackItem({0xAA, 0xBB, 0xCC}), PackItem(std::string()),
                                 PackItem({1, 2, 3, 4, 5})};
  items[0].name = "ABCDEFGHIJKLMNOP";
  return items;
}

// Reads the bytes into the pack, capturing both output channels.
struct ReadResult {
  bool ok;
  std::string out, err;
};

// Holds the temporary directory that the test packs are written to. Tests that name a file in an
// expected message rely on the packs lying there as graphics.dat.
class DataPackTest : public testing::Test {
 protected:
  // The ZFile is gone when this returns, so what the tests then see in the items must be kept
  // alive by the pack itself. The text of both channels is returned for the caller to judge, as
  // some packs print a listing even when they succeed.
  ReadResult ReadBytes(DataPack& pack, const std::string& bytes) {
    ZFile file;
    vtest::LoadBytes(dir_, file, bytes);
    CaptureStdout();
    CaptureStderr();
    bool ok = pack.Read(&file);
    std::string err = GetCapturedStderr();
    std::string out = GetCapturedStdout();
    return {ok, out, err};
  }

  std::string DecodeAllOutput(DataPack& pack) {
    CaptureStdout();
    // DecodeAll gives true even when single items fail, so failures have to be looked for in the
    // returned text. EXPECT is used because an ASSERT cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(pack.DecodeAll());
    return vtest::StripAnsi(GetCapturedStdout());
  }

  vtest::TempDir dir_;
};

TEST_F(DataPackTest, EveryLayoutCutsTheSameItems) {
  struct Case {
    PackLayout layout;
    uint32_t format, platform;
  };
  const Case cases[] = {{PackLayout::A, 1, 3}, {PackLayout::B, 1, 3}, {PackLayout::C, 3, 3},
                        {PackLayout::D, 3, 2}, {PackLayout::H, 0, 0}, {PackLayout::E, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    DataPack pack;
    ReadResult r = ReadBytes(pack, vtest::BuildPack(c.layout, ThreeItems()));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(pack.GetPackFormat(), c.format);
    EXPECT_EQ(pack.GetPlatform(), c.platform);
    ASSERT_EQ(pack.GetItemCount(), 3u);
    const std::string bytes[] = {Bytes({0xAA, 0xBB, 0xCC}), "", Bytes({1, 2, 3, 4, 5})};
    for (uint32_t i = 0; i < 3; i++) {
      EXPECT_EQ(pack.GetItem(i)->GetSize(), bytes[i].size());
      EXPECT_EQ(pack.GetItem(i)->GetLength(), bytes[i].size());
      EXPECT_EQ(vtest::HeldBytes(*pack.GetItem(i)), bytes[i]);
      // Layouts C and D have no table of unpacked sizes, and their items report 0 there rather
      // than the stored size.
      bool hasUnpacked = c.layout != PackLayout::C && c.layout != PackLayout::D;
      EXPECT_EQ(pack.GetItem(i)->GetUnpackedSize(), hasUnpacked ? bytes[i].size() : 0u);
    }
  }
}

TEST_F(DataPackTest, ItemsViewOneBlockOfTheItemDataUntilTheyChange) {
  for (bool taking : {false, true}) {
    SCOPED_TRACE(taking);
    const std::string bytes = vtest::BuildPack(PackLayout::C, ThreeItems());
    ZFile file;
    vtest::LoadBytes(dir_, file, bytes);
    DataPack pack;
    ASSERT_TRUE(taking ? pack.ReadTaking(&file) : pack.Read(&file));
    // Read leaves the file as it was; ReadTaking takes its buffer over.
    EXPECT_EQ(file.GetLength(), taking ? 0u : bytes.size());
    EXPECT_EQ(file.GetData() == nullptr, taking);
    // An empty item has nothing to view, so item 1 is no view, and item 2 starts right behind the
    // 3 bytes of item 0. GetBytes only looks; asking for writable bytes with GetData is what parts
    // an item from the block.
    DATA* first = pack.GetItem(0);
    DATA* last = pack.GetItem(2);
    EXPECT_TRUE(first->IsView());
    EXPECT_FALSE(pack.GetItem(1)->IsView());
    EXPECT_EQ(last->GetBytes(), first->GetBytes() + 3);
    // A changed item has bytes of its own; its neighbour keeps its view.
    first->GetData()[2] = 0x11;
    EXPECT_EQ(vtest::HeldBytes(*first), Bytes({0xAA, 0xBB, 0x11}));
    EXPECT_FALSE(first->IsView());
    EXPECT_EQ(vtest::HeldBytes(*last), Bytes({1, 2, 3, 4, 5}));
    // Decoding makes typed items that still view the block.
    DecodeAllOutput(pack);
    EXPECT_TRUE(pack.GetItem(2)->IsView());
    EXPECT_EQ(vtest::HeldBytes(*pack.GetItem(2)), Bytes({1, 2, 3, 4, 5}));
  }
}

TEST_F(DataPackTest, FixturesOfTheTwoSmallLayoutsAreExact) {
  // Little-endian: the signature 0x8004, the count 3, the size of item 0 in four bytes, then two
  // bytes for each further size. That is 12 bytes of head and 8 of data, the 20 bytes that the
  // size errors of other tests name.
  EXPECT_EQ(vtest::BuildPack(PackLayout::C, ThreeItems()),
            Bytes({0x04, 0x80, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0xAA, 0xBB, 0xCC, 1, 2, 3, 4,
                   5}));
  // Big-endian with no signature: the count, three stored sizes, three unpacked sizes, then the
  // data, 14 + 8 = 22 bytes.
  EXPECT_EQ(vtest::BuildPack(PackLayout::H, ThreeItems()),
            Bytes({0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0xAA, 0xBB, 0xCC,
                   1, 2, 3, 4, 5}));
}

TEST_F(DataPackTest, CSBWinFileListsItsRecordsAndNamesItsItems) {
  DataPack pack;
  ReadResult r = ReadBytes(pack, vtest::BuildPack(PackLayout::E, ThreeItems()));
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.out.find("\nCSBWin Graphics File\n 00000000 00000003\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ID=00000 (ABCDEFGHIJKLMNOP) 00000000 00000000 00000003 00000003 00000000\n"),
            std::string::npos)
      << r.out;
  // A CSBWin file gets its map from Read alone, with neither AutoDetect nor DecodeAll called, and
  // the descriptions in it come from the item names in the file.
  DataMap* map = pack.GetDataMap();
  ASSERT_NE(map, nullptr);
  for (uint32_t i = 0; i < 3; i++) EXPECT_STREQ(map->GetDataType(i), "CW02");
  EXPECT_STREQ(map->GetDescription(0), "ABCDEFGHIJKLMNOP");
}

TEST_F(DataPackTest, MalformedContainersAreRefusedWithNoItems) {
  const std::string c = vtest::BuildPack(PackLayout::C, ThreeItems());
  std::string bm = "BM";
  bm.resize(100, '\0');
  // The size of item 0 is the largest that four bytes hold. With the 8 bytes of head the sum is
  // 4294967303, which must be kept in 64 bits: in 32 bits it would wrap to 7 and look smaller than
  // the file.
  std::string huge = Bytes({0x04, 0x80, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
  huge.resize(100, '\0');
  struct Case {
    std::string bytes;
    std::string err;
  };
  // The refusal names the file the pack was read from.
  const std::string mismatch = "ERROR:" + (dir_ / "graphics.dat") + ": graphics pack size mismatch: ";
  // The expected sizes follow from the layout each head is taken for. "BM" is no signature either,
  // so it is read as a headerless count of 0x424D = 16973 items, all of size 0 here, and needs 2 +
  // 4 * 16973 = 67894 bytes. In the same way 0x8004 = 32772 items need 2 + 4 * 32772 = 131090
  // bytes.
  const Case cases[] = {
      {c + Bytes({0}), mismatch + "20 bytes expected, 21 in file.\n"},
      {c.substr(0, 19), mismatch + "20 bytes expected, 19 in file.\n"},
      {Bytes({0x04, 0x80, 0x00, 0x00}), "ERROR:Graphics pack has no items.\n"},
      {huge, mismatch + "4294967303 bytes expected, 100 in file.\n"},
      {bm, mismatch + "67894 bytes expected, 100 in file.\n"},
      // A first-game pack whose data end one byte before the end of the file.
      {vtest::BuildPack(PackLayout::A, ThreeItems()) + Bytes({0}), mismatch + "36 bytes expected, 37 in file.\n"},
      // 80 04 is no signature: a headerless pack of 0x8004 items.
      {Bytes({0x80, 0x04, 0, 0}), mismatch + "131090 bytes expected, 4 in file.\n"},
  };
  // Held in memory alone, a pack is named by nothing.
  {
    std::unique_ptr<ZFile> memory = vtest::FileOf(c.substr(0, 19));
    DataPack pack;
    CaptureStderr();
    EXPECT_FALSE(pack.Read(memory.get()));
    EXPECT_EQ(GetCapturedStderr(), "ERROR:Graphics pack size mismatch: 20 bytes expected, 19 in file.\n");
  }
  for (const Case& k : cases) {
    DataPack pack;
    ReadResult r = ReadBytes(pack, k.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(pack.GetItemCount(), 0u);
  }
}

TEST_F(DataPackTest, EveryPrefixIsRefused) {
  for (PackLayout layout : {PackLayout::C, PackLayout::E, PackLayout::A, PackLayout::D}) {
    const std::string whole = vtest::BuildPack(layout, ThreeItems());
    // Starting at one byte and stopping short of the whole pack puts the cut inside the signature,
    // the count, the tables and the data in turn. Each cut must give exactly one line of error,
    // whichever check meets it first.
    for (size_t n = 1; n < whole.size(); n++) {
      DataPack pack;
      ReadResult r = ReadBytes(pack, whole.substr(0, n));
      EXPECT_FALSE(r.ok) << n;
      // Searching backwards from position 0 can only match at the start, so this is a test for a
      // prefix. Both forms are accepted, because the errors about a size name the file and others
      // do not.
      const bool named = r.err.rfind("ERROR:" + (dir_ / "graphics.dat") + ": graphics pack", 0) == 0;
      EXPECT_TRUE(named || r.err.rfind("ERROR:Graphics pack", 0) == 0) << n << ": " << r.err;
      EXPECT_EQ(vtest::SplitLines(r.err).size(), 1u) << r.err;
      EXPECT_EQ(pack.GetItemCount(), 0u);
    }
  }
}

// Read from a file with its head checked first, a container is refused
// exactly when the whole read refuses it, with the same message; what passes
// the check is read whole.
TEST_F(DataPackTest, TheHeadCheckRefusesWhatTheWholeReadRefuses) {
  std::vector<std::string> files;
  for (PackLayout layout : {PackLayout::A, PackLayout::B, PackLayout::C, PackLayout::D, PackLayout::H, PackLayout::E}) {
    const std::string whole = vtest::BuildPack(layout, ThreeItems());
    // For each layout this gives every prefix, the whole pack, and at the last step the pack with
    // one byte too many, so the list holds both packs that pass and packs that fail.
    for (size_t n = 1; n <= whole.size() + 1; n++) files.push_back(n <= whole.size() ? whole.substr(0, n) : whole + 'x');
  }
  std::string bm = "BM";
  bm.resize(100, '\0');
  files.push_back(bm);
  files.push_back(Bytes({0x04, 0x80, 0x00, 0x00}));
  for (const std::string& bytes : files) {
    DataPack whole;
    // This call must come first: it leaves the bytes in graphics.dat, which ReadFile below opens
    // again by the same path. That also makes the file name in the two messages the same.
    const ReadResult expected = ReadBytes(whole, bytes);
    ZFile file;
    CaptureStdout();
    CaptureStderr();
    const bool read = file.ReadFile((dir_ / "graphics.dat").c_str(), true, DataPack::kSizeCheck);
    const std::string err = GetCapturedStderr();
    // The text is thrown away, but the capture has to be ended, since the test library allows only
    // one capture of a channel at a time and the next round starts a new one.
    GetCapturedStdout();
    EXPECT_EQ(read, expected.ok) << vtest::ToHex(bytes.substr(0, 16));
    EXPECT_EQ(err, expected.err) << vtest::ToHex(bytes.substr(0, 16));
    // A refused file holds no bytes, and its failure is told apart from other read failures as
    // kRefused.
    EXPECT_EQ(file.GetLength(), read ? bytes.size() : 0u);
    EXPECT_EQ(file.GetReadFailure(), read ? ZFile::tReadFailure::kNone : ZFile::tReadFailure::kRefused);
  }
}

// A sparse file of 2 GiB with no header: its layout is refused from its first
// bytes, and its bytes are never read into memory.
TEST_F(DataPackTest, ALargeFileOfTheWrongSizeIsRefusedBeforeItIsRead) {
  const std::string path = dir_ / "big.dat";
  vtest::WriteWholeFile(path, "");
  // Growing the empty file fills it with zeros, so its head reads as a headerless pack of 0 items,
  // which needs only the 2 bytes of the count. That is where "2 bytes expected" comes from.
  std::filesystem::resize_file(path, 2ull << 30);
  vtest::LargestAllocation::Watching();
  vtest::LargestAllocation::Reset();
  ZFile file;
  CaptureStderr();
  EXPECT_FALSE(file.ReadFile(path.c_str(), true, DataPack::kSizeCheck));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:" + path + ": graphics pack size mismatch: 2 bytes expected, 2147483648 in file.\n");
  // The bound of 1 MiB is far below the 2 GiB of the file, so a read of the whole would break it.
  // It is checked only where allocations are being watched.
  if (vtest::LargestAllocation::Watching()) {
    EXPECT_LT(vtest::LargestAllocation::Get(), 1u << 20);
  }
  EXPECT_FALSE(file.IsValidForRead());
}

// A picture-like item that packs well, and one that grows when packed.
const std::string kPlainItem = std::string(40, 'a') + "bcbcbcbcbc" + std::string(20, '\x90') + "bcbc";
// Five different bytes offer no repeat to pack, and at 9 bits a code they need at least 45 bits,
// which is 6 bytes.
const std::string kGrowingItem = "ABCDE";

// Three items: stored as they are, packed, and packed bigger than unpacked.
std::vector<PackItem> ItemsWithPackedOnes(long long unpackedDelta = 0) {
  // Only items 1 and 2 get an unpacked size of their own. The delta falsifies the one of item 1:
  // its stream gives 74 bytes, so a delta of 1 declares 75 and a delta of -1 declares 73, while
  // the stream itself stays intact.
  std::vector<PackItem> items = {PackItem({0xAA, 0xBB, 0xCC}), PackItem(vtest::LzwStreamBuilder::Pack(kPlainItem)),
                                 PackItem(vtest::LzwStreamBuilder::Pack(kGrowingItem))};
  items[1].unpacked = static_cast<long long>(kPlainItem.size()) + unpackedDelta;
  items[2].unpacked = static_cast<long long>(kGrowingItem.size());
  return items;
}

TEST_F(DataPackTest, PackedItemsOfTheFirstGameLayoutsAreUnpacked) {
  const std::vector<PackItem> items = ItemsWithPackedOnes();
  // These two hold the fixture to its purpose: one item must shrink and one must grow when packed.
  // With equal sizes an item would count as stored as it is, and its unpacking would go untested.
  ASSERT_LT(items[1].bytes.size(), kPlainItem.size());
  ASSERT_GT(items[2].bytes.size(), kGrowingItem.size());
  for (PackLayout layout : {PackLayout::A, PackLayout::B, PackLayout::H}) {
    SCOPED_TRACE(static_cast<int>(layout));
    DataPack pack;
    ReadResult r = ReadBytes(pack, vtest::BuildPack(layout, items));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(pack.GetItemCount(), 3u);
    const std::string plain[] = {Bytes({0xAA, 0xBB, 0xCC}), kPlainItem, kGrowingItem};
    for (uint32_t i = 0; i < 3; i++) {
      EXPECT_EQ(vtest::HeldBytes(*pack.GetItem(i)), plain[i]);
      EXPECT_EQ(pack.GetItem(i)->GetLength(), plain[i].size());
      EXPECT_EQ(pack.GetItem(i)->GetSize(), plain[i].size());
      EXPECT_EQ(pack.GetItem(i)->GetUnpackedSize(), plain[i].size());
      // What the item takes in the file is kept beside it.
      EXPECT_EQ(pack.GetStoredSize(i), items[i].bytes.size());
    }
    // An index past the last item gives 0 instead of failing.
    EXPECT_EQ(pack.GetStoredSize(3), 0u);
  }
  // The CSBWin file keeps its items as stored, whatever its sizes say.
  DataPack csb;
  ASSERT_TRUE(ReadBytes(csb, vtest::BuildPack(PackLayout::E, items)).ok);
  EXPECT_EQ(vtest::HeldBytes(*csb.GetItem(1)), items[1].bytes);
  EXPECT_EQ(csb.GetItem(1)->GetUnpackedSize(), kPlainItem.size());
  EXPECT_EQ(csb.GetStoredSize(1), items[1].bytes.size());
}

TEST_F(DataPackTest, APackedItemThatDoesNotUnpackLeavesNoItems) {
  const std::vector<PackItem> good = ItemsWithPackedOnes();
  const uint32_t stored = static_cast<uint32_t>(good[1].bytes.size());
  const uint32_t size = static_cast<uint32_t>(kPlainItem.size());
  std::vector<PackItem> cut = good;
  // The declared size stays at 74, so the stream now ends too early for it.
  cut[1].bytes.pop_back();
  std::vector<PackItem> corrupted = good;
  // The second code of the stream (bits 9 to 17) made 511: beyond the table.
  corrupted[1].bytes[1] = static_cast<char>(corrupted[1].bytes[1] | 0xFE);
  // Codes lie with their low bit first: 0xFE sets bits 9 to 15 and 0x03 sets bits 16 and 17, nine
  // ones in all. Only the first code has given its byte by then, which is why the error counts 1
  // byte.
  corrupted[1].bytes[2] = static_cast<char>(corrupted[1].bytes[2] | 0x03);
  std::vector<PackItem> nothingStored = good;
  nothingStored[1] = PackItem(std::string());
  nothingStored[1].unpacked = 5;
  struct Case {
    std::vector<PackItem> items;
    std::string err;
  };
  // A stored size of 0 beside an unpacked size of 5 is treated as packed and fails, as the sizes
  // differ. With a delta of -1 the error still counts all 74 bytes of the stream, not just the 73
  // that were declared.
  const Case cases[] = {
      {nothingStored, "ERROR:Graphics pack item 1 does not unpack: 0 bytes from 0, 5 expected.\n"},
      {ItemsWithPackedOnes(1), ZFormat("ERROR:Graphics pack item 1 does not unpack: %u bytes from %u, %u expected.\n",
                                             size, stored, size + 1)},
      {ItemsWithPackedOnes(-1), ZFormat("ERROR:Graphics pack item 1 does not unpack: %u bytes from %u, %u expected.\n",
                                              size, stored, size - 1)},
      {cut, ""},
      {corrupted, "ERROR:Graphics pack item 1 does not unpack: 1 bytes from " + std::to_string(stored) + ", " +
                      std::to_string(size) + " expected.\n"},
  };
  for (const Case& c : cases) {
    DataPack pack;
    ReadResult r = ReadBytes(pack, vtest::BuildPack(PackLayout::H, c.items));
    EXPECT_FALSE(r.ok);
    // How many bytes the cut stream still gives depends on its last code, so for that case only
    // the start of the message is compared.
    if (c.err.empty())
      EXPECT_EQ(r.err.rfind("ERROR:Graphics pack item 1 does not unpack: ", 0), 0u) << r.err;
    else
      EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(vtest::SplitLines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(pack.GetItemCount(), 0u);
  }
}

TEST_F(DataPackTest, NullFileAndWriteGiveFalse) {
  // The pack has read nothing and has no map. AutoDetect can still be switched on, but the check
  // for pictures finds nothing to mark.
  DataPack pack;
  EXPECT_FALSE(pack.Read(nullptr));
  EXPECT_FALSE(pack.CSBWinRead(nullptr));
  EXPECT_FALSE(pack.Write(nullptr));
  EXPECT_TRUE(pack.AutoDetect(true));
  EXPECT_FALSE(pack.CheckForIMG9());
}

TEST_F(DataPackTest, ContainerWithOnlyItemZeroAndASignatureOf8005) {
  vtest::PackOptions options;
  options.signature = 0x8005;
  DataPack pack;
  // Item 0 has its size in a four-byte field of its own, so with a count of 1 the data follow at
  // once, with no two-byte sizes between. The signature 0x8005 is taken for the same layout as
  // 0x8004.
  ReadResult r = ReadBytes(pack, vtest::BuildPack(PackLayout::C, {PackItem({7, 8})}, options));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(pack.GetItemCount(), 1u);
  EXPECT_EQ(vtest::HeldBytes(*pack.GetItem(0)), Bytes({7, 8}));
}

// A Dungeon Master II container whose entry table names its three elements.
std::vector<PackItem> TypedContainer(size_t elements) {
  // In each row the third number goes with the kind of the element and the last one is the item it
  // belongs to: {1, 0, 5, 0, 0, 0, 2} makes item 2 a TXT3. Kind 1 gives IMG9 and kind 2 gives
  // SND6.
  std::vector<PackItem> items = {
      PackItem(vtest::EntryTableBytes({{1, 0, 1, 0, 0, 0, 1}, {1, 0, 5, 0, 0, 0, 2}, {1, 0, 2, 0, 0, 0, 3}})),
      PackItem({0x10, 0x00, 0x01, 0x7C, 0x00, 0x00, 0x03, 0x00}), PackItem({1, 2, 3}),
      PackItem({0x7C, 0x7C, 0x7C, 0x7C, 0x00, 0x01})};
  // A count above 4 pads the container with empty items, so TypedContainer(563) has 559 of them
  // behind the four real ones.
  items.resize(elements);
  return items;
}

TEST_F(DataPackTest, EntryTableTypesTheContainer) {
  DataPack pack;
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::C, TypedContainer(4))).ok);
  // This has to come before DecodeAll, which without it would find no map and leave the items raw.
  pack.AutoDetect(true);
  std::string out = DecodeAllOutput(pack);
  EXPECT_NE(out.find("Autodetect pack as DM2 gdat.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Decoding item 00000/00004 as ENT1 ... done.\n"), std::string::npos) << out;
  DataMap* map = pack.GetDataMap();
  ASSERT_NE(map, nullptr);
  const char* codes[] = {"ENT1", "IMG9", "TXT3", "SND6"};
  for (uint32_t i = 0; i < 4; i++) {
    EXPECT_STREQ(map->GetDataType(i), codes[i]);
    EXPECT_EQ(pack.GetItem(i)->GetID(), i);
  }
  // DecodeAll puts typed items in the place of the raw ones, so the items are fetched from the
  // pack again after it. The casts show which class each one got.
  ENT1* table = dynamic_cast<ENT1*>(pack.GetItem(0));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCount(), 3);
  EXPECT_TRUE(table->IsDecoded());
  // The text and the sound that the table names are decoded in their classes.
  TXT3* text = dynamic_cast<TXT3*>(pack.GetItem(2));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsDecoded());
  SND6* sound = dynamic_cast<SND6*>(pack.GetItem(3));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetNumberOfSamples(), 2u);
  EXPECT_NE(out.find("Decoding item 00002/00004 as TXT3 ... done.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Decoding item 00003/00004 as SND6 ... done.\n"), std::string::npos) << out;
}

TEST_F(DataPackTest, WithoutMapEveryItemFailsAsNull) {
  DataPack pack;
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::C, TypedContainer(4))).ok);
  // The entry table is there, but with no map attached and AutoDetect left off nothing looks for
  // it, so even item 0 stays raw.
  std::string out = DecodeAllOutput(pack);
  EXPECT_EQ(out,
            "Decoding item 00000/00004 as NULL ... failed.\n"
            "Decoding item 00001/00004 as NULL ... failed.\n"
            "Decoding item 00002/00004 as NULL ... failed.\n"
            "Decoding item 00003/00004 as NULL ... failed.\n");
  EXPECT_EQ(pack.GetDataMap(), nullptr);
  EXPECT_EQ(dynamic_cast<ENT1*>(pack.GetItem(0)), nullptr);
}

TEST_F(DataPackTest, ContainerOfAFirstGameItemCountStillGetsItsEntryTable) {
  DataPack pack;
  // A count of 563 picks the first-game map only for a first-game pack. Here the signature of
  // layout C comes first, and the types must come from the entry table in item 0.
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::C, TypedContainer(563))).ok);
  pack.AutoDetect(true);
  std::string out = DecodeAllOutput(pack);
  EXPECT_STREQ(pack.GetDataMap()->GetDataType(0), "ENT1");
  EXPECT_NE(dynamic_cast<ENT1*>(pack.GetItem(0)), nullptr);
  EXPECT_STREQ(pack.GetDataMap()->GetDataType(2), "TXT3");
  // Elements of size 0 are numbered but not listed.
  EXPECT_EQ(pack.GetItem(562)->GetID(), 562u);
  EXPECT_EQ(out.find("00004/00563"), std::string::npos);
  EXPECT_NE(out.find("Decoding item 00003/00563 as SND6 ... done.\n"), std::string::npos) << out;
}

TEST_F(DataPackTest, EveryItemCodeWithAClassIsDecodedInIt) {
  struct Case {
    const char* code;
    uint32_t type;  // 0: stays a raw item and fails
    std::string bytes;  // empty: the six bytes below
  };
  // The codes at the end, with type 0, show that a code in the map is not enough: without a class
  // for it the item keeps its raw form, and its line ends in "failed."
  const Case cases[] = {{"MUS1", 21, ""},
                        {"CW02", 40, std::string(60, '\x88')},  // CSBWin items need their 58-byte header
                        {"SND1", 25, ""},
                        {"SND2", 26, ""},
                        {"SND3", 27, ""},
                        {"SND5", 29, ""},
                        {"SND6", 30, ""},
                        {"TXT2", 36, ""},
                        {"TXT3", 37, ""},
                        {"RAW1", 2, ""},
                        // 2 x 1 pictures of each kind.
                        {"IMG1", 7, Bytes({0x00, 0x02, 0x00, 0x01, 0x12, 0x00})},
                        {"IMG3", 9, Bytes({0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x56, 0x01})},
                        {"IMG7", 13, Bytes({0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x50, 0x10})},
                        {"IMG9", 15, Bytes({0x02, 0x00, 0x01, 0x7C, 0x00, 0x00, 0x03, 0x00, 0xFF, 4, 5})},
                        {"TXT1", 0, ""},
                        {"FNT1", 0, ""},
                        {"RAW2", 0, ""},
                        {"NULL", 0, ""}};
  const size_t n = sizeof(cases) / sizeof(cases[0]);
  // Six bytes that every sound form takes: two samples of silence behind a
  // count.
  std::vector<PackItem> items;
  for (const Case& c : cases)
    items.push_back(c.bytes.empty() ? PackItem({0x00, 0x02, 0x88, 0x00, 0x00, 0x00}) : PackItem(c.bytes));
  DataPack pack;
  // Layout A has a table of unpacked sizes, but these items have equal sizes in both, so their
  // bytes reach the decoders unchanged.
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::A, items)).ok);
  DataMap* map = new DataMap(static_cast<unsigned>(n));
  for (size_t i = 0; i < n; i++) map->SetDataType(static_cast<uint32_t>(i), cases[i].code);
  pack.UseDataMap(map);
  std::string out = DecodeAllOutput(pack);
  for (size_t i = 0; i < n; i++) {
    SCOPED_TRACE(cases[i].code);
    // The longest line, one that ends in "failed.", takes 46 characters, so 64 leave room for it
    // and the closing null.
    char line[64];
    std::snprintf(line, sizeof(line), "Decoding item %05zu/%05zu as %s ... %s\n", i, n, cases[i].code,
                  cases[i].type != 0 ? "done." : "failed.");
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(pack.GetItem(static_cast<uint32_t>(i))->GetType(), cases[i].type);
    EXPECT_EQ(pack.GetItem(static_cast<uint32_t>(i))->IsDecoded(), cases[i].type != 0);
  }
}

TEST_F(DataPackTest, BuiltInMapFollowsTheItemCountOfFirstGamePacks) {
  struct Case {
    size_t count;
    uint32_t format, variant;
    bool announced;
  };
  // One item more or less decides it: a headerless pack of 563 items gets the map of format 1
  // without a word, while 564 fall through to the DM2 map, which is announced. The content of the
  // items, one byte each, plays no part.
  for (Case c : {Case{563, 1, 1, false}, Case{564, 3, 3, true}}) {
    DataPack pack;
    ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::H, std::vector<PackItem>(c.count, PackItem({1})))).ok);
    pack.AutoDetect(true);
    std::string out = DecodeAllOutput(pack);
    ASSERT_NE(pack.GetDataMap(), nullptr);
    EXPECT_EQ(pack.GetDataMap()->GetMapFormat(), c.format);
    EXPECT_EQ(pack.GetDataMap()->GetMapVariant(), c.variant);
    EXPECT_EQ(out.find("Autodetect pack as DM2 gdat.") != std::string::npos, c.announced);
  }
}

TEST_F(DataPackTest, AttachedMapWinsAndItemsPastItStayRaw) {
  DataPack pack;
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::C, TypedContainer(4))).ok);
  // The map covers items 0 and 1 only, and just item 0 gets a code. Item 3 lies past its end, and
  // although the container has an entry table that would name it, the attached map keeps that
  // table from being used.
  DataMap* map = new DataMap(2);
  map->SetDataType(0, "ENT1");
  pack.UseDataMap(map);
  pack.AutoDetect(true);
  std::string out = DecodeAllOutput(pack);
  EXPECT_EQ(pack.GetDataMap(), map);
  EXPECT_EQ(out.find("Autodetect"), std::string::npos);
  EXPECT_NE(dynamic_cast<ENT1*>(pack.GetItem(0)), nullptr);
  EXPECT_NE(out.find("Decoding item 00003/00004 as NULL ... failed.\n"), std::string::npos) << out;
}

TEST_F(DataPackTest, CheckForIMG9LooksAtBytesTwoThreeAndSix) {
  struct Case {
    std::string bytes;
    bool img9;
  };
  // A picture needs at least seven bytes, a '|' at byte 2 or byte 3, and a small byte 6: 0 and 3
  // pass, 4 does not. 0xFF must fail too, which it would not if it were compared as a signed -1.
  // The six-byte item has both bars but no byte 6 to look at.
  const Case cases[] = {
      {Bytes({0, 0, '|', '|', 0, 0, 3}), true},  {Bytes({0, 0, '|', '|', 0, 0, 4}), false},
      {Bytes({0, 0, '|', 0, 0, 0, 0}), true},    {Bytes({0, 0, 0, '|', 0, 0, 0xFF}), false},
      {Bytes({0, 0, '|', '|', 0, 0}), false},    {Bytes({0, 0, 0, 0, 0, 0, 0}), false},
  };
  std::vector<PackItem> items;
  for (const Case& c : cases) items.push_back(PackItem(c.bytes));
  DataPack pack;
  ASSERT_TRUE(ReadBytes(pack, vtest::BuildPack(PackLayout::H, items)).ok);
  // The check writes its findings into the map as IMG9 codes, so a map with a place for each item
  // has to be attached first. It gives true although only two of the six items match.
  pack.UseDataMap(new DataMap(static_cast<unsigned>(items.size())));
  EXPECT_TRUE(pack.CheckForIMG9());
  for (size_t i = 0; i < items.size(); i++)
    EXPECT_EQ(std::string(pack.GetDataMap()->GetDataType(static_cast<uint32_t>(i))) == "IMG9", cases[i].img9) << i;
}

}  // namespace
