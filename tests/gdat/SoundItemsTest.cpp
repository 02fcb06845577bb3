#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "gdat/CW02.h"
#include "gdat/DATA.h"
#include "gdat/SND1.h"
#include "gdat/SND2.h"
#include "gdat/SND3.h"
#include "gdat/SND5.h"
#include "gdat/SND6.h"
#include "support/ContainerBuilder.h"
#include "support/MediaFiles.h"
#include "gdat/GdatTestTools.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using vtest::Bytes;

// The sound item of the class named by its code, copied from the bytes.
std::unique_ptr<SoundItem> SoundOf(const std::string& code, const std::string& bytes) {
  DATA raw = vtest::RawItem(bytes);
  if (code == "SND1") return std::make_unique<SND1>(&raw);
  if (code == "SND2") return std::make_unique<SND2>(&raw);
  if (code == "SND3") return std::make_unique<SND3>(&raw);
  if (code == "SND5") return std::make_unique<SND5>(&raw);
  if (code == "SND6") return std::make_unique<SND6>(&raw);
  if (code == "CW02") return std::make_unique<CW02>(&raw);
  ADD_FAILURE() << "no sound class " << code;
  return nullptr;
}

std::vector<int> SamplesOf(const SoundItem& sound) {
  std::vector<int> samples;
  for (uint32_t i = 0; i < sound.GetNumberOfSamples(); i++) samples.push_back(sound.GetSamples()[i]);
  return samples;
}

// A 58-byte CSBWin item header that says nothing to the decoder.
std::string CsbHeader() { return std::string(58, '\x5A'); }

TEST(SoundItems, DecodeTable) {
  struct Case {
    std::string code, bytes;
    uint32_t rate, type;
    std::vector<int> samples;
    std::string err;
  };
  const std::vector<int> silence7(7, 128);
  const Case cases[] = {
      // A run of 2 + 3 = 5 repeats would pass the count of 6.
      {"SND1", Bytes({0x00, 0x06, 0x88, 0x02}), 6000, 25, {128, 128, 248, 248, 248, 248},
       "ERROR:SND1: [00000] M=00006 C=00002 A=00005 : Out of bounds ...\n"},
      {"SND1", Bytes({0x00, 0x07, 0x88, 0x02}), 6000, 25, silence7, ""},
      // The digits 9 (1, go on) and 2 make a run of 1 x 8 + 2 + 3 = 13.
      {"SND1", Bytes({0x00, 0x0E, 0x80, 0x92}), 6000, 25, std::vector<int>(14, 128), ""},
      // Literals 1 and 15; a run before any literal repeats 0.
      {"SND1", Bytes({0x00, 0x05, 0x1F, 0x00}), 6000, 25, {9, 247, 247, 247, 247}, ""},
      {"SND1", Bytes({0x00, 0x03, 0x00}), 6000, 25, {248, 248, 248}, ""},
      {"SND2", Bytes({0x00, 0x02, 0x80, 0x7F}), 6000, 26, {0, 255}, ""},
      {"SND3", Bytes({0x00, 0x02, 0x80, 0x7F}), 6000, 27, {128, 127}, ""},
      // Counts beyond the bytes present: the missing samples stay silent
      // (SND2) or zero (SND3).
      {"SND2", Bytes({0x00, 0x03, 0x7F}), 6000, 26, {255, 128, 128}, ""},
      {"SND3", Bytes({0x00, 0x03, 0x7F}), 6000, 27, {127, 0, 0}, ""},
      {"SND5", Bytes({0x2B, 0x77, 0x00, 0x00, 0x80, 0x7F}), 11127, 29, {0, 255}, ""},
      {"SND6", Bytes({0x00, 0x04, 0x80, 0x7F}), 6000, 30, {0, 255}, ""},
      {"SND6", Bytes({0x04, 0x00, 0x80, 0x7F}), 6000, 30, {0, 255}, ""},
      {"SND6", Bytes({0x22, 0x56, 0x08, 0x01, 0x80}), 22050, 30, {0}, ""},
      // One sample a byte after the header, whatever the nibbles hold.
      {"CW02", CsbHeader() + Bytes({0x80, 0x20}), 6000, 40, {128, 248},
       "ERROR:SND1: [00000] M=00002 C=00001 A=00005 : Out of bounds ...\n"},
      {"CW02", CsbHeader() + Bytes({0x88, 0x88}), 6000, 40, {128, 128}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " " + std::to_string(c.bytes.size()) + " bytes");
    std::unique_ptr<SoundItem> sound = SoundOf(c.code, c.bytes);
    CaptureStderr();
    bool ok = sound->Decode();
    EXPECT_EQ(GetCapturedStderr(), c.err);
    // A run refused with a message leaves the sound undecoded, its samples
    // as far as they came.
    const bool whole = c.err.empty();
    EXPECT_EQ(ok, whole);
    EXPECT_EQ(sound->IsDecoded(), whole);
    EXPECT_EQ(sound->GetType(), whole ? c.type : 0u);
    EXPECT_EQ(sound->GetSampleRate(), c.rate);
    EXPECT_EQ(SamplesOf(*sound), c.samples);
  }
}

TEST(SoundItems, SND6TellsItsHeaderByTheSizeWord) {
  struct Case {
    int first, second;
    uint32_t count, rate;
  };
  for (Case c : {Case{0x03, 0xE8, 998, 6000}, Case{0xE8, 0x03, 998, 6000}, Case{0x77, 0x2B, 996, 11127}}) {
    std::string bytes(1000, '\x10');
    bytes[0] = static_cast<char>(c.first);
    bytes[1] = static_cast<char>(c.second);
    std::unique_ptr<SoundItem> sound = SoundOf("SND6", bytes);
    ASSERT_TRUE(sound->Decode());
    EXPECT_EQ(sound->GetNumberOfSamples(), c.count);
    EXPECT_EQ(sound->GetSampleRate(), c.rate);
    EXPECT_EQ(sound->GetSamples()[c.count - 1], 0x90);
  }
}

TEST(SoundItems, RunsPastEveryLimitStopWithTheirMessage) {
  // Six continuing digits of 7 would make a run of 262,146; it stops growing
  // at 65,535 (+3).
  const std::string run = Bytes({0x80, 0xFF, 0xFF, 0xF7});
  std::unique_ptr<SoundItem> sound = SoundOf("SND1", Bytes({0xFF, 0xFF}) + run);
  CaptureStderr();
  EXPECT_FALSE(sound->Decode());
  EXPECT_EQ(GetCapturedStderr(), "ERROR:SND1: Repeat = 65538 ... aborting.\n");
  EXPECT_EQ(sound->GetSamples()[0], 128);
  EXPECT_EQ(sound->GetSamples()[1], 248);

  // CW02 has no repeat limit, only the sample count.
  sound = SoundOf("CW02", CsbHeader() + run);
  CaptureStderr();
  EXPECT_FALSE(sound->Decode());
  EXPECT_FALSE(sound->IsDecoded());
  EXPECT_EQ(GetCapturedStderr(), "ERROR:SND1: [00000] M=00004 C=00001 A=65538 : Out of bounds ...\n");
}

// Runs the work in a thread of its own and gives it a minute, however loaded
// the machine: a decoder caught in a loop fails the test instead of holding
// the suite.
void EndsWithinAMinute(const std::function<void()>& work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "still decoding after 60 seconds";
    std::_Exit(1);
  }
}

TEST(SoundItems, StreamsCutShortEnd) {
  // Cut before a run's length, and inside its digits.
  for (const std::string& bytes : {Bytes({0x00, 0x05, 0x80}), Bytes({0x00, 0x05, 0x80, 0x99})}) {
    std::unique_ptr<SoundItem> sound = SoundOf("SND1", bytes);
    EndsWithinAMinute([&] { EXPECT_TRUE(sound->Decode()); });
    EXPECT_EQ(SamplesOf(*sound), std::vector<int>({128, 248, 248, 248, 248}));
  }
  std::unique_ptr<SoundItem> sound = SoundOf("CW02", CsbHeader() + Bytes({0x80, 0x99, 0x99}));
  EndsWithinAMinute([&] { EXPECT_TRUE(sound->Decode()); });
  EXPECT_EQ(sound->GetNumberOfSamples(), 3u);
}

TEST(SoundItems, ItemsShorterThanTheirHeaderFail) {
  struct Case {
    std::string code, bytes, err;
  };
  const Case cases[] = {
      {"SND1", Bytes({0x00}), "ERROR:SND1: item 00000 holds 1 bytes, fewer than its 2-byte header.\n"},
      {"SND2", "", "ERROR:SND2: item 00000 holds 0 bytes, fewer than its 2-byte header.\n"},
      {"SND3", Bytes({0x00}), "ERROR:SND3: item 00000 holds 1 bytes, fewer than its 2-byte header.\n"},
      {"SND5", Bytes({0x2B, 0x77, 0x00}), "ERROR:SND5: item 00000 holds 3 bytes, fewer than its 4-byte header.\n"},
      // Not a short header (the word is not 3 in either order), so a rate
      // header, which needs four bytes.
      {"SND6", Bytes({0x77, 0x2B, 0x00}), "ERROR:SND6: item 00000 holds 3 bytes, fewer than its 4-byte header.\n"},
      {"SND6", Bytes({0x01}), "ERROR:SND6: item 00000 holds 1 bytes, fewer than its 2-byte header.\n"},
      {"CW02", std::string(57, '\0'), "ERROR:CW02: item 00000 holds 57 bytes, fewer than its 58-byte header.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<SoundItem> sound = SoundOf(c.code, c.bytes);
    CaptureStderr();
    EXPECT_FALSE(sound->Decode());
    EXPECT_EQ(GetCapturedStderr(), c.err);
    EXPECT_FALSE(sound->IsDecoded());
    EXPECT_EQ(sound->GetType(), 0u);
  }
  // Just the header: a sound of no samples.
  std::unique_ptr<SoundItem> sound = SoundOf("CW02", CsbHeader());
  EXPECT_TRUE(sound->Decode());
  EXPECT_EQ(sound->GetNumberOfSamples(), 0u);
}

TEST(SoundItems, ExtractWritesAnEightBitMonoWav) {
  std::unique_ptr<SoundItem> sound = SoundOf("SND2", Bytes({0x00, 0x02, 0x80, 0x7F}));
  ASSERT_TRUE(sound->Decode());
  vtest::TempDir dir;
  ASSERT_TRUE(sound->Extract((dir / "0042").c_str()));
  const std::string wav = vtest::ReadWholeFile(dir / "0042.wav");
  ASSERT_EQ(wav.size(), 46u);
  EXPECT_EQ(wav.substr(24, 4), vtest::Le32(6000));
  EXPECT_EQ(wav.substr(28, 4), vtest::Le32(6000));
  EXPECT_EQ(wav.substr(44), Bytes({0x00, 0xFF}));
  EXPECT_EQ(wav, vtest::MakeWav(6000, 8, Bytes({0x00, 0xFF})));
}

TEST(SoundItems, ExtractTakesALongPath) {
  vtest::TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 200) deep += "/directory_of_sounds";
  std::filesystem::create_directories(deep);
  std::unique_ptr<SoundItem> sound = SoundOf("CW02", CsbHeader() + Bytes({0x88, 0x88}));
  ASSERT_TRUE(sound->Decode());
  ASSERT_TRUE(sound->Extract((deep + "/ID=00017 (A SOUND NAME)").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(deep + "/ID=00017 (A SOUND NAME).wav"),
            vtest::MakeWav(6000, 8, Bytes({128, 128})));
}

}  // namespace
