#include "mui/ServerAudio.h"

#include <gtest/gtest.h>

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
  vtest::Outcome stop = vtest::Capture([] { return ServerAudio::RunStop(); });
  EXPECT_TRUE(stop.result);
  EXPECT_EQ(stop.out, "Audio Service stopped.\n");
  EXPECT_FALSE(ServerAudio::IsRunning());
}

TEST(MapElementCallbacks, DrawNothingAndChangeNothingYet) {
  tMouseState mouse{};
  int keys[1] = {0};
  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelMap(nullptr));
  EXPECT_TRUE(UIAux_MapEditor(nullptr, keys, mouse));
}

}  // namespace
