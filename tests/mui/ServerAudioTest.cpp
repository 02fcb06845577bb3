/*
 * Exercises the sound code with no audio to use, first through the service and then through the
 * FSOUND calls, whose driver is made unavailable. Refusals must come back as return values, with
 * the service's start and stop lines going to standard output. The last case leaves sound aside
 * and calls two map callbacks directly.
 */
#include "mui/ServerAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "mui/FSound.h"

#include "mui/GraphicsDisplayer.h"
#include "mui/UIAux_MapEditor.h"
#include "support/Capture.h"

namespace {

TEST(AudioService, WithoutEnabledAudioItNeverStartsButStopsCleanly) {
  EXPECT_TRUE(ServerAudio::Init());
  vtest::Outcome start = vtest::Capture([] { return ServerAudio::RunStart(); });
  EXPECT_FALSE(start.result);
  EXPECT_EQ(start.out, "Audio Service can't start.\n");
  EXPECT_EQ(start.err, "");
  EXPECT_FALSE(ServerAudio::IsRunning());
  // Stopping succeeds even though the start was refused, so callers need not check IsRunning
  // first.
  vtest::Outcome stop = vtest::Capture([] { return ServerAudio::RunStop(); });
  EXPECT_TRUE(stop.result);
  EXPECT_EQ(stop.out, "Audio Service stopped.\n");
  EXPECT_FALSE(ServerAudio::IsRunning());
}

TEST(AudioService, WithoutEnabledAudioEverySoundCallRefuses) {
  EXPECT_FALSE(ServerAudio::Test());
  EXPECT_FALSE(ServerAudio::LoadSound(0, "anything.wav"));
  EXPECT_FALSE(ServerAudio::LoadSound(8191, "anything.wav"));
  EXPECT_FALSE(ServerAudio::PlaySound(0, 0));
  // Unlike PlaySound, these two return true with audio off, so their result does not prove that
  // anything was heard.
  EXPECT_TRUE(ServerAudio::PlaySoundDelayed(0, 0, 0, 255));
  EXPECT_TRUE(ServerAudio::ChangeChannelVolume(0, 128));
  // Nothing set the library up: the loop period stays the idle one.
  EXPECT_EQ(ServerAudio::GetLoopPeriod(), 100);
  EXPECT_EQ(ServerAudio::QuickTestFMOD(), 0.0f);
  EXPECT_EQ(ServerAudio::QuickTestOpenAL(), 0.0f);
}

// SDL is offered an audio driver that does not exist.
TEST(SoundLibrary, WithoutADeviceInitFailsAndEveryLaterCallDoesNothing) {
  // Must precede the first FSOUND_Init, because SDL reads the variable when it opens audio.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  // A failed attempt must not leave the library marked as ready.
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
  EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "any.wav", 0, 0, 0), nullptr);
  EXPECT_EQ(FSOUND_PlaySound(0, nullptr), -1);
  EXPECT_FALSE(FSOUND_SetVolume(0, 10));
  EXPECT_EQ(FSOUND_GetVolume(0), -1);
  EXPECT_FALSE(FSOUND_IsPlaying(0));
  FSOUND_Close();
  EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
}

TEST(MapElementCallbacks, DrawNothingAndChangeNothingYet) {
  tMouseState mouse{};
  // One key only, so a callback that read keys[1] would overrun the array.
  int keys[1] = {0};
  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelMap(nullptr));
  EXPECT_TRUE(UIAux_MapEditor(nullptr, keys, mouse));
}

}  // namespace
