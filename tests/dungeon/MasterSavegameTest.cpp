#include <gtest/gtest.h>

#include <string>

#include "core/ZFile.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterSavegame.h"
#include "support/DungeonBuilder.h"
#include "support/HeadCheckRead.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const size_t kBlock = MasterSavegame::kGameStateSize;
const size_t kChaosBlock = MasterSavegame::kChaosGameStateSize;
const char* const kUnknownLayout =
    "ERROR:File: the savegame layout is not recognised: no dungeon after a block of 11264 or 10160 bytes ends at "
    "the end of the file\n";

std::string SampleContinued() {
  auto d = vtest::BuildSampleDungeon();
  return vtest::SaveDungeonBytes(*d, true);
}

uint16_t LastWord(const std::string& bytes) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[bytes.size() - 2]) |
                               (static_cast<uint8_t>(bytes[bytes.size() - 1]) << 8));
}

// Both blocks, both byte orders: the savegame comes back byte for byte, its
// last word the sum of the dungeon part alone, in the dungeon's order.
TEST(MasterSavegame, LoadAndSaveReproduceTheFile) {
  ASSERT_EQ(kBlock, 11264u);
  const std::string le = SampleContinued();
  const std::string be = vtest::ToBigEndianDungeon(le);
  struct Case {
    size_t block;
    bool littleEndian;
  } cases[] = {{kBlock, true}, {kBlock, false}, {kChaosBlock, true}, {kChaosBlock, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << (c.littleEndian ? " little" : " big"));
    const std::string save = vtest::SavegameOf(c.littleEndian ? le : be, c.block, c.littleEndian);
    MasterSavegame s;
    auto file = vtest::ZFileOf(save);
    ASSERT_TRUE(s.Load(file.get()));
    ASSERT_NE(s.GetDungeon(), nullptr);
    EXPECT_EQ(s.GetDungeon()->GetNumberOfMaps(), 2);
    EXPECT_EQ(s.GetDungeon()->littleEndian, c.littleEndian ? 1 : 0);
    ASSERT_EQ(s.gameState.size(), c.block);
    EXPECT_EQ(s.gameState[c.block - 1], ((c.block - 1) * 7) & 0xFF);
    EXPECT_EQ(s.GetDungeon()->checksum, vtest::ByteSum16(save, c.block, save.size() - 2));

    ZFile out;
    ASSERT_TRUE(s.Save(&out));
    EXPECT_EQ(vtest::BytesOf(out, out.GetLength()), save);
  }
  // The sum covers the dungeon part only.
  const std::string save = vtest::SavegameOf(le);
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
  auto good = vtest::ZFileOf(save);
  ASSERT_TRUE(s.Load(good.get()));
  auto cut = vtest::ZFileOf(save.substr(0, save.size() - 1));
  CaptureStderr();
  EXPECT_FALSE(s.Load(cut.get()));
  GetCapturedStderr();
  EXPECT_FALSE(s.Save(&out));
}

// Neither block is followed by a dungeon that ends where the file ends: the
// layout is not one this reader knows, whatever the cause.
TEST(MasterSavegame, NoDungeonEndingAtTheEndIsAnUnknownLayout) {
  const std::string dungeon = SampleContinued();
  const std::string save = vtest::SavegameOf(dungeon);
  std::string shifted = save;
  shifted.insert(kBlock, 100, '\xEE');
  const std::string cases[] = {save + "xy",
                               save.substr(0, save.size() - 1),
                               save.substr(0, 5000),
                               save.substr(0, kBlock),
                               "",
                               shifted,
                               vtest::SavegameOf(dungeon, kBlock - 2),
                               vtest::SavegameOf(dungeon, kChaosBlock + 2)};
  for (const std::string& bytes : cases) {
    MasterSavegame s;
    auto file = vtest::ZFileOf(bytes);
    CaptureStdout();
    CaptureStderr();
    EXPECT_FALSE(s.Load(file.get())) << bytes.size();
    EXPECT_EQ(GetCapturedStderr(), kUnknownLayout) << bytes.size();
    GetCapturedStdout();
  }
}

// A dungeon part that begins with the signature of a compressed dungeon, in
// either byte order and after either block, whether or not its length would
// fit: refused as compressed.
TEST(MasterSavegame, CompressedDungeonIsRefusedAsSuch) {
  std::string signed_ = SampleContinued();
  std::string packed = "\x81\x04" + std::string(300, '\x5A');
  for (const char* signature : {"\x04\x81", "\x81\x04"}) {
    signed_.replace(0, 2, signature, 2);
    for (size_t block : {kBlock, kChaosBlock}) {
      for (const std::string& part : {signed_, packed}) {
        MasterSavegame s;
        auto file = vtest::ZFileOf(vtest::SavegameOf(part, block));
        CaptureStderr();
        EXPECT_FALSE(s.Load(file.get()));
        EXPECT_EQ(GetCapturedStderr(), "ERROR:File: the savegame holds a compressed dungeon, which can't be read.\n")
            << block << " " << part.size();
      }
    }
  }
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "CSBGAME.DAT", vtest::SavegameOf(packed, kChaosBlock));
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "CSBGAME.DAT").c_str(), true));
  MasterSavegame s;
  CaptureStderr();
  EXPECT_FALSE(s.Load(&file));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:File: CSBGAME.DAT holds a compressed dungeon, which can't be read.\n");
}

// The size check reads the block and the dungeon's header and descriptors
// from the head of the file: a file longer than they declare, or a large one
// that holds no savegame of these layouts, is refused before it is read
// whole; another program's extended format is named. What the head holds
// whole goes on to the loader, which says what is wrong with it.
TEST(MasterSavegame, SizeCheckRefusesFromTheHead) {
  const std::string save = vtest::SavegameOf(SampleContinued(), kChaosBlock);
  const std::string packed = vtest::SavegameOf("\x81\x04" + std::string(300, '\x5A'));
  const uint64_t kLarge = 64ull << 20;
  const std::string large = std::to_string(kLarge);
  const std::string extended =
      "ERROR:File: big.dat is a savegame of another program's extended format (it begins \" Extended Features \"), "
      "which can't be read.\n";
  struct Case {
    std::string bytes;
    uint64_t size;  // the file is made this long with zeros; 0: as it is
    bool loads;
    bool refusedFromTheHead;
    std::string err;
  } cases[] = {
      {save, 0, true, false, ""},
      {save, kLarge, false, true,
       "ERROR:File: big.dat declares a savegame of " + std::to_string(save.size()) + " bytes, but has " + large + "\n"},
      {save + "xy", 0, false, true,
       "ERROR:File: big.dat declares a savegame of " + std::to_string(save.size()) + " bytes, but has " +
           std::to_string(save.size() + 2) + "\n"},
      {"", kLarge, false, true,
       "ERROR:File: big.dat (" + large + " bytes) is no savegame: no dungeon follows a block of 11264 or 10160 bytes\n"},
      {packed, kLarge, false, true, "ERROR:File: big.dat holds a compressed dungeon, which can't be read.\n"},
      {" Extended Features " + save, 0, false, true, extended},
      {" Extended Features ", kLarge, false, true, extended},
      {save.substr(0, 5000), 0, false, false, kUnknownLayout},
  };
  vtest::TempDir dir;
  const std::string path = dir / "big.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, made " << c.size);
    const vtest::HeadCheckRead read = vtest::ReadThroughCheck(path, c.bytes, c.size, MasterSavegame::kSizeCheck);
    EXPECT_EQ(read.read, !c.refusedFromTheHead);
    EXPECT_EQ(read.refused, c.refusedFromTheHead);
    EXPECT_LT(read.largestAllocation, 1u << 20);

    MasterSavegame s;
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(s.LoadFromFile(path.c_str()), c.loads);
    EXPECT_EQ(GetCapturedStderr(), c.err);
    GetCapturedStdout();
  }
  // The extended format is named from a buffer too.
  MasterSavegame s;
  auto file = vtest::ZFileOf(" Extended Features " + save);
  CaptureStderr();
  EXPECT_FALSE(s.Load(file.get()));
  EXPECT_EQ(GetCapturedStderr(),
            "ERROR:File: the savegame is a savegame of another program's extended format (it begins \" Extended "
            "Features \"), which can't be read.\n");
}

}  // namespace
