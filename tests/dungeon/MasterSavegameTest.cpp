#include <gtest/gtest.h>

#include <string>

#include "core/ZFile.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterSavegame.h"
#include "support/DungeonBuilder.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const size_t kBlock = MasterSavegame::kGameStateSize;

std::string SampleContinued() {
  auto d = vtest::BuildSampleDungeon();
  return vtest::SaveDungeonBytes(*d, true);
}

uint16_t LastWord(const std::string& bytes) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[bytes.size() - 2]) |
                               (static_cast<uint8_t>(bytes[bytes.size() - 1]) << 8));
}

TEST(MasterSavegame, LoadAndSaveReproduceTheFile) {
  const std::string save = vtest::SavegameOf(SampleContinued());
  ASSERT_EQ(kBlock, 11264u);
  MasterSavegame s;
  auto file = vtest::ZFileOf(save);
  ASSERT_TRUE(s.Load(file.get()));
  ASSERT_NE(s.GetDungeon(), nullptr);
  EXPECT_EQ(s.GetDungeon()->GetNumberOfMaps(), 2);
  EXPECT_EQ(s.gameState[kBlock - 1], ((kBlock - 1) * 7) & 0xFF);

  ZFile out;
  ASSERT_TRUE(s.Save(&out));
  EXPECT_EQ(vtest::BytesOf(out, out.GetLength()), save);
  // The sum covers the dungeon part only.
  EXPECT_EQ(LastWord(save), vtest::ByteSum16(save, kBlock, save.size() - 2));
  EXPECT_NE(LastWord(save), vtest::ByteSum16(save, 0, save.size() - 2));
}

TEST(MasterSavegame, EditedDungeonGetsANewSum) {
  MasterSavegame s;
  auto file = vtest::ZFileOf(vtest::SavegameOf(SampleContinued()));
  ASSERT_TRUE(s.Load(file.get()));
  s.GetDungeon()->SetTileType(0, 9, 9, DM_TILE_PIT);
  ZFile out;
  ASSERT_TRUE(s.Save(&out));
  const std::string saved = vtest::BytesOf(out, out.GetLength());
  EXPECT_EQ(LastWord(saved), vtest::ByteSum16(saved, kBlock, saved.size() - 2));
  MasterSavegame again;
  auto reread = vtest::ZFileOf(saved);
  ASSERT_TRUE(again.Load(reread.get()));
  EXPECT_EQ(again.GetDungeon()->GetTile(9, 9, 0) >> 5, DM_TILE_PIT);
}

TEST(MasterSavegame, SaveNeedsASuccessfulLoad) {
  MasterSavegame fresh;
  ZFile out;
  EXPECT_FALSE(fresh.Save(&out));
  EXPECT_EQ(out.GetCurrentPos(), 0u);
  EXPECT_FALSE(fresh.Save(nullptr));
  EXPECT_FALSE(fresh.Load(nullptr));
  EXPECT_EQ(fresh.Init(), 0);
  EXPECT_EQ(fresh.Flush(), 0);

  const std::string save = vtest::SavegameOf(SampleContinued());
  MasterSavegame s;
  auto file = vtest::ZFileOf(save.substr(0, save.size() - 1));
  CaptureStdout();
  CaptureStderr();
  EXPECT_FALSE(s.Load(file.get()));
  EXPECT_TRUE(Contains(GetCapturedStderr(), "ERROR:File: unexpected end of file"));
  GetCapturedStdout();
  EXPECT_FALSE(s.Save(&out));
}

TEST(MasterSavegame, TrailingBytesAndShortBlocksAreRefused) {
  const std::string save = vtest::SavegameOf(SampleContinued());
  struct Case {
    std::string bytes, message;
  };
  const Case cases[] = {{save + "xy", "File: 2 bytes remaining?"},
                        {save.substr(0, 5000), "File: unexpected end of file"}};
  for (const Case& c : cases) {
    MasterSavegame s;
    auto file = vtest::ZFileOf(c.bytes);
    CaptureStderr();
    EXPECT_FALSE(s.Load(file.get()));
    EXPECT_TRUE(Contains(GetCapturedStderr(), c.message));
  }
}

// Bytes after the game-state block that can't be a dungeon's header: the
// savegame is of a layout this reader does not know, said as such.
TEST(MasterSavegame, ADungeonNotAfterTheBlockIsAnUnknownLayout) {
  std::string save = vtest::SavegameOf(SampleContinued());
  save.insert(kBlock, 100, '\xEE');
  MasterSavegame s;
  auto file = vtest::ZFileOf(save);
  CaptureStderr();
  EXPECT_FALSE(s.Load(file.get()));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:File: the savegame layout is not recognised: no dungeon at offset 11264\n");
}

TEST(MasterSavegame, BigEndianSavegameLoadsButIsNotSaved) {
  const std::string save = vtest::SavegameOf(vtest::ToBigEndianDungeon(SampleContinued()));
  MasterSavegame s;
  auto file = vtest::ZFileOf(save);
  ASSERT_TRUE(s.Load(file.get()));
  EXPECT_EQ(s.GetDungeon()->littleEndian, 0);
  ZFile out;
  CaptureStderr();
  EXPECT_FALSE(s.Save(&out));
  EXPECT_TRUE(Contains(GetCapturedStderr(), "ERROR:File: can't save a big-endian savegame"));
  EXPECT_EQ(out.GetCurrentPos(), 0u);
}

}  // namespace
