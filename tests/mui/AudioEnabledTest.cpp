// The audio service switched on, playing through SDL's disk-writer driver
// (AudioDevice.h). Stopping the service closes the sound layer for the rest of
// the process: that is tested in a program of its own (AudioStopTest.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mui/FSound.h"
#include "mui/ServerAudio.h"
#include "support/Capture.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"
#include "AudioDevice.h"
#include "MuiTestTools.h"

namespace {

// One SDL buffer of the layer: 1024 frames of two 16-bit samples.
const uintmax_t kBufferBytes = 4096;

uintmax_t OutputSize() {
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(Device().output, ec);
  return ec ? 0 : size - size % 4;
}

// Waits until the device has written `buffers` more buffers than now.
bool WaitForBuffers(int buffers) {
  uintmax_t target = OutputSize() + kBufferBytes * static_cast<uintmax_t>(buffers);
  return vtest::WaitUntil([&] { return OutputSize() >= target; });
}

// The largest magnitude among the 16-bit samples written from byte `from` on.
int PeakFrom(uintmax_t from) {
  std::string mix = vtest::ReadWholeFile(Device().output);
  int peak = 0;
  for (size_t i = static_cast<size_t>(from); i + 1 < mix.size(); i += 2) {
    int16_t value = static_cast<int16_t>(static_cast<uint8_t>(mix[i]) |
                                         (static_cast<uint8_t>(mix[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(value)));
  }
  return peak;
}

// Plays what is set up on the channel, waits until it has ended and been
// written out, and gives the output's peak over that time.
template <typename Play>
int PeakOfPlaying(int channel, Play play) {
  EXPECT_TRUE(vtest::WaitUntil([] {
    for (int c = 0; c < 32; c++) {
      if (FSOUND_IsPlaying(c)) return false;
    }
    return true;
  }));
  EXPECT_TRUE(WaitForBuffers(2));
  uintmax_t from = OutputSize();
  play();
  EXPECT_TRUE(vtest::WaitUntil([&] { return !FSOUND_IsPlaying(channel); }));
  EXPECT_TRUE(WaitForBuffers(2));
  return PeakFrom(from);
}

TEST(AudioServiceEnabled, LoadsIntoSlots0To8191AndRefusesTheOthers) {
  AudioDevice& device = Device();
  ASSERT_TRUE(ServerAudio::Test());
  EXPECT_EQ(ServerAudio::GetLoopPeriod(), 50);
  std::string wav = device.Write("tone.wav", SquareWave(22050, 0.01));
  EXPECT_TRUE(ServerAudio::LoadSound(8191, wav.c_str()));
  EXPECT_FALSE(ServerAudio::LoadSound(8192, wav.c_str()));
  EXPECT_FALSE(ServerAudio::LoadSound(-1, wav.c_str()));
  EXPECT_FALSE(ServerAudio::PlaySound(8192, 0));
  EXPECT_FALSE(ServerAudio::PlaySound(-1, 0));
  // A file that can't be read leaves the slot empty; the call still succeeds.
  vtest::Outcome missing =
      vtest::Capture([&] { return ServerAudio::LoadSound(5, (device.dir / "none.wav").c_str()); });
  EXPECT_TRUE(missing.result);
  EXPECT_NE(missing.err.find("ERROR:Can't open file"), std::string::npos) << missing.err;
}

TEST(AudioServiceEnabled, ASquareWaveAtFullVolumeReachesTheOutput) {
  std::string wav = Device().Write("square.wav", SquareWave(22050, 0.25));
  ASSERT_TRUE(ServerAudio::LoadSound(1, wav.c_str()));
  int peak = PeakOfPlaying(0, [] {
    ServerAudio::ChangeChannelVolume(0, 255);
    ASSERT_TRUE(ServerAudio::PlaySound(1, 0));
    EXPECT_TRUE(FSOUND_IsPlaying(0));
  });
  EXPECT_GT(peak, 20000);
}

// A 16-bit square wave of +24000 and -24000: the samples are read little-end
// first (swapped, 24000 would be -16291 and the peak below 20000).
TEST(AudioServiceEnabled, ASixteenBitSquareWaveReachesTheOutput) {
  std::string samples;
  const size_t count = static_cast<size_t>(22050 * 0.25);
  for (size_t i = 0; i < count; i++) {
    const uint16_t value = static_cast<uint16_t>((i / 50) % 2 ? 24000 : -24000);
    samples += static_cast<char>(value & 0xFF);
    samples += static_cast<char>(value >> 8);
  }
  std::string wav = Device().Write("square16.wav", vtest::MakeWav(22050, 16, samples));
  ASSERT_TRUE(ServerAudio::LoadSound(2, wav.c_str()));
  int peak = PeakOfPlaying(0, [] {
    ServerAudio::ChangeChannelVolume(0, 255);
    ASSERT_TRUE(ServerAudio::PlaySound(2, 0));
  });
  EXPECT_GT(peak, 20000);
}

TEST(AudioServiceEnabled, SilentChannelsAndBrokenSoundsWriteZeros) {
  AudioDevice& device = Device();
  std::string square = device.Write("square.wav", SquareWave(22050, 0.25));
  ASSERT_TRUE(ServerAudio::LoadSound(1, square.c_str()));
  int quiet = PeakOfPlaying(1, [] {
    ServerAudio::ChangeChannelVolume(1, 0);
    ASSERT_TRUE(ServerAudio::PlaySound(1, 1));
    EXPECT_TRUE(FSOUND_IsPlaying(1));
  });
  EXPECT_EQ(quiet, 0);
  EXPECT_EQ(FSOUND_GetVolume(1), 0);

  // A WAV cut inside its data: the slot stays empty and playing it is silence.
  std::string whole = SquareWave(22050, 0.25);
  std::string cut = device.Write("cut.wav", whole.substr(0, 2000));
  vtest::Outcome load = vtest::Capture([&] { return ServerAudio::LoadSound(2, cut.c_str()); });
  EXPECT_TRUE(load.result);
  EXPECT_NE(load.err.find("ERROR:WAV:"), std::string::npos) << load.err;
  int broken = PeakOfPlaying(2, [] {
    ServerAudio::ChangeChannelVolume(2, 255);
    ASSERT_TRUE(ServerAudio::PlaySound(2, 2));
    EXPECT_FALSE(FSOUND_IsPlaying(2));
  });
  EXPECT_EQ(broken, 0);
}

TEST(AudioServiceEnabled, ASoundReplacesWhatPlayedOnItsChannelAndVolumesStay) {
  AudioDevice& device = Device();
  std::string longSound = device.Write("long.wav", SquareWave(8000, 10.0));
  ASSERT_TRUE(ServerAudio::LoadSound(20, longSound.c_str()));
  ASSERT_TRUE(ServerAudio::ChangeChannelVolume(6, 77));
  ASSERT_TRUE(ServerAudio::PlaySound(20, 6));
  EXPECT_TRUE(FSOUND_IsPlaying(6));
  EXPECT_EQ(FSOUND_GetVolume(6), 77);
  // Reloading the slot releases the sample that played: the channel goes quiet.
  ASSERT_TRUE(ServerAudio::LoadSound(20, longSound.c_str()));
  EXPECT_FALSE(FSOUND_IsPlaying(6));
  ASSERT_TRUE(ServerAudio::PlaySound(20, 6));
  EXPECT_TRUE(FSOUND_IsPlaying(6));
  EXPECT_EQ(FSOUND_GetVolume(6), 77);
  // An empty slot plays nothing and leaves the channel as it was.
  ASSERT_TRUE(ServerAudio::PlaySound(21, 6));
  EXPECT_TRUE(FSOUND_IsPlaying(6));
  // A handle the layer never gave plays nothing.
  EXPECT_EQ(FSOUND_PlaySound(7, reinterpret_cast<FSOUND_SAMPLE*>(&device)), -1);
  EXPECT_FALSE(FSOUND_IsPlaying(7));
  EXPECT_EQ(FSOUND_GetVolume(32), -1);
  EXPECT_EQ(FSOUND_GetVersion(), 0.0f);
  ASSERT_TRUE(ServerAudio::LoadSound(20, (device.dir / "none.wav").c_str()));
  EXPECT_FALSE(FSOUND_IsPlaying(6));
}

TEST(AudioServiceEnabled, DelayedSoundsPlayOnThePassTheirDelayRunsOutThenSetTheVolume) {
  std::string longSound = Device().Write("long.wav", SquareWave(8000, 10.0));
  ASSERT_TRUE(ServerAudio::LoadSound(30, longSound.c_str()));
  ASSERT_TRUE(ServerAudio::ChangeChannelVolume(3, 255));
  ASSERT_TRUE(ServerAudio::ChangeChannelVolume(4, 255));
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(30, 3, 0, 40));
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(30, 4, 120, 60));
  // A negative slot is not queued.
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(-1, 5, 0, 10));
  EXPECT_FALSE(FSOUND_IsPlaying(3));

  ServerAudio::RunPass();
  EXPECT_TRUE(FSOUND_IsPlaying(3));
  EXPECT_EQ(FSOUND_GetVolume(3), 40);
  EXPECT_FALSE(FSOUND_IsPlaying(4));
  EXPECT_EQ(FSOUND_GetVolume(5), 255);

  ServerAudio::RunPass();
  EXPECT_FALSE(FSOUND_IsPlaying(4));
  EXPECT_EQ(FSOUND_GetVolume(4), 255);

  ServerAudio::RunPass();
  EXPECT_TRUE(FSOUND_IsPlaying(4));
  EXPECT_EQ(FSOUND_GetVolume(4), 60);
}

TEST(AudioServiceEnabled, AFullRingDropsARequestThoughTheSlotBeforeTheLastUsedIsFree) {
  std::string longSound = Device().Write("long.wav", SquareWave(8000, 10.0));
  ASSERT_TRUE(ServerAudio::LoadSound(40, longSound.c_str()));
  for (int request = 1; request <= 64; request++) {
    bool now = request == 63;
    ASSERT_TRUE(ServerAudio::PlaySoundDelayed(40, now ? 21 : 20, now ? 0 : 1000, 255));
  }
  ServerAudio::RunPass();
  EXPECT_TRUE(FSOUND_IsPlaying(21));
  EXPECT_FALSE(FSOUND_IsPlaying(20));

  // 63 slots are busy; the free one is just before the last used slot.
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(40, 22, 0, 255));
  ServerAudio::RunPass();
  EXPECT_FALSE(FSOUND_IsPlaying(22));

  // The others still play when their time comes: 1000 ms is 20 passes.
  for (int pass = 3; pass < 20; pass++) ServerAudio::RunPass();
  EXPECT_FALSE(FSOUND_IsPlaying(20));
  ServerAudio::RunPass();
  EXPECT_TRUE(FSOUND_IsPlaying(20));
  // The ring is empty again: a request is taken.
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(40, 22, 0, 255));
  ServerAudio::RunPass();
  EXPECT_TRUE(FSOUND_IsPlaying(22));
}

}  // namespace
