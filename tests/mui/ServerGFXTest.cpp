#include "mui/ServerGFX.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "MuiTestTools.h"
#include "core/GImage.h"
#include "core/ZSystem.h"
#include "dungeon/Dungeon.h"
#include "mui/BlitSurface.h"
#include "mui/ShellHooks.h"
#include "mui/TTFStub.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "support/TextTools.h"

namespace {

using vtest::ScreenBytes;

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = vtest::OpenDummyWindow();
    ASSERT_NE(surface_, nullptr);
    ServerGFX::ResetDisplayOffset();
    ServerGFX::ClearScreen();
  }
  SDL_Surface* surface_ = nullptr;
};

TEST(VideoInit, OpensOneWindowOnly) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  tUICoreInfo (*core)() = [] { return tUICoreInfo{0, 90, "epsilon", 5}; };
  tShellHooks hooks{};
  hooks.GetCoreInfo = core;
  ShellHooks::Install(hooks);
  EXPECT_TRUE(ServerGFX::Init(600, 400, 16, false));
  SDL_Surface* first = SDL_GetVideoSurface();
  EXPECT_FALSE(ServerGFX::Init(600, 400, 16, false));
  EXPECT_FALSE(ServerGFX::Init());
  EXPECT_EQ(SDL_GetVideoSurface(), first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->w, 600);
  EXPECT_EQ(first->h, 400);
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Vornak v0.90.epsilon");
}

TEST(VideoService, RunStartBeforeInitRefusesAndRunStopAlonePrintsItsLine) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ServerGFX::RunStart());
  EXPECT_FALSE(ServerGFX::IsRunning());
  EXPECT_TRUE(ServerGFX::RunStop());
  std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  EXPECT_EQ(out, "GFX Service can't start.\nGFX Service stopped.\n");
}

TEST_F(VideoTest, PutPixelPacksTheColourAndRefusesPointsOutside) {
  EXPECT_TRUE(ServerGFX::PutPixel(0, 0, 255, 255, 255));
  EXPECT_EQ(ScreenBytes(0, 0), "1F F7");
  std::string before = vtest::ScreenDump();
  struct Outside {
    int x, y;
  } outside[] = {{-1, 0}, {600, 0}, {0, -1}, {0, 400}, {-2147483647 - 1, 0}, {2147483647, 0}};
  for (const Outside& p : outside) {
    EXPECT_FALSE(ServerGFX::PutPixel(p.x, p.y, 255, 255, 255)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(vtest::ScreenDump() == before);
  EXPECT_TRUE(ServerGFX::PutPixel(599, 399, 0, 0, 255));
  EXPECT_EQ(ScreenBytes(599, 399), "1F 00");
}

TEST_F(VideoTest, PutPixelHoldsColourComponentsWithinAByte) {
  struct Case {
    int r, g, b;
    const char* bytes;
  } cases[] = {{255, 0, 0, "00 F0"},   {0, 255, 0, "00 07"},  {0, 0, 255, "1F 00"},
               {300, -5, 1000, "1F F0"}, {16, 32, 8, "01 11"}, {-1, 999, -1, "00 07"}};
  for (const Case& c : cases) {
    ServerGFX::PutPixel(3, 3, c.r, c.g, c.b);
    EXPECT_EQ(ScreenBytes(3, 3), c.bytes) << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(VideoTest, TheDisplayOffsetMovesPixelsButNotPictures) {
  ServerGFX::ActivateDisplayOffset(10, 20);
  EXPECT_TRUE(ServerGFX::PutPixel(0, 0, 255, 0, 0));
  EXPECT_EQ(ScreenBytes(10, 20), "00 F0");
  EXPECT_EQ(ScreenBytes(0, 0), "00 00");
  GImage blue;
  ASSERT_TRUE(blue.SetDimensions(2, 2));
  blue.Fill(0x0000FFul);
  EXPECT_TRUE(ServerGFX::PutImage(&blue, 0, 0));
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 2; x++) EXPECT_EQ(ScreenBytes(x, y), "1F 00") << x << "," << y;
  }
  EXPECT_EQ(ScreenBytes(2, 0), "00 00");
  EXPECT_EQ(ScreenBytes(0, 2), "00 00");
  EXPECT_FALSE(ServerGFX::PutImage(nullptr, 0, 0));
  ServerGFX::ResetDisplayOffset();
}

TEST_F(VideoTest, RectanglesHaveInclusiveCornersAndAreClipped) {
  EXPECT_TRUE(ServerGFX::PutRectangle(0, 0, 0, 0, 255, 255, 255, false));
  EXPECT_EQ(ScreenBytes(0, 0), "1F F7");
  EXPECT_EQ(ScreenBytes(1, 0), "00 00");
  EXPECT_EQ(ScreenBytes(0, 1), "00 00");
  ServerGFX::ClearScreen();
  std::string empty = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::PutRectangle(2, 2, 1, 1, 255, 255, 255, true));
  EXPECT_TRUE(vtest::ScreenDump() == empty);

  EXPECT_TRUE(ServerGFX::PutRectangle(5, 6, 8, 9, 255, 0, 0, false));
  EXPECT_EQ(ScreenBytes(5, 6), "00 F0");
  EXPECT_EQ(ScreenBytes(8, 9), "00 F0");
  EXPECT_EQ(ScreenBytes(6, 9), "00 F0");
  EXPECT_EQ(ScreenBytes(6, 7), "00 00");  // inside an unfilled one
  EXPECT_TRUE(ServerGFX::PutRectangle(5, 6, 8, 9, 255, 0, 0, true));
  EXPECT_EQ(ScreenBytes(6, 7), "00 F0");

  // Corners far outside the screen: the part on screen is drawn, quickly.
  EXPECT_TRUE(ServerGFX::PutRectangle(-2147483647, -100, 2147483647, 2147483647, 0, 0, 255, true));
  EXPECT_EQ(ScreenBytes(0, 0), "1F 00");
  EXPECT_EQ(ScreenBytes(599, 399), "1F 00");
  ServerGFX::ClearScreen();
  EXPECT_TRUE(ServerGFX::PutRectangle(-5, -5, 10000, 3, 255, 255, 255, false));
  EXPECT_EQ(ScreenBytes(0, 3), "1F F7");   // the bottom edge
  EXPECT_EQ(ScreenBytes(599, 3), "1F F7");
  EXPECT_EQ(ScreenBytes(599, 2), "00 00");  // the right edge lies beyond
}

TEST_F(VideoTest, DisplayDrawsFramesAndTheMapCursor) {
  UIScreen screen;
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(nullptr, nullptr));
  element->SetPosition(40, 40);
  screen.AddElement(element.get());
  EXPECT_FALSE(ServerGFX::SetUIScreen(nullptr));
  EXPECT_TRUE(ServerGFX::SetUIScreen(&screen));
  EXPECT_TRUE(ServerGFX::Display());
  for (int i = 39; i <= 42; i++) {
    EXPECT_EQ(ScreenBytes(i, 39), "00 F7") << "row 39, column " << i;
    EXPECT_EQ(ScreenBytes(i, 42), "00 F7") << "row 42, column " << i;
    EXPECT_EQ(ScreenBytes(39, i), "00 F7") << "column 39, row " << i;
    EXPECT_EQ(ScreenBytes(42, i), "00 F7") << "column 42, row " << i;
  }
  EXPECT_EQ(ScreenBytes(40, 40), "00 00");
  EXPECT_EQ(ScreenBytes(41, 41), "00 00");
  EXPECT_EQ(ScreenBytes(43, 43), "00 00");
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) ASSERT_EQ(ScreenBytes(x, y), "E8 47") << x << "," << y;
  }
  EXPECT_EQ(ScreenBytes(16, 0), "00 00");
  EXPECT_EQ(ScreenBytes(0, 16), "00 00");

  // Focus, then dragging, change the frame colour.
  element->SetFocus(true);
  ServerGFX::Display();
  EXPECT_EQ(ScreenBytes(39, 39), "1F F7");
  element->SetDragging(true);
  ServerGFX::Display();
  EXPECT_EQ(ScreenBytes(39, 39), "1F 24");  // (32, 144, 255)
}

TEST_F(VideoTest, PutTextDrawsNothing) {
  ServerGFX::PutRectangle(0, 0, 599, 399, 0, 255, 0, true);
  std::string before = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::PutText(0, "Vornak", 255, 255, 255, 10, 10));
  EXPECT_TRUE(ServerGFX::PutText(3, nullptr, 999, 999, 999, -10, 1 << 30));
  EXPECT_TRUE(vtest::ScreenDump() == before);
}

TEST_F(VideoTest, BlitSurfacesAreMadeFromValidPicturesOnly) {
  GImage picture;
  ASSERT_TRUE(picture.SetDimensions(3, 2));
  BlitSurface made(&picture);
  ASSERT_NE(made.GetSurface(), nullptr);
  EXPECT_EQ(made.GetSurface()->w, 3);
  EXPECT_EQ(made.GetSurface()->h, 2);
  BlitSurface flat(8, 1, 255, 255, 255);
  ASSERT_NE(flat.GetSurface(), nullptr);
  EXPECT_TRUE(ServerGFX::PutBlitSurface(&flat, 596, 10));  // clipped at the right edge
  EXPECT_EQ(ScreenBytes(599, 10), "FF FF");
  EXPECT_EQ(ScreenBytes(595, 10), "00 00");

  GImage invalid;
  BlitSurface none(&invalid);
  EXPECT_EQ(none.GetSurface(), nullptr);
  BlitSurface noImage(nullptr);
  EXPECT_EQ(noImage.GetSurface(), nullptr);
  BlitSurface zero(0, 0, 255, 0, 0);
  EXPECT_EQ(zero.GetSurface(), nullptr);
  std::string before = vtest::ScreenDump();
  EXPECT_FALSE(ServerGFX::PutBlitSurface(&none, 0, 0));
  EXPECT_FALSE(ServerGFX::PutBlitSurface(nullptr, 0, 0));
  EXPECT_FALSE(ServerGFX::PutSurface(nullptr, 0, 0));
  EXPECT_TRUE(ServerGFX::PutSurface(flat.GetSurface(), 40000, -40000));  // nothing shows
  EXPECT_TRUE(vtest::ScreenDump() == before);
}

Dungeon* statsDungeon = nullptr;
Dungeon* CurrentDungeon() { return statsDungeon; }

TEST_F(VideoTest, DisplayStatsDrawsABarForEachObjectCategory) {
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetCurrentDungeon = CurrentDungeon;
  ShellHooks::Install(hooks);
  statsDungeon = nullptr;
  std::string before = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::DisplayStats());
  EXPECT_TRUE(vtest::ScreenDump() == before);

  std::unique_ptr<Dungeon> dungeon(new Dungeon());
  for (uint16_t& count : dungeon->header.objectCounts) count = 0;
  dungeon->header.objectCounts[0] = 80;      // 10 rows of (192, 192, 144)
  dungeon->header.objectCounts[2] = 65535;   // taller than the screen
  statsDungeon = dungeon.get();
  EXPECT_TRUE(ServerGFX::DisplayStats());
  EXPECT_EQ(ScreenBytes(0, 0), "12 C6");
  EXPECT_EQ(ScreenBytes(7, 9), "12 C6");
  EXPECT_EQ(ScreenBytes(0, 10), "00 00");
  EXPECT_EQ(ScreenBytes(8, 0), "00 00");     // category 1 holds nothing
  EXPECT_EQ(ScreenBytes(8, 127), "1F 26");   // but has its mark: (32, 192, 255)
  EXPECT_EQ(ScreenBytes(0, 127), "12 C6");
  EXPECT_EQ(ScreenBytes(16, 399), "0C 63");  // (96, 96, 96) to the bottom
  statsDungeon = nullptr;
}

unsigned int askedTile = 99;
BlitSurface* TilesetTile(unsigned int i) {
  askedTile = i;
  return nullptr;
}

TEST_F(VideoTest, DisplayMapAsksForTilesetTileZeroAndDrawsNothing) {
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetTilesetTile = TilesetTile;
  ShellHooks::Install(hooks);
  std::string before = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::DisplayMap());
  EXPECT_EQ(askedTile, 0u);
  EXPECT_TRUE(vtest::ScreenDump() == before);
  EXPECT_TRUE(ServerGFX::Foo());
}

TEST(FontFunctions, OpenNoFontAndRenderNothing) {
  EXPECT_EQ(TTF_Init(), -1);
  EXPECT_EQ(TTF_OpenFont("font.ttf", 12), nullptr);
  EXPECT_EQ(TTF_RenderText_Blended(nullptr, "text", SDL_Color{255, 255, 255, 0}), nullptr);
  TTF_CloseFont(nullptr);
  TTF_Quit();
}

std::atomic<int> refreshDraws{0};
bool CountDraw(void*) {
  refreshDraws++;
  return true;
}

TEST_F(VideoTest, TheRefreshThreadRedrawsUntilStoppedAndNotWhilePaused) {
  UIScreen screen;
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(CountDraw, nullptr));
  screen.AddElement(element.get());
  ServerGFX::SetUIScreen(&screen);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ServerGFX::RunStart());
  EXPECT_TRUE(ServerGFX::IsRunning());
  for (int i = 0; i < 200 && refreshDraws < 3; i++) ZSystem::Sleep(10);
  EXPECT_GE(refreshDraws.load(), 3);
  ServerGFX::SetPause(true);
  ZSystem::Sleep(30);  // a pass under way ends
  int paused = refreshDraws;
  ZSystem::Sleep(100);
  EXPECT_EQ(refreshDraws.load(), paused);
  ServerGFX::SetPause(false);
  ServerGFX::RunStop();
  ZSystem::Sleep(30);
  int stopped = refreshDraws;
  ZSystem::Sleep(100);
  EXPECT_EQ(refreshDraws.load(), stopped);
  std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  EXPECT_EQ(out, "GFX Service started.\nGFX Service stopped.\n");
}

}  // namespace
