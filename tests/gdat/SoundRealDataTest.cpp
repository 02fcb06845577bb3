/*
 * Runs the SND1 decoder over a real container and pins the outcome by counts and hashes. The pack
 * is read, its items are typed by AutoDetect and then decoded together. After that each sound is
 * decoded once more on its own, and one is extracted as a WAV.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_EQ(GetCapturedStderr(), "");
  GetCapturedStdout();
  // The item numbers below hold for this map only, so another format or variant ends the test
  // here.
  ASSERT_EQ(pack.GetDataMap()->GetMapFormat(), 1u);
  ASSERT_EQ(pack.GetDataMap()->GetMapVariant(), 1u);

  // Decoded again one by one, to tell which item printed what.
  std::vector<uint32_t> sounds;
  uint64_t samples = 0;
  std::string joined;  // the samples of the sounds stored unpacked
  const std::vector<uint32_t> storedWhole = {533, 534, 536, 541, 543, 545, 546, 547, 551, 553};
  for (uint32_t i = 0; i < pack.GetItemCount(); i++) {
    SND1* sound = dynamic_cast<SND1*>(pack.GetItem(i));
    if (sound == nullptr) continue;
    sounds.push_back(i);
    EXPECT_TRUE(sound->IsDecoded()) << i;
    CaptureStderr();
    // A second Decode on a decoded sound has to succeed as well and print nothing.
    EXPECT_TRUE(sound->Decode());
    EXPECT_EQ(GetCapturedStderr(), "") << i;
    samples += sound->GetNumberOfSamples();
    // The loop goes up by item number, which fixes the order of the joined samples and so their
    // hash.
    if (std::find(storedWhole.begin(), storedWhole.end(), i) != storedWhole.end())
      joined.append(reinterpret_cast<const char*>(sound->GetSamples()), sound->GetNumberOfSamples());
  }
  std::vector<uint32_t> expected;
  // 533 to 555 are 23 numbers; without 538 and 548, 21 remain.
  for (uint32_t i = 533; i <= 555; i++)
    if (i != 538 && i != 548) expected.push_back(i);
  EXPECT_EQ(sounds, expected);
  EXPECT_EQ(samples, 51360u);
  EXPECT_EQ(joined.size(), 17491u);
  EXPECT_EQ(vtest::Sha256Hex(joined), "3bab0374d0dff15073a6a4a807b81fff2370d6c11a8368b72310ed4b3dfcabbb");

  SND1* first = dynamic_cast<SND1*>(pack.GetItem(533));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNumberOfSamples(), 425u);
  EXPECT_EQ(first->GetSampleRate(), 6000u);
  vtest::TempDir dir;
  ASSERT_TRUE(first->Extract((dir / "00533").c_str()));
  const std::string wav = vtest::ReadWholeFile(dir / "00533.wav");
  // A 44-byte WAV header and 425 samples of one byte each.
  EXPECT_EQ(wav.size(), 469u);
  EXPECT_EQ(vtest::Sha256Hex(wav), "37ee04cb0ac7411b65cb4ec91dbe91e376da655495d6f3c643eb94b01bf193e2");
}

}  // namespace
