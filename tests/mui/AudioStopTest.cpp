// The audio service's thread, started and stopped. Stopping the service
// closes the sound layer for the rest of the process, so this runs in a
// program of its own.

#include <gtest/gtest.h>

#include <string>

#include "mui/FSound.h"
#include "mui/ServerAudio.h"
#include "support/Capture.h"
#include "AudioDevice.h"
#include "MuiTestTools.h"

namespace {

TEST(AudioServiceEnabled, ItsThreadPlaysQueuedSoundsAndStopsWithTheService) {
  std::string longSound = Device().Write("long.wav", SquareWave(8000, 10.0));
  ASSERT_TRUE(ServerAudio::LoadSound(50, longSound.c_str()));
  vtest::Outcome start = vtest::Capture([] { return ServerAudio::RunStart(); });
  EXPECT_TRUE(start.result);
  EXPECT_EQ(start.out, "Audio Service started.\n");
  EXPECT_TRUE(ServerAudio::IsRunning());
  ASSERT_TRUE(ServerAudio::PlaySoundDelayed(50, 9, 100, 90));
  EXPECT_TRUE(vtest::WaitUntil([] { return FSOUND_IsPlaying(9) != 0; }));
  EXPECT_TRUE(vtest::WaitUntil([] { return FSOUND_GetVolume(9) == 90; }));
  vtest::Outcome stop = vtest::Capture([] { return ServerAudio::RunStop(); });
  EXPECT_TRUE(stop.result);
  EXPECT_EQ(stop.out, "Audio Service stopped.\n");
  EXPECT_FALSE(ServerAudio::IsRunning());
  // The library is closed: every call does nothing from now on.
  EXPECT_FALSE(FSOUND_IsPlaying(9));
  EXPECT_EQ(FSOUND_GetVolume(9), -1);
  EXPECT_TRUE(ServerAudio::LoadSound(50, longSound.c_str()));
  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, longSound.c_str(), 0, 0, 0), nullptr);
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
}

}  // namespace
