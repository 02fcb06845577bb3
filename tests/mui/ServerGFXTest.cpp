/*
 * Draws through ServerGFX into a dummy 600 by 400 SDL window and reads the result back as raw
 * pixel bytes, or as a dump of the whole screen where nothing may change. The display offset, the
 * current UIScreen and the shell hooks outlive a single call, so the fixture resets the offset and
 * clears the screen, and tests that need a hook copy the installed set and replace one entry. The
 * later tests run the refresh thread, whose draws reach CountDraw through a UIElement. They depend
 * on an order: pause or stop the service, pass once through the SDL lock, and only then read the
 * counter or the set of drawing threads.
 */
#include "mui/ServerGFX.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MuiTestTools.h"
#include "core/GImage.h"
#include "core/ZSystem.h"
#include "dungeon/Dungeon.h"
#include "mui/BlitSurface.h"
#include "mui/SDLLock.h"
#include "mui/ShellHooks.h"
#include "mui/TTFStub.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "support/Capture.h"
#include "support/RefusedThreads.h"
#include "support/TextTools.h"

namespace {

using vtest::ScreenBytes;

class VideoTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes googletest skip the test body, so no test draws without a window.
  // Resetting the offset matters because a leftover one would shift each expected pixel position.
  void SetUp() override {
    surface_ = vtest::OpenDummyWindow();
    ASSERT_NE(surface_, nullptr);
    ServerGFX::ResetDisplayOffset();
    ServerGFX::ClearScreen();
  }
  SDL_Surface* surface_ = nullptr;
};

TEST_F(VideoTest, PutPixelPacksTheColourAndRefusesPointsOutside) {
  EXPECT_TRUE(ServerGFX::PutPixel(0, 0, 255, 255, 255));
  // Bytes are listed low first, so this is 0xF71F: four bits of red at the top, three of green in
  // bits 8 to 10, five of blue at the bottom. Bits 5 to 7 stay clear, which is why white is not FF
  // FF.
  EXPECT_EQ(ScreenBytes(0, 0), "1F F7");
  std::string before = vtest::ScreenDump();
  struct Outside {
    // The first four points miss the screen by one pixel on each side. The last two are the ends
    // of the int range, where careless arithmetic on x would overflow; INT_MIN is written as a
    // subtraction because 2147483648 does not fit an int.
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
  // Components are clamped first, then cut to their top bits. (16, 32, 8) gives 16/16 = 1, 32/32 =
  // 1 and 8/8 = 1, packed as 0x1101. (300, -5, 1000) becomes (255, 0, 255), hence 0xF01F; masking
  // instead of clamping would give another colour.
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
  // From here PutPixel adds (10, 20) to its position, while PutImage goes on using screen
  // coordinates.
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
  // Both corners belong to the rectangle, so equal corners still draw one pixel.
  EXPECT_TRUE(ServerGFX::PutRectangle(0, 0, 0, 0, 255, 255, 255, false));
  EXPECT_EQ(ScreenBytes(0, 0), "1F F7");
  EXPECT_EQ(ScreenBytes(1, 0), "00 00");
  EXPECT_EQ(ScreenBytes(0, 1), "00 00");
  ServerGFX::ClearScreen();
  std::string empty = vtest::ScreenDump();
  // Corners in reverse order are not swapped: nothing is drawn, yet the call succeeds.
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
  // The top, left and right edges fall at -5, -5 and 10000, all off screen. Clipping must drop
  // them rather than move them to the border, so only row 3 shows.
  EXPECT_TRUE(ServerGFX::PutRectangle(-5, -5, 10000, 3, 255, 255, 255, false));
  EXPECT_EQ(ScreenBytes(0, 3), "1F F7");   // the bottom edge
  EXPECT_EQ(ScreenBytes(599, 3), "1F F7");
  EXPECT_EQ(ScreenBytes(599, 2), "00 00");  // the right edge lies beyond
}

TEST_F(VideoTest, DisplayDrawsFramesAndTheMapCursor) {
  UIScreen screen;
  // The screen takes a plain pointer, so the test keeps ownership and the element has to live as
  // long as the screen is displayed.
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(nullptr, nullptr));
  element->SetPosition(40, 40);
  screen.AddElement(element.get());
  EXPECT_FALSE(ServerGFX::SetUIScreen(nullptr));
  EXPECT_TRUE(ServerGFX::SetUIScreen(&screen));
  EXPECT_TRUE(ServerGFX::Display());
  // The frame runs one pixel outside the element. Its default size covers 40 to 41 with the far
  // edge included, which puts the frame at 39 and 42 and leaves the inside untouched.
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
  // Focus is still set here, so this also shows that the dragging colour wins over the focus
  // colour.
  element->SetDragging(true);
  ServerGFX::Display();
  EXPECT_EQ(ScreenBytes(39, 39), "1F 24");  // (32, 144, 255)
}

TEST_F(VideoTest, FramesOfElementsAtTheEndsOfTheIntRangeShowTheirPartOnScreen) {
  const int kMax = INT_MAX, kMin = INT_MIN;
  const char* const frame = "00 F7";
  const char* const black = "00 00";
  struct Pixel {
    int x, y;
    const char* bytes;
  };
  // The far frame edge is position + size + 1, which overflows an int in the first two cases. The
  // zero-height line at y = 100 shows the formula: its frame lies in rows 99 and 101. INT_MIN +
  // INT_MAX is -1, so those elements end just before column 0.
  struct Case {
    const char* what;
    int x, y, w, h;
    std::vector<Pixel> pixels;
  } cases[] = {
      {"to the end of the range from (10, 10)", 10, 10, kMax, kMax,
       {{20, 9, frame}, {599, 9, frame}, {9, 20, frame}, {9, 399, frame}, {300, 300, black},
        {20, 8, black}}},
      {"to the end of the range from (590, 390)", 590, 390, kMax, kMax,
       {{589, 389, frame}, {599, 389, frame}, {589, 399, frame}, {595, 395, black}}},
      {"a line across the screen", 0, 100, kMax, 0,
       {{599, 99, frame}, {599, 101, frame}, {300, 100, black}}},
      {"ending just left of the screen", kMin, kMin, kMax, kMax,
       {{20, 20, black}, {0, 399, black}, {599, 0, black}}},
      {"starting at INT_MAX", kMax, kMax, kMax, kMax, {{599, 399, black}, {300, 300, black}}},
      {"from INT_MIN across the screen", kMin, 20, kMax, 10, {{20, 19, black}, {599, 30, black}}},
  };
  for (const Case& c : cases) {
    UIScreen screen;
    std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(nullptr, nullptr));
    element->SetPosition(c.x, c.y);
    element->SetDimension(c.w, c.h);
    screen.AddElement(element.get());
    ServerGFX::SetUIScreen(&screen);
    EXPECT_TRUE(ServerGFX::Display()) << c.what;
    for (const Pixel& p : c.pixels) {
      EXPECT_EQ(ScreenBytes(p.x, p.y), p.bytes) << c.what << ": " << p.x << "," << p.y;
    }
    EXPECT_EQ(ScreenBytes(8, 8), "E8 47") << c.what;  // the cursor is drawn over it all
  }
}

TEST_F(VideoTest, PutTextDrawsNothing) {
  // A green background makes stray drawing in black visible as well as in white.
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
  // Eight pixels wide and placed at x = 596, it would reach 603; only columns 596 to 599 are left
  // after clipping.
  BlitSurface flat(8, 1, 255, 255, 255);
  ASSERT_NE(flat.GetSurface(), nullptr);
  EXPECT_TRUE(ServerGFX::PutBlitSurface(&flat, 596, 10));  // clipped at the right edge
  // A blitted white fills all sixteen bits, unlike PutPixel's 1F F7, so expected bytes can't be
  // shared between the two paths.
  EXPECT_EQ(ScreenBytes(599, 10), "FF FF");
  EXPECT_EQ(ScreenBytes(595, 10), "00 00");

  // Without dimensions the picture is not valid. Construction still succeeds, and callers learn of
  // it only from the null surface.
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
  // Neither coordinate fits the 16-bit fields of an SDL_Rect. A real surface that lands off screen
  // counts as success, unlike a null one.
  EXPECT_TRUE(ServerGFX::PutSurface(flat.GetSurface(), 40000, -40000));  // nothing shows
  EXPECT_TRUE(vtest::ScreenDump() == before);
}

// The hook is a free function without arguments, so the test passes its dungeon through this
// global.
Dungeon* statsDungeon = nullptr;
Dungeon* CurrentDungeon() { return statsDungeon; }

TEST_F(VideoTest, DisplayStatsDrawsABarForEachObjectCategory) {
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetCurrentDungeon = CurrentDungeon;
  ShellHooks::Install(hooks);
  statsDungeon = nullptr;
  // With no current dungeon the call succeeds and leaves the screen as it was.
  std::string before = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::DisplayStats());
  EXPECT_TRUE(vtest::ScreenDump() == before);

  std::unique_ptr<Dungeon> dungeon(new Dungeon());
  for (uint16_t& count : dungeon->header.objectCounts) count = 0;
  dungeon->header.objectCounts[0] = 80;      // 10 rows of (192, 192, 144)
  dungeon->header.objectCounts[2] = 65535;   // taller than the screen
  statsDungeon = dungeon.get();
  EXPECT_TRUE(ServerGFX::DisplayStats());
  // Each category has a column 8 pixels wide, and 8 objects make one row, so 80 fill rows 0 to 9.
  // The colour packs as 192/16 = 12, 192/32 = 6 and 144/8 = 18, giving 0xC612.
  EXPECT_EQ(ScreenBytes(0, 0), "12 C6");
  EXPECT_EQ(ScreenBytes(7, 9), "12 C6");
  EXPECT_EQ(ScreenBytes(0, 10), "00 00");
  EXPECT_EQ(ScreenBytes(8, 0), "00 00");     // category 1 holds nothing
  EXPECT_EQ(ScreenBytes(8, 127), "1F 26");   // but has its mark: (32, 192, 255)
  EXPECT_EQ(ScreenBytes(0, 127), "12 C6");
  EXPECT_EQ(ScreenBytes(16, 399), "0C 63");  // (96, 96, 96) to the bottom
  // The hook stays installed after the test, so the pointer must be cleared before the dungeon is
  // destroyed.
  statsDungeon = nullptr;
}

// Starts at a value other than 0, so that a request for tile 0 can be told from no request at all.
unsigned int askedTile = 99;
BlitSurface* TilesetTile(unsigned int i) {
  askedTile = i;
  return nullptr;
}

TEST_F(VideoTest, DisplayMapAsksForTilesetTileZeroAndDrawsNothing) {
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetTilesetTile = TilesetTile;
  ShellHooks::Install(hooks);
  ServerGFX::PutRectangle(0, 0, 599, 399, 0, 255, 0, true);
  std::string before = vtest::ScreenDump();
  EXPECT_TRUE(ServerGFX::DisplayMap());
  EXPECT_EQ(askedTile, 0u);
  EXPECT_TRUE(ServerGFX::Foo());  // a placeholder that draws nothing either
  EXPECT_TRUE(vtest::ScreenDump() == before);
}

// The stand-ins of a text-rendering library: every font fails to open and
// nothing renders, also when given a font.
TEST_F(VideoTest, TheFontFunctionsOpenNoFontAndRenderNothing) {
  ServerGFX::PutRectangle(0, 0, 599, 399, 0, 255, 0, true);
  std::string before = vtest::ScreenDump();
  EXPECT_EQ(TTF_Init(), -1);
  EXPECT_EQ(TTF_OpenFont("font.ttf", 12), nullptr);
  EXPECT_EQ(TTF_OpenFont(nullptr, 0), nullptr);
  // Its address serves as a font that is not null. The check at the end shows that TTF_CloseFont
  // stored nothing through that pointer.
  void* font = nullptr;
  EXPECT_EQ(TTF_RenderText_Blended(nullptr, "text", SDL_Color{255, 255, 255, 0}), nullptr);
  EXPECT_EQ(TTF_RenderText_Blended(&font, "text", SDL_Color{255, 255, 255, 0}), nullptr);
  TTF_CloseFont(&font);
  TTF_CloseFont(nullptr);
  TTF_Quit();
  EXPECT_EQ(font, nullptr);
  EXPECT_TRUE(vtest::ScreenDump() == before);
}

// Atomic because the refresh thread adds to it while the test thread reads it. It is not reset
// between tests, so a count of fresh draws has to start from a value read beforehand.
std::atomic<int> refreshDraws{0};
std::mutex drawersLock;
std::set<std::thread::id> drawers;

// Runs on whichever thread draws the element, which is how the tests learn how many threads are
// drawing.
bool CountDraw(void*) {
  std::lock_guard<std::mutex> guard(drawersLock);
  drawers.insert(std::this_thread::get_id());
  refreshDraws++;
  return true;
}

// Swapping under the lock both returns the ids and empties the set, so no id recorded in between
// is lost or counted twice.
std::set<std::thread::id> TakeDrawers() {
  std::lock_guard<std::mutex> guard(drawersLock);
  std::set<std::thread::id> seen;
  seen.swap(drawers);
  return seen;
}

// Once a caller has held the SDL lock after stopping or pausing the service,
// no redraw starts: one under way has ended, and the next pass sees the flag.
void LetTheRefreshPassEnd() { SDLLock lock; }

// The screen of the refresh thread: one element that counts its draws.
class RefreshTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    element_.reset(UIElement::CreateBasicElement(CountDraw, nullptr));
    screen_.AddElement(element_.get());
    ServerGFX::SetUIScreen(&screen_);
  }
  // The refresh thread draws through these members. A test that starts it must stop it and let the
  // pass end before the fixture is destroyed.
  UIScreen screen_;
  std::unique_ptr<UIElement> element_;
};

TEST_F(RefreshTest, RedrawsUntilStoppedAndNotWhilePaused) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ServerGFX::RunStart());
  EXPECT_TRUE(ServerGFX::IsRunning());
  EXPECT_TRUE(vtest::WaitUntil([] { return refreshDraws >= 3; }));
  ServerGFX::SetPause(true);
  LetTheRefreshPassEnd();
  // Read only after the lock was taken; a pass still under way could otherwise add a draw after
  // this line and look like a redraw during the pause.
  int paused = refreshDraws;
  ZSystem::Sleep(100);
  EXPECT_EQ(refreshDraws.load(), paused);
  ServerGFX::SetPause(false);
  EXPECT_TRUE(vtest::WaitUntil([paused] { return refreshDraws > paused; }));
  ServerGFX::RunStop();
  EXPECT_FALSE(ServerGFX::IsRunning());
  LetTheRefreshPassEnd();
  int stopped = refreshDraws;
  ZSystem::Sleep(100);
  EXPECT_EQ(refreshDraws.load(), stopped);
  std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  EXPECT_EQ(out, "GFX Service started.\nGFX Service stopped.\n");
}

TEST_F(RefreshTest, RunStartWhileRunningStartsNoSecondThread) {
  testing::internal::CaptureStdout();
  // Twice while running, then again after a stop, with the thread of the first
  // run possibly still ending: one thread draws each time.
  for (int round = 0; round < 2; round++) {
    // Drops the ids left from earlier draws, so that the set describes this round alone.
    TakeDrawers();
    ASSERT_TRUE(ServerGFX::RunStart());
    EXPECT_TRUE(ServerGFX::RunStart());
    // Thirty more draws give a second thread, if there were one, time to draw and leave its id.
    int from = refreshDraws;
    EXPECT_TRUE(vtest::WaitUntil([from] { return refreshDraws >= from + 30; })) << round;
    ServerGFX::RunStop();
    LetTheRefreshPassEnd();
    EXPECT_EQ(TakeDrawers().size(), 1u) << round;
  }
  std::string out = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  // The repeated start reports success and prints its line again, though it adds no thread.
  const std::string round = "GFX Service started.\nGFX Service started.\nGFX Service stopped.\n";
  EXPECT_EQ(out, round + round);
}

// With a window open, a refresh thread that the system refuses is a start
// that failed: one "ERROR:" line, the service's own line, nothing running.
TEST_F(RefreshTest, ARefreshThreadTheSystemRefusesIsAFailedStart) {
  vtest::Outcome o;
  {
    // Thread creation is refused only while this object lives, so the block limits the refusal to
    // the one start.
    vtest::RefusedThreads refused;
    o = vtest::Capture([] { return ServerGFX::RunStart(); });
  }
  EXPECT_FALSE(o.result);
  EXPECT_FALSE(ServerGFX::IsRunning());
  EXPECT_EQ(o.err, std::string("ERROR:Can't start the thread of the GFX Service: ") + vtest::RefusedThreads::kReason +
                       "\n");
  EXPECT_EQ(o.out, "GFX Service can't start.\n");
}

}  // namespace
