// The video service without a window: before any Init, and when SDL has no
// video device to offer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "dungeon/Dungeon.h"
#include "mui/BlitSurface.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "support/ScopedEnv.h"
#include "support/TextTools.h"

namespace {

std::atomic<int> draws{0};

bool DrawEverything(void*) {
  draws++;
  ServerGFX::PutPixel(0, 0, 255, 255, 255);
  ServerGFX::PutRectangle(0, 0, 10, 10, 255, 0, 0, true);
  return true;
}

Dungeon* someDungeon = nullptr;
Dungeon* CurrentDungeon() { return someDungeon; }

TEST(VideoService, RunStartBeforeInitRefusesAndRunStopAlonePrintsItsLine) {
  setenv("SDL_VIDEODRIVER", "nonesuch", 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ServerGFX::RunStart());
  EXPECT_FALSE(ServerGFX::IsRunning());
  EXPECT_TRUE(ServerGFX::RunStop());
  std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  EXPECT_EQ(out, "GFX Service can't start.\nGFX Service stopped.\n");
}

TEST(NoVideo, InitFailsWithTheReasonAndDrawingStaysClean) {
  // Counted by this case alone, however often it runs in the process.
  draws = 0;
  setenv("SDL_VIDEODRIVER", "nonesuch", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ServerGFX::Init(600, 400, 16, false));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:SRVGFX: Can't change video mode to 600x400x16: No available video "
                     "device"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("ERROR:SRVGFX: Can't initialize video mode :("), std::string::npos) << err;
  EXPECT_FALSE(ServerGFX::IsRunning());

  std::unique_ptr<Dungeon> dungeon(new Dungeon());
  someDungeon = dungeon.get();
  tShellHooks hooks{};
  hooks.GetCurrentDungeon = CurrentDungeon;
  ShellHooks::Install(hooks);

  UIScreen screen;
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(DrawEverything, nullptr));
  element->SetDimension(50, 50);
  screen.AddElement(element.get());
  ServerGFX::SetUIScreen(&screen);
  GImage picture;
  ASSERT_TRUE(picture.SetDimensions(16, 16));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(ServerGFX::Display());
  EXPECT_FALSE(ServerGFX::PutImage(&picture, 0, 0));
  EXPECT_FALSE(ServerGFX::PutRectangle(0, 0, 100, 100, 255, 255, 255, true));
  EXPECT_FALSE(ServerGFX::PutRectangle(0, 0, 100, 100, 255, 255, 255, false));
  EXPECT_FALSE(ServerGFX::PutPixel(0, 0, 255, 255, 255));
  EXPECT_FALSE(ServerGFX::DisplayStats());
  EXPECT_FALSE(ServerGFX::ClearScreen());
  EXPECT_TRUE(screen.Display());  // the callbacks themselves find no window
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(draws.load(), 1);
  someDungeon = nullptr;
}

// Without a display and without a driver of the user's choice, the window is
// refused before SDL is asked for a video mode (SDL would draw text art over
// the terminal): one line says so, and nothing runs.
TEST(NoVideo, WithoutADisplayTheWindowIsRefusedInOneLine) {
  vtest::ScopedEnv display("DISPLAY", nullptr);
  vtest::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ServerGFX::Init(600, 400, 16, false));
  EXPECT_FALSE(ServerGFX::RunStart());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  EXPECT_EQ(err, "ERROR:SRVGFX: No display to open the 600x400 window on: neither DISPLAY nor SDL_VIDEODRIVER is set\n");
  EXPECT_EQ(out.find("video mode"), std::string::npos) << out;
  EXPECT_NE(out.find("GFX Service can't start.\n"), std::string::npos) << out;
  EXPECT_EQ(ServerGFX::GetScreenWidth(), 0);
  EXPECT_FALSE(ServerGFX::IsRunning());
}

TEST(NoVideo, ABlitSurfaceOfAnInvalidPictureHasNoSurfaceAndBlitsNothing) {
  setenv("SDL_VIDEODRIVER", "nonesuch", 1);
  GImage invalid;
  BlitSurface surface(&invalid);
  EXPECT_EQ(surface.GetSurface(), nullptr);
  EXPECT_FALSE(ServerGFX::PutBlitSurface(&surface, 0, 0));
  // A valid picture decodes without a window; there is just nowhere to put it.
  GImage picture;
  ASSERT_TRUE(picture.SetDimensions(4, 4));
  BlitSurface decoded(&picture);
  EXPECT_NE(decoded.GetSurface(), nullptr);
  EXPECT_FALSE(ServerGFX::PutBlitSurface(&decoded, 0, 0));
}

TEST(NoVideo, RunStartRefusesWithoutAWindow) {
  setenv("SDL_VIDEODRIVER", "nonesuch", 1);
  ServerGFX::Init(600, 400, 16, false);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ServerGFX::RunStart());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("GFX Service can't start.\n"), std::string::npos);
}

}  // namespace
