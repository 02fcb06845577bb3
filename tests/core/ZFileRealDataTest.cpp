/*
 * Checks ZFile and ZDataReader against known figures of real data: the lengths, checksums and
 * closing words of two dungeon files, the item sizes summed from a graphics header, and a
 * byte-for-byte copy of each regular file below the data directory. Each test states its need for
 * the data before it opens a file, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "support/RealData.h"
#include "support/TempDir.h"

namespace {

TEST(ZFileRealData, DungeonChecksumsAndClosingWords) {
  VORNAK_REQUIRE_REAL_DATA();
  struct Case {
    const char* file;
    uint32_t length;
    uint32_t sum;  // of every byte before the closing word
    int order;
    uint16_t closingWord;
  };
  const Case cases[] = {
      {"dm_dungeon/dm1_pc_DUNGEON.DAT", 33357, 2501121, ZFile::kLittleEndian, 0x2A01},
      {"dm_dungeon/dm1_atari_DUNGEON.DAT", 33442, 2500139, ZFile::kBigEndian, 0x2D0B},
  };
  for (const Case& c : cases) {
    ZFile f;
    ASSERT_TRUE(f.ReadFile(vtest::RealDataFile(c.file).c_str(), true)) << c.file;
    EXPECT_EQ(f.GetLength(), c.length) << c.file;
    // The end offset is exclusive: for the first file bytes 0 to 33354 are summed, and the word at
    // 33355 is left for the read below.
    EXPECT_EQ(f.GetCheckSum(0, c.length - 2), c.sum) << c.file;
    f.SetPos(c.length - 2);
    uint16_t word = 0;
    EXPECT_TRUE(f.ReadWord(&word, c.order)) << c.file;
    EXPECT_EQ(word, c.closingWord) << c.file;
    EXPECT_TRUE(f.IsAtEnd());
  }
}

TEST(ZFileRealData, GraphicsHeaderCountsItsItemSizes) {
  VORNAK_REQUIRE_REAL_DATA();
  ZFile f;
  ASSERT_TRUE(f.ReadFile(vtest::RealAtariGraphics().c_str(), true));
  ZDataReader r;
  r.Set(f.GetData(), f.GetLength());
  r.Rewind();
  int count = r.GetUint16(ZDataReader::kBigEndian);
  EXPECT_EQ(count, 563);
  // The 563 stored sizes follow the count directly. They must add up so that 2 + 2252 + 269657
  // gives the file length of 271911.
  uint32_t stored = 0;
  for (int i = 0; i < count; i++) stored += static_cast<uint32_t>(r.GetUint16(ZDataReader::kBigEndian));
  EXPECT_EQ(stored, 269657u);
  EXPECT_FALSE(r.HasOverrun());
  // The header (count, stored and unpacked size of each item) and the items
  // fill the file exactly.
  EXPECT_EQ(2 + 4 * 563 + stored, f.GetLength());
  EXPECT_EQ(f.GetLength(), 271911u);
}

TEST(ZFileRealData, EveryFileWrittenBackIsIdentical) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir out;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(vtest::RealDataDir())) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    ZFile in;
    ASSERT_TRUE(in.ReadFile(path.c_str(), true)) << path;
    ZFile copy;
    ASSERT_TRUE(copy.WriteFrom(in.GetData(), in.GetLength())) << path;
    // Cuts the grown buffer to the bytes written; before this call GetLength gives the buffer
    // size.
    copy.EndWrite();
    EXPECT_EQ(copy.GetLength(), in.GetLength()) << path;
    // The running number keeps files of the same name from different subdirectories apart.
    const std::string target = out / ("copy" + std::to_string(files));
    ASSERT_TRUE(copy.WriteFile(target.c_str())) << path;
    EXPECT_TRUE(vtest::ReadWholeFile(target) == vtest::ReadWholeFile(path)) << path;
    files++;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
