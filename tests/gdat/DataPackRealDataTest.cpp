#include <gtest/gtest.h>

#include <map>
#include <string>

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

// The Atari graphics.dat of the first game is a headerless pack of 563 items.
TEST(DataPackRealData, AtariGraphicsIsAHeaderlessPack) {
  VORNAK_REQUIRE_REAL_DATA();
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealAtariGraphics().c_str(), true));
  DataPack pack;
  ASSERT_TRUE(pack.Read(&file));
  EXPECT_EQ(pack.GetPackFormat(), 0u);
  EXPECT_EQ(pack.GetPlatform(), 0u);
  ASSERT_EQ(pack.GetItemCount(), 563u);

  uint64_t total = 0;
  std::string joined;
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) {
    const DATA* item = pack.GetItem(i);
    total += item->GetSize();
    joined.append(reinterpret_cast<const char*>(item->GetData()), item->ReadableSize());
  }
  EXPECT_EQ(total, 269657u);
  const std::string whole = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  EXPECT_TRUE(joined == whole.substr(2254));
  EXPECT_EQ(vtest::Sha256Hex(joined), "dad973b1d10bf57924fb500a653851efed4c91fb0b89daa0920aac394c13535b");

  EXPECT_EQ(pack.GetItem(0)->GetSize(), 239u);
  EXPECT_EQ(pack.GetItem(0)->GetUnpackedSize(), 239u);
  EXPECT_EQ(pack.GetItem(562)->GetSize(), 1268u);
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

TEST(DataPackRealData, AtariGraphicsWithoutItsLastByteIsRefused) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  std::string whole = vtest::ReadWholeFile(vtest::RealAtariGraphics());
  vtest::WriteWholeFile(dir / "cut.dat", whole.substr(0, whole.size() - 1));
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "cut.dat").c_str(), true));
  DataPack pack;
  CaptureStderr();
  EXPECT_FALSE(pack.Read(&file));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Graphics pack size mismatch: 271911 bytes expected, 271910 in file.\n");
  EXPECT_EQ(pack.GetItemCount(), 0u);
}

}  // namespace
