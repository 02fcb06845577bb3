// The first window of the process: opened once, with the editor's caption.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"

namespace {

TEST(VideoInit, OpensOneWindowOnly) {
  // SDL reads this variable when its video part starts, so it must be set before the first Init;
  // the dummy driver needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  tUICoreInfo (*core)() = [] { return tUICoreInfo{0, 90, "epsilon", 5, 9, "Shade"}; };
  tShellHooks hooks{};
  hooks.GetCoreInfo = core;
  ShellHooks::Install(hooks);
  EXPECT_TRUE(ServerGFX::Init(600, 400, 16, false));
  SDL_Surface* first = SDL_GetVideoSurface();
  // A second call must fail and leave the first surface in place, whether or not it passes a size.
  EXPECT_FALSE(ServerGFX::Init(600, 400, 16, false));
  EXPECT_FALSE(ServerGFX::Init());
  EXPECT_EQ(SDL_GetVideoSurface(), first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->w, 600);
  EXPECT_EQ(first->h, 400);
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  ASSERT_NE(title, nullptr);
  // The caption is built from the hook's 0, 90 and "epsilon"; the build number 5 and "Shade" do
  // not appear in it.
  EXPECT_STREQ(title, "Vornak v0.90.epsilon");
}

}  // namespace
