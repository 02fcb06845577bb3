// The stand-alone test picture on an 800 x 600 window under SDL's dummy
// driver, the first window of the process.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "mui/GDInfoPanels.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"

namespace {

Uint32 ScreenPixel(int x, int y) {
  SDLLock lock;
  SDL_Surface* s = SDL_GetVideoSurface();
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  return s->format->BytesPerPixel == 2 ? *reinterpret_cast<const Uint16*>(p)
                                       : *reinterpret_cast<const Uint32*>(p);
}

Uint32 Mapped(int r, int g, int b) {
  SDLLock lock;
  return SDL_MapRGB(SDL_GetVideoSurface()->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
                    static_cast<Uint8>(b));
}

TEST(DisplayTest, BlitsItsFramedPictureInTheMiddleOfTheScreen) {
  // Without a window there is nowhere to draw.
  EXPECT_EQ(ServerGFX::GetScreenWidth(), 0);
  EXPECT_TRUE(DisplayTest());

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(ServerGFX::Init(800, 600, 16, false));
  EXPECT_EQ(ServerGFX::GetScreenWidth(), 800);
  EXPECT_EQ(ServerGFX::GetScreenHeight(), 600);
  ServerGFX::ClearScreen();
  EXPECT_TRUE(DisplayTest());
  // The picture's corner is at (176, 164): (206, 194) is its inner field.
  struct tProbe {
    int x, y, r, g, b;
  };
  const tProbe probes[] = {
      {206, 194, 136, 68, 0}, {176, 164, 136, 136, 136}, {178, 166, 102, 102, 102},
      {198, 186, 68, 68, 68}, {200, 188, 102, 34, 0},    {623, 435, 136, 136, 136},
      {175, 164, 0, 0, 0},    {624, 300, 0, 0, 0},
  };
  for (const tProbe& p : probes) {
    EXPECT_EQ(ScreenPixel(p.x, p.y), Mapped(p.r, p.g, p.b)) << p.x << "," << p.y;
  }
}

}  // namespace
