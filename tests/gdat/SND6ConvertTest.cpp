/*
 * Checks the way from a loaded sound to an SND6 item and back. Convert resamples to 11127 Hz and
 * holds signed 8-bit samples, Encode writes them behind a four-byte rate header, and a second SND6
 * built on the first decodes them to unsigned samples. The input is built in memory as a WAV,
 * except where a test needs a sound whose sample width was not set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "gdat/SND6.h"
#include "support/ContainerBuilder.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using vtest::Bytes;

// A sound as ASound::Load leaves it, from a WAV of the given samples.
std::unique_ptr<ASound> Loaded(uint32_t rate, uint16_t bits, const std::string& samples) {
  // The WAV file is gone once this returns while the sound lives on. The check on Load is an
  // EXPECT because gtest's ASSERT macros need a function that returns void.
  auto sound = std::make_unique<ASound>();
  std::unique_ptr<ZFile> wav = vtest::FileOf(vtest::MakeWav(rate, bits, samples));
  EXPECT_TRUE(sound->Load(wav.get(), SNDFORMAT_WAV));
  return sound;
}

std::string Samples16(const std::vector<int16_t>& values) {
  std::string bytes;
  // The cast keeps the two's complement bits: -256 becomes 0xFF00 and is stored as 00 FF.
  for (int16_t v : values) bytes += vtest::Le16(static_cast<uint16_t>(v));
  return bytes;
}

std::vector<int> SamplesOf(const SND6& sound) {
  std::vector<int> samples;
  // Widened to int, so that 0x80 compares as 128 and a failed check prints numbers instead of
  // characters.
  for (uint32_t i = 0; i < sound.GetNumberOfSamples(); i++) samples.push_back(sound.GetSamples()[i]);
  return samples;
}

TEST(SND6Convert, EightBitSoundsAreResampledTo11127Hz) {
  std::string hundred(100, '\0');
  for (int i = 0; i < 100; i++) hundred[i] = static_cast<char>(100 + i);
  SND6 sound(nullptr);
  // The loaded sound is a temporary that dies with this statement, so the samples read below must
  // belong to the SND6 itself.
  ASSERT_TRUE(sound.Convert(Loaded(22254, 8, hundred).get()));
  EXPECT_EQ(sound.GetNumberOfSamples(), 50u);
  EXPECT_EQ(sound.GetSampleRate(), 11127u);
  // Every second sample, made signed; the end stays within reach.
  EXPECT_EQ(sound.GetSamples()[0], static_cast<uint8_t>(100 - 128));
  // At 22254 Hz the step is two input samples: output 48 is input 96, which holds 100 + 96 = 196.
  EXPECT_EQ(sound.GetSamples()[48], static_cast<uint8_t>(196 - 128));
  EXPECT_EQ(sound.GetSamples()[49], static_cast<uint8_t>(198 - 128));

  ASSERT_TRUE(sound.Convert(Loaded(11127, 8, hundred).get()));
  EXPECT_EQ(sound.GetNumberOfSamples(), 100u);
}

TEST(SND6Convert, AtTheSameRateSamplesAreCopiedAndTheLastIsSilenceOrItsNeighbour) {
  struct Case {
    std::string in;
    std::vector<int> out;
  };
  // Subtracting 128 makes a sample signed, so 0xC0 becomes 0x40. The last input value does not
  // count: 0x10 would give 0x90, yet 0x80 comes out. The distance is taken between the unsigned
  // bytes, 0x80 - 0x70 = 16 in the first case and 0x80 - 0x30 = 80 in the second.
  const Case cases[] = {
      // The last sample is 0x80, 16 away from the one before: kept.
      {Bytes({0xC0, 0xF0, 0x10}), {0x40, 0x70, 0x80}},
      // 0x80 is 80 away from 0x30: the last repeats the one before.
      {Bytes({0x90, 0xA0, 0xB0, 0xC0}), {0x10, 0x20, 0x30, 0x30}},
      {Bytes({0x20}), {0x80}},
  };
  for (const Case& c : cases) {
    SND6 sound(nullptr);
    ASSERT_TRUE(sound.Convert(Loaded(11127, 8, c.in).get()));
    EXPECT_EQ(SamplesOf(sound), c.out);
  }
}

TEST(SND6Convert, SixteenBitSoundEncodesBehindARateHeader) {
  SND6 sound(nullptr);
  ASSERT_TRUE(sound.Convert(Loaded(11127, 16, Samples16({32767, 32767, 32767, 32767})).get()));
  // Convert leaves the item's length at 0; the encoded size is there only after Encode.
  EXPECT_EQ(sound.GetLength(), 0u);
  ASSERT_TRUE(sound.Encode());
  ASSERT_EQ(sound.GetSize(), 8u);
  EXPECT_EQ(sound.GetLength(), 8u);
  EXPECT_EQ(sound.GetUnpackedSize(), 8u);
  EXPECT_EQ(sound.GetType(), 30u);
  EXPECT_TRUE(sound.IsDecoded());
  // The first two bytes are the rate, low byte first: 0x2B77 = 11127. Each sample of 32767
  // (0x7FFF) keeps its high byte, 0x7F, which makes 4 + 4 = 8 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.GetData()), 8),
            Bytes({0x77, 0x2B, 0x08, 0x01, 0x7F, 0x7F, 0x7F, 0x7F}));

  // Decoded again, the samples come back unsigned at the same rate.
  SND6 back(&sound);
  ASSERT_TRUE(back.Decode());
  EXPECT_EQ(back.GetSampleRate(), 11127u);
  EXPECT_EQ(SamplesOf(back), std::vector<int>({255, 255, 255, 255}));

  // Converting again replaces the samples of the earlier sound. The high bytes remain: 256 is
  // 0x0100 and gives 1, -256 is 0xFF00 and gives 0xFF.
  ASSERT_TRUE(sound.Convert(Loaded(11127, 16, Samples16({-32768, 0, 256, -256})).get()));
  EXPECT_EQ(SamplesOf(sound), std::vector<int>({0x80, 0, 1, 0xFF}));
}

TEST(SND6Convert, ALongSixteenBitSoundStaysWithinItsSamples) {
  const uint32_t count = 1000000;
  std::vector<int16_t> values(count);
  for (uint32_t i = 0; i < count; i++) values[i] = static_cast<int16_t>(i % 2 == 0 ? 16384 : -16384);
  SND6 sound(nullptr);
  ASSERT_TRUE(sound.Convert(Loaded(22050, 16, Samples16(values)).get()));
  const float ratio = 11127.0f / 22050.0f;
  // The ratio is rounded to float before the product is taken in double, and the count is cut to a
  // whole number: about 504625.85 gives 504625.
  EXPECT_EQ(sound.GetNumberOfSamples(), static_cast<uint32_t>(count * static_cast<double>(ratio)));
  EXPECT_EQ(sound.GetSamples()[0], 64);
}

TEST(SND6Convert, RefusesSoundsItCannotResample) {
  SND6 sound(nullptr);
  EXPECT_FALSE(sound.Convert(nullptr));

  CaptureStderr();
  EXPECT_FALSE(sound.Convert(Loaded(0, 8, Bytes({1, 2, 3})).get()));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:SND6: can't convert a sound of 8 bits a sample at 0 Hz.\n");

  ASound set;
  // Set takes bare samples and a rate but no sample width, hence the 0 bits in the message below.
  ASSERT_TRUE(set.Set(reinterpret_cast<const uint8_t*>("\x10\x20"), 2, 11127));
  CaptureStderr();
  EXPECT_FALSE(sound.Convert(&set));
  EXPECT_EQ(GetCapturedStderr(), "ERROR:SND6: can't convert a sound of 0 bits a sample at 11127 Hz.\n");
}

TEST(SND6Convert, EncodedAt11127BytesTheRateWordReadsAsTheSize) {
  // 11123 samples make an item of 11127 bytes, whose rate word 0x2B77 is its
  // own size: decoded, it is a short-header sound at 6000 Hz.
  SND6 sound(nullptr);
  ASSERT_TRUE(sound.Convert(Loaded(11127, 8, std::string(11123, '\x80')).get()));
  ASSERT_TRUE(sound.Encode());
  ASSERT_EQ(sound.GetSize(), 11127u);
  SND6 back(&sound);
  ASSERT_TRUE(back.Decode());
  EXPECT_EQ(back.GetSampleRate(), 6000u);
  // With a two-byte header, the other two bytes of the rate header are read as samples: 11123 + 2
  // = 11125.
  EXPECT_EQ(back.GetNumberOfSamples(), 11125u);
}

}  // namespace
