/*
 * Loads three real dungeon files and pins what comes out: map, object and word counts, checksums
 * and the exact bytes written back. The little-endian PC file and the savegame return byte for
 * byte. The big-endian Atari file, which has no checksum, comes back little-endian with one added,
 * so its output is pinned by a hash and by loading it again. Byte sums link the forms, because
 * swapping the bytes of a word leaves their sum unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/DungeonTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/MasterSavegame.h"
#include "support/DungeonBuilder.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Indexed by category. The Atari test copies it and changes only category 3, from 684 to 683.
const std::vector<int> kPcCounts = {170, 179, 125, 684, 182, 107, 121, 35,
                                    56,  12,  280, 0,   0,   0,   0,   0};

std::string RealFile(const std::string& name) {
  return vtest::ReadWholeFile(vtest::RealDataFile(name));
}

std::vector<int> CountsOf(const Dungeon& d) {
  std::vector<int> counts;
  for (const tDMObjectList& list : d.objectLists) counts.push_back(static_cast<int>(list.used));
  return counts;
}

TEST(RealMasterDungeon, PcDungeonLoadsSavesAndLogs) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string bytes = RealFile("dm_dungeon/dm1_pc_DUNGEON.DAT");
  ASSERT_EQ(bytes.size(), 33357u);
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  ZFile file;
  const std::string path = vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT");
  ASSERT_TRUE(file.ReadFile(path.c_str(), true));
  ASSERT_TRUE(d.Load(&file, false));
  EXPECT_EQ(d.littleEndian, 1);
  EXPECT_EQ(d.GetNumberOfMaps(), 14);
  EXPECT_EQ(CountsOf(d), kPcCounts);
  EXPECT_EQ(d.header.groundObjects, 1679);
  EXPECT_EQ(d.header.textWords, 1749);
  EXPECT_EQ(d.GetStartMap(), 0);
  EXPECT_EQ(d.GetStartX(), 1);
  EXPECT_EQ(d.GetStartY(), 3);
  EXPECT_EQ(d.GetStartFacing(), 2);
  EXPECT_EQ(d.checksum, 0x2A01);

  EXPECT_EQ(vtest::SaveDungeonBytes(d), bytes);

  ZFile log;
  ASSERT_TRUE(d.ExportLog(&log));
  const std::string text = vtest::BytesOf(log, log.GetLength());
  // The header block takes 26 lines, two of them blank, and each map 15 with its blank line: 26 +
  // 14 * 15 = 236.
  EXPECT_EQ(vtest::SplitLines(text).size(), 236u);
  EXPECT_TRUE(Contains(text, "Size Map Data       = 12283 (2ffb)\n"));
  EXPECT_TRUE(Contains(text, "INFORMATION FOR MAP 000\n"));
  const std::string map0 = text.substr(text.find("INFORMATION FOR MAP 000"));
  // Cut at map 0's blank line so that another map's dimension can't match. The log shows the
  // stored value, one less than the width: 17 for 18 columns.
  EXPECT_TRUE(Contains(map0.substr(0, map0.find("\n\n")), "X Dimension = 017 (11)\n"));
}

TEST(RealMasterDungeon, AtariDungeonLoadsBigEndianAndSavesWithAChecksum) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string atari = RealFile("dm_dungeon/dm1_atari_DUNGEON.DAT");
  const std::string pc = RealFile("dm_dungeon/dm1_pc_DUNGEON.DAT");
  ASSERT_EQ(atari.size(), 33442u);
  auto dOwner = std::make_unique<MasterDungeon>();  // too big for the stack
  MasterDungeon& d = *dOwner;
  auto file = vtest::ZFileOf(atari);
  ASSERT_TRUE(d.Load(file.get(), false));
  EXPECT_EQ(d.littleEndian, 0);
  std::vector<int> counts = kPcCounts;
  counts[3] = 683;
  EXPECT_EQ(CountsOf(d), counts);
  EXPECT_EQ(d.header.groundObjects, 1682);
  EXPECT_EQ(d.checksum, 0);

  const std::string saved = vtest::SaveDungeonBytes(d);
  ASSERT_EQ(saved.size(), 33444u);
  // The checksum is stored low byte first: 63 26 is 0x2663, the byte sum of the Atari file itself,
  // as only the order of bytes within words differs.
  EXPECT_EQ(saved.substr(saved.size() - 2), "\x63\x26");
  EXPECT_EQ(vtest::ByteSum16(atari), 0x2663);
  EXPECT_EQ(vtest::Sha256Hex(saved),
            "95e8cecaa11ab99149601902d96656bc66b171f8c321c91c5c126b700c9c8735");

  auto fromPcOwner = std::make_unique<MasterDungeon>();  // too big for the stack

  MasterDungeon& fromPc = *fromPcOwner;
  auto pcFile = vtest::ZFileOf(pc);
  ASSERT_TRUE(fromPc.Load(pcFile.get(), false));
  // Category 4 has 182 records of 16 bytes in both files, so the two byte orders must give the
  // same 2912 bytes in memory.
  EXPECT_EQ(std::memcmp(d.objectLists[4].records.data(), fromPc.objectLists[4].records.data(),
                        182 * 16),
            0);
  EXPECT_EQ(d.textWords, fromPc.textWords);

  auto reloadedOwner = std::make_unique<MasterDungeon>();  // too big for the stack

  MasterDungeon& reloaded = *reloadedOwner;
  auto savedFile = vtest::ZFileOf(saved);
  ASSERT_TRUE(reloaded.Load(savedFile.get(), false));
  EXPECT_EQ(reloaded.littleEndian, 1);
  d.checksum = reloaded.checksum;  // the saved file gained its checksum
  ExpectSameModel(d, reloaded);
}

// The Chaos Strikes Back saves keep a game-state block of 10160 bytes, then
// the dungeon big-endian, then its sum: read and written back unchanged.
TEST(RealMasterDungeon, CsbSavegameLoadsAndSavesByteForByte) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string bytes = RealFile("dm_savegame/csb_mini.dat");
  ASSERT_EQ(bytes.size(), 42815u);

  MasterSavegame save;
  auto file = vtest::ZFileOf(bytes);
  CaptureStderr();
  ASSERT_TRUE(save.Load(file.get()));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(save.gameState.size(), 10160u);
  const MasterDungeon& d = *save.GetDungeon();
  EXPECT_EQ(d.littleEndian, 0);
  EXPECT_EQ(d.GetNumberOfMaps(), 11);
  EXPECT_EQ(CountsOf(d), (std::vector<int>{127, 333, 44, 1020, 226, 202, 181, 5, 52, 15, 368,
                                            0, 0, 0, 60, 50}));
  EXPECT_EQ(d.checksum, 0x0162);
  // The dungeon runs from 10160 to 42813, leaving the last 2 of the 42815 bytes for the sum, which
  // doesn't cover the game-state block.
  EXPECT_EQ(vtest::ByteSum16(bytes, 10160, 42813), 0x0162);

  ZFile out;
  ASSERT_TRUE(save.Save(&out));
  ASSERT_EQ(out.GetLength(), 42815u);
  // Compared inside EXPECT_TRUE, so a mismatch doesn't print both 42815-byte strings.
  EXPECT_TRUE(vtest::BytesOf(out, out.GetLength()) == bytes);

  // The dungeon part alone, written little-endian with its checksum.
  const std::string saved = vtest::SaveDungeonBytes(*save.GetDungeon());
  // 42813 - 10160 = 32653 bytes of dungeon plus 2 of checksum. The sum is again 0x0162, written
  // low byte first.
  ASSERT_EQ(saved.size(), 32655u);
  EXPECT_EQ(saved.substr(saved.size() - 2), "\x62\x01");
  EXPECT_EQ(vtest::Sha256Hex(saved),
            "99a0ef37f097158a922155734ae8351df42b5d0cc9d0c28b701290dcb9d87e47");
}

}  // namespace
