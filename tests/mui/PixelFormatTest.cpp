// The editor writes pixels itself only on a screen of 2 bytes a pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"

namespace {

TEST(PixelFormat, AScreenOfAnotherDepthTakesBlitsButNoPixels) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(ServerGFX::Init(600, 400, 32, false));
  SDL_Surface* screen = SDL_GetVideoSurface();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->format->BytesPerPixel, 4);
  EXPECT_FALSE(ServerGFX::PutPixel(0, 0, 255, 255, 255));
  EXPECT_FALSE(ServerGFX::PutRectangle(0, 0, 20, 20, 255, 255, 255, true));
  EXPECT_TRUE(ServerGFX::Display());  // the cursor square is a blit
  SDLLock lock;
  Uint32 cursor;
  std::memcpy(&cursor, static_cast<Uint8*>(screen->pixels) + 8 * screen->pitch + 8 * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(cursor, screen->format, &r, &g, &b);
  EXPECT_EQ(r, 64);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 64);
  Uint32 outside;
  std::memcpy(&outside, static_cast<Uint8*>(screen->pixels) + 20 * screen->pitch + 20 * 4, 4);
  EXPECT_EQ(outside, 0u);
}

}  // namespace
