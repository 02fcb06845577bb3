/*
 * Checks DataPack against the real Atari graphics.dat, with the raw bytes of the file as the
 * second source. The first test walks the size tables by hand in step with the items that Read
 * cut, so sizes and offsets are derived twice, then decodes the pack and checks the built-in map.
 * The other two tests damage a temporary copy, one in the table and one at the end, and expect one
 * exact error and a pack with no items.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The sizes in the tables of a headerless pack: N, then N stored sizes and N
// unpacked sizes, big-endian.
uint32_t TableWord(const std::string& file, uint32_t at) {
  // The casts keep a byte of 0x80 or more from being widened as a negative char: 0x07 0x22 gives 7
  // * 256 + 34 = 1826.
  return static_cast<uint8_t>(file[at]) << 8 | static_cast<uint8_t>(file[at + 1]);
}

// The Atari graphics.dat of the first game is a headerless pack of 563 items,
// 278 of them stored packed; Read gives every item unpacked.
TEST(DataPackRealData, AtariGraphicsIsAHeaderlessPack) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string whole = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealAtariGraphics().c_str(), true));
  DataPack pack;
  CaptureStderr();
  ASSERT_TRUE(pack.Read(&file));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(pack.GetPackFormat(), 0u);
  EXPECT_EQ(pack.GetPlatform(), 0u);
  const uint32_t n = pack.GetItemCount();
  ASSERT_EQ(n, 563u);
  ASSERT_EQ(TableWord(whole, 0), n);

  uint64_t total = 0;
  // The data start behind the count and both tables, at 2 + 4 * 563 = 2254. From there the offset
  // grows by stored sizes, while total grows by unpacked ones.
  uint32_t at = 2 + 4 * n;
  std::string joined;
  std::vector<uint32_t> packed, grown;
  for (uint32_t i = 0; i < n; i++) {
    const DATA* item = pack.GetItem(i);
    const uint32_t stored = TableWord(whole, 2 + 2 * i);
    const uint32_t size = TableWord(whole, 2 + 2 * n + 2 * i);
    EXPECT_EQ(item->GetSize(), size) << i;
    EXPECT_EQ(item->GetLength(), size) << i;
    EXPECT_EQ(item->GetUnpackedSize(), size) << i;
    const std::string bytes(reinterpret_cast<const char*>(item->GetBytes()), item->ReadableSize());
    // Differing sizes mark a packed item. The test must be inequality, since a stream can be
    // longer than what it unpacks to, as with the items collected in grown.
    if (stored != size) {
      packed.push_back(i);
      if (stored > size) grown.push_back(i);
    } else {
      // An item stored as it is keeps its bytes of the file.
      EXPECT_TRUE(bytes == whole.substr(at, stored)) << i;
    }
    at += stored;
    total += item->GetSize();
    joined += bytes;
  }
  EXPECT_EQ(at, whole.size());
  EXPECT_EQ(packed.size(), 278u);
  EXPECT_EQ(grown, std::vector<uint32_t>({21, 538, 548}));
  EXPECT_EQ(total, 311777u);
  EXPECT_EQ(joined.size(), 311777u);
  // For packed items the loop compares sizes alone; the digest pins their unpacked content and the
  // order of the items.
  EXPECT_EQ(vtest::Sha256Hex(joined), "9db3634622625a7d94d91dca8e6ea505787c47e57a69754a66e22f1c5cc571f0");

  EXPECT_EQ(pack.GetItem(0)->GetSize(), 239u);
  EXPECT_EQ(pack.GetItem(0)->GetUnpackedSize(), 239u);
  EXPECT_EQ(pack.GetItem(562)->GetSize(), 1826u);
  EXPECT_EQ(pack.GetItem(562)->GetUnpackedSize(), 1826u);

  pack.AutoDetect(true);
  CaptureStdout();
  pack.DecodeAll();
  std::string out = vtest::StripAnsi(GetCapturedStdout());
  EXPECT_EQ(out.find("Autodetect"), std::string::npos);
  DataMap* map = pack.GetDataMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetMapFormat(), 1u);
  EXPECT_EQ(map->GetMapVariant(), 1u);
  std::map<std::string, int> codes;
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) codes[map->GetDataType(i)]++;
  const std::map<std::string, int> expected = {{"IMG1", 535}, {"SND1", 21}, {"TXT1", 1}, {"FNT1", 1},
                                               {"I558", 1},   {"I559", 1},  {"I560", 1}, {"I561", 1},
                                               {"I562", 1}};
  EXPECT_EQ(codes, expected);
}

TEST(DataPackRealData, AtariGraphicsWithAWrongUnpackedSizeIsRefused) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  std::string whole = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  // The unpacked size of the last item, 1826, made 1827.
  const uint32_t at = 2 + 2 * 563 + 2 * 562;
  // 1826 is 0x0722, so adding 1 to the low byte gives 0x0723 with no carry. The stored sizes stay
  // right, so the file size still fits and the failure has to come from unpacking.
  ASSERT_EQ(TableWord(whole, at), 1826u);
  whole[at + 1] = static_cast<char>(whole[at + 1] + 1);
  vtest::WriteWholeFile(dir / "wrong.dat", whole);
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "wrong.dat").c_str(), true));
  DataPack pack;
  CaptureStderr();
  EXPECT_FALSE(pack.Read(&file));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Graphics pack item 562 does not unpack: 1826 bytes from 1268, 1827 expected.\n");
  EXPECT_EQ(pack.GetItemCount(), 0u);
}

TEST(DataPackRealData, AtariGraphicsWithoutItsLastByteIsRefused) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  std::string whole = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  // The tables are left alone, so 2254 bytes of head plus the stored sizes still call for 271911
  // bytes.
  vtest::WriteWholeFile(dir / "cut.dat", whole.substr(0, whole.size() - 1));
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "cut.dat").c_str(), true));
  DataPack pack;
  CaptureStderr();
  EXPECT_FALSE(pack.Read(&file));
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:" + (dir / "cut.dat") + ": graphics pack size mismatch: 271911 bytes expected, 271910 in file.\n");
  EXPECT_EQ(pack.GetItemCount(), 0u);
}

}  // namespace
