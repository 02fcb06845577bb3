#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/SND1.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The Atari graphics.dat of the first game, typed with its built-in map
// (format 1, variant 1), which names 21 items SND1.
TEST(SoundRealData, AtariSoundsDecode) {
  VORNAK_REQUIRE_REAL_DATA();
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealAtariGraphics().c_str(), true));
  DataPack pack;
  ASSERT_TRUE(pack.Read(&file));
  pack.AutoDetect(true);
  CaptureStdout();
  CaptureStderr();
  pack.DecodeAll();
  GetCapturedStderr();
  GetCapturedStdout();
  ASSERT_EQ(pack.GetDataMap()->GetMapFormat(), 1u);
  ASSERT_EQ(pack.GetDataMap()->GetMapVariant(), 1u);

  std::vector<uint32_t> whole, packed;
  std::string joined;
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) {
    SND1* sound = dynamic_cast<SND1*>(pack.GetItem(i));
    if (sound == nullptr) continue;
    EXPECT_TRUE(sound->IsDecoded()) << i;
    if (sound->GetSize() != sound->GetUnpackedSize()) {
      // Kept in a further packing that these sounds do not undo: they only
      // have to end, which DecodeAll above did.
      packed.push_back(i);
      continue;
    }
    whole.push_back(i);
    CaptureStderr();
    EXPECT_TRUE(sound->Decode());
    EXPECT_EQ(GetCapturedStderr(), "") << i;
    joined.append(reinterpret_cast<const char*>(sound->GetSamples()), sound->GetNumberOfSamples());
  }
  EXPECT_EQ(whole, std::vector<uint32_t>({533, 534, 536, 541, 543, 545, 546, 547, 551, 553}));
  EXPECT_EQ(packed.size(), 11u);
  EXPECT_EQ(joined.size(), 17491u);
  EXPECT_EQ(vtest::Sha256Hex(joined), "3bab0374d0dff15073a6a4a807b81fff2370d6c11a8368b72310ed4b3dfcabbb");

  SND1* first = dynamic_cast<SND1*>(pack.GetItem(533));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNumberOfSamples(), 425u);
  EXPECT_EQ(first->GetSampleRate(), 6000u);
  vtest::TempDir dir;
  ASSERT_TRUE(first->Extract((dir / "00533").c_str()));
  const std::string wav = vtest::ReadWholeFile(dir / "00533.wav");
  EXPECT_EQ(wav.size(), 469u);
  EXPECT_EQ(vtest::Sha256Hex(wav), "37ee04cb0ac7411b65cb4ec91dbe91e376da655495d6f3c643eb94b01bf193e2");
}

}  // namespace
