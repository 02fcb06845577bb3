/*
 * Keeps the SDL window's surface and paints it on demand or from a background thread that wakes
 * once per refresh period. Init has to open the window before RunStart will start that thread;
 * RunLoop then calls Display, which clears, lets the attached UIScreen draw itself, marks the map
 * cursor and shows the result. The surface, colour strips and display offset are shared under
 * SDLLock, which must nest: Display holds it while ClearScreen takes it again. Pixels and
 * rectangles add the offset and write memory through PixelWriter, whereas pictures go through Blit
 * and ignore it.
 */
#include "mui/ServerGFX.h"

#include <SDL.h>
#include <SDL_version.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "platform/ZPlatform.h"
#include "dungeon/Dungeon.h"
#include "mui/BlitSurface.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/ShellHooks.h"
#include "mui/UIScreen.h"

namespace {

// Flat colours (red, green, blue): one 8 x 1 strip for each object category
// of the bar chart.
const unsigned char kFlatColourTable[ServerGFX::kFlatColours][3] = {
    {192, 192, 144}, {32, 192, 255}, {96, 96, 96},  {128, 128, 128}, {255, 32, 32}, {255, 255, 255},
    {196, 144, 0},   {0, 128, 255},  {192, 192, 96}, {255, 255, 0},  {192, 192, 192}, {255, 0, 0},
    {0, 255, 0},     {0, 0, 255},    {255, 255, 0}, {0, 255, 0}};
const int kFlatWidth = 8;
// DisplayStats draws one strip per category on this row whatever the count, so a category without
// a bar still shows its colour.
const int kStatsMarkRow = 127;
const int kPixelBytes = 2;

// gRefresh holds this flag's address, and RunLoop ends once it reads false.
std::atomic<bool> bRunning{false};
std::atomic<bool> bInitialised{false};
std::atomic<bool> bPaused{false};
std::atomic<UIScreen*> pUIScreen{nullptr};
// In milliseconds of sleep between redraws; Init lowers it to 10, and RunLoop reads it again
// before each sleep.
std::atomic<unsigned int> iRefreshPeriod{100};
// The refresh thread while the service runs.
ZServiceThread gRefresh(&bRunning, "the thread of the GFX Service");

std::atomic<tGFXRecorder> pRecorder{nullptr};

// Hands one call to the recorder on the calling thread. The pointer is loaded once, so the null
// test and the call use the same recorder even if SetRecorder runs in between.
void Record(tGFXCall::eKind kind, const char* text, int x1, int y1, int x2, int y2, int r, int g,
            int b, bool filled, GImage* image, int font = 0) {
  tGFXRecorder recorder = pRecorder.load();
  if (recorder == nullptr) return;
  // The values follow the field order of tGFXCall, so a field added or moved there must be matched
  // here.
  tGFXCall call{kind, font, text, x1, y1, x2, y2, r, g, b, filled, image};
  recorder(call);
}

// Held under the SDL lock.
SDL_Surface* pScreenSurface = nullptr;
// Owned here: Init deletes any earlier strip before it makes a new one.
BlitSurface* pFlatColours[ServerGFX::kFlatColours] = {};
int iOffsetX = 0;
int iOffsetY = 0;
// SDL writes the clipped rectangle back into this after a blit, so Blit fills it in afresh for
// each call.
SDL_Rect xBlitRect;

// Nothing moves the map cursor: it marks the top-left cell.
const tDispMapInterface kMapCursorCell = {0, 0};

void* RefreshThread(void*) {
  ServerGFX::RunLoop();
  return nullptr;
}

// Takes 64-bit input so that callers can pass the sum of two ints without overflow; lo and hi must
// themselves fit an int.
int Clamp(long long v, long long lo, long long hi) {
  return static_cast<int>(std::min(std::max(v, lo), hi));
}

// Writes the screen's 16-bit pixels directly. The editor packs a colour into
// the two bytes as blue / 8 in the first byte and (red / 16) * 16 + green / 32
// in the second: 5 bits of blue, 4 of red and 3 of green.
class PixelWriter {
 public:
  // Construct it with the SDL lock held and test Usable() before any other call: the surface is
  // dropped when there is no window, when pixels are not 2 bytes, or when a needed surface lock
  // fails.
  PixelWriter() : surface_(pScreenSurface) {
    if (surface_ == nullptr || surface_->pixels == nullptr ||
        surface_->format->BytesPerPixel != kPixelBytes) {
      surface_ = nullptr;
      return;
    }
    locked_ = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    // locked_ is false on this path, so the destructor does not unlock a surface that was never
    // locked.
    if (SDL_MUSTLOCK(surface_) && !locked_) surface_ = nullptr;
  }
  ~PixelWriter() {
    if (locked_) SDL_UnlockSurface(surface_);
  }
  PixelWriter(const PixelWriter&) = delete;
  PixelWriter& operator=(const PixelWriter&) = delete;

  bool Usable() const { return surface_ != nullptr; }
  int Width() const { return surface_->w; }
  int Height() const { return surface_->h; }

  // Out-of-range components are clamped first, as a larger value would spill into the neighbouring
  // bits. For (255, 128, 64) the low byte is 64 / 8 = 8 and the high byte is 240 + 4 = 244.
  void SetColour(int r, int g, int b) {
    r = Clamp(r, 0, 255);
    g = Clamp(g, 0, 255);
    b = Clamp(b, 0, 255);
    low_ = static_cast<Uint8>(b / 8);
    high_ = static_cast<Uint8>((r / 16) * 16 + g / 32);
  }
  // (x, y) in screen pixels, inside the screen.
  void Put(int x, int y) {
    // The pitch counts bytes and may exceed width * 2 because of row padding, so rows are stepped
    // by it and not by the width.
    Uint8* p = static_cast<Uint8*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch +
               static_cast<size_t>(x) * kPixelBytes;
    p[0] = low_;
    p[1] = high_;
  }
  // Both ends are inclusive and cut to the screen; x1 greater than x2 draws nothing.
  void Row(int y, int x1, int x2) {
    if (y < 0 || y >= Height()) return;
    for (int x = std::max(x1, 0); x <= std::min(x2, Width() - 1); x++) Put(x, y);
  }
  void Column(int x, int y1, int y2) {
    if (x < 0 || x >= Width()) return;
    for (int y = std::max(y1, 0); y <= std::min(y2, Height() - 1); y++) Put(x, y);
  }

 private:
  SDL_Surface* surface_;
  bool locked_ = false;
  Uint8 low_ = 0;
  Uint8 high_ = 0;
};

// A screen coordinate with the display offset added, held within a range that
// still clips correctly.
int WithOffset(int v, int offset) { return Clamp(static_cast<long long>(v) + offset, -1, 1 << 20); }

bool Blit(SDL_Surface* source, int x, int y) {
  if (pScreenSurface == nullptr || source == nullptr) return false;
  // Nothing of a picture wholly outside the screen shows; the rest is clipped
  // by SDL, whose rectangles hold 16-bit positions (and no picture is wider).
  if (x >= pScreenSurface->w || y >= pScreenSurface->h || x < INT16_MIN || y < INT16_MIN ||
      static_cast<long long>(x) + source->w <= 0 || static_cast<long long>(y) + source->h <= 0) {
    // Being out of sight counts as success; false is kept for a missing surface or a failed blit.
    return true;
  }
  xBlitRect.x = static_cast<Sint16>(x);
  xBlitRect.y = static_cast<Sint16>(y);
  // SDL ignores the destination's width and height and takes the size from the source.
  xBlitRect.w = 0;
  xBlitRect.h = 0;
  return SDL_UpperBlit(source, nullptr, pScreenSurface, &xBlitRect) == 0;
}

}  // namespace

bool ServerGFX::Init(int w, int h, int bpp, bool fullscreen) {
  SDLLock lock;
  if (bInitialised.load()) return false;
  iRefreshPeriod.store(10);
  ZConsole::Info("SRVGFX: Initializing ...\n");
  std::string noDisplay;
  if (!ZPlatform::HasDisplay(&noDisplay)) {
    ZConsole::Error("SRVGFX: No display to open the %dx%d window on: %s\n", w, h, noDisplay.c_str());
    return false;
  }
  SDL_Surface* surface = SDL_SetVideoMode(w, h, bpp, fullscreen ? SDL_FULLSCREEN : 0);
  if (surface == nullptr) {
    ZConsole::Error("SRVGFX: Can't change video mode to %dx%dx%d: %s\n", w, h, bpp, SDL_GetError());
    bRunning.store(false);
    bInitialised.store(false);
    ZConsole::Error("SRVGFX: Can't initialize video mode :(\n");
    return false;
  }
  pScreenSurface = surface;
  tUICoreInfo core = ShellHooks::CoreInfo();
  char caption[96];
  std::snprintf(caption, sizeof(caption), "Vornak v%d.%02d.%s", core.iVersionMajor,
                core.iVersionMinor, core.sRevision);
  SDL_WM_SetCaption(caption, nullptr);
  ZConsole::Info("SRVGFX: Set video mode to %dx%dx%d\n", w, h, bpp);
  for (int i = 0; i < kFlatColours; i++) {
    // On the first run the entries are null, for which delete does nothing.
    delete pFlatColours[i];
    pFlatColours[i] = new BlitSurface(kFlatWidth, 1, kFlatColourTable[i][0], kFlatColourTable[i][1],
                                      kFlatColourTable[i][2]);
  }
  // Set only after the surface and strips exist, because RunStart tests this flag without taking
  // the SDL lock.
  bInitialised.store(true);
  bPaused.store(false);
  ZConsole::Info("SRVGFX: Init done.\n");
  return true;
}

bool ServerGFX::Init() { return Init(320, 240, 16, false); }

bool ServerGFX::RunStart() {
  if (!bInitialised.load()) {
    ZConsole::CPrint(1, 1, 0, "GFX Service can't start.\n");
    ZConsole::ResetColor();
    return false;
  }
  if (!gRefresh.Start(RefreshThread)) {
    ZConsole::CPrint(1, 1, 0, "GFX Service can't start.\n");
    ZConsole::ResetColor();
    return false;
  }
  ZConsole::CPrint(1, 2, 0, "GFX Service started.\n");
  ZConsole::ResetColor();
  return true;
}

bool ServerGFX::RunStop() {
  gRefresh.Stop();
  ZConsole::CPrint(1, 3, 0, "GFX Service stopped.\n");
  ZConsole::ResetColor();
  return true;
}

bool ServerGFX::IsRunning() { return bRunning.load(); }

// Only RunLoop heeds the flag; a direct call to Display still redraws.
bool ServerGFX::SetPause(bool paused) {
  bPaused.store(paused);
  return true;
}

bool ServerGFX::IsPaused() { return bPaused.load(); }

bool ServerGFX::SetUIScreen(UIScreen* screen) {
  if (screen == nullptr) return false;
  // The screen is borrowed and must stay alive while redraws can use it. A redraw already under
  // way finishes with the pointer it loaded.
  pUIScreen.store(screen);
  return true;
}

// The flags are read again under the SDL lock: once a caller that cleared one
// has held the lock, no redraw starts before the flag is set again.
bool ServerGFX::RunLoop() {
  while (bRunning.load()) {
    // Sleeping comes first and outside the lock, so other threads can draw meanwhile; the first
    // redraw follows one period after the start. A true result means the service is stopping.
    if (gRefresh.Sleep(iRefreshPeriod.load())) break;
    SDLLock lock;
    if (bRunning.load() && !bPaused.load()) Display();
  }
  return true;
}

bool ServerGFX::Display() {
  SDLLock lock;
  if (pScreenSurface == nullptr) return false;
  Record(tGFXCall::kDisplay, nullptr, 0, 0, 0, 0, 0, 0, 0, false, nullptr);
  ClearScreen();
  UIScreen* screen = pUIScreen.load();
  if (screen != nullptr) screen->Display();
  // DisplayMapCursor takes a pointer to a modifiable cell, so it gets a copy of the constant.
  tDispMapInterface cursor = kMapCursorCell;
  GraphicsDisplayer::DisplayMapCursor(&cursor);
  // Four zeros make SDL update the whole screen.
  SDL_UpdateRect(pScreenSurface, 0, 0, 0, 0);
  return true;
}

bool ServerGFX::ClearScreen() {
  SDLLock lock;
  if (pScreenSurface == nullptr) return false;
  SDL_FillRect(pScreenSurface, nullptr, 0);
  return true;
}

bool ServerGFX::ActivateDisplayOffset(int x, int y) {
  SDLLock lock;
  // Both halves change under one lock, so no primitive sees a new x with an old y. The offset
  // stays in force until it is set again.
  iOffsetX = x;
  iOffsetY = y;
  return true;
}

bool ServerGFX::ResetDisplayOffset() { return ActivateDisplayOffset(0, 0); }

int ServerGFX::GetScreenWidth() {
  SDLLock lock;
  return pScreenSurface != nullptr ? pScreenSurface->w : 0;
}

int ServerGFX::GetScreenHeight() {
  SDLLock lock;
  return pScreenSurface != nullptr ? pScreenSurface->h : 0;
}

tDispMapInterface ServerGFX::GetMapCursor() { return kMapCursorCell; }

bool ServerGFX::PutPixel(int x, int y, int r, int g, int b) {
  SDLLock lock;
  PixelWriter writer;
  if (!writer.Usable()) return false;
  // Added in 64 bits, since an int coordinate near its limit plus the offset could overflow.
  long long sx = static_cast<long long>(x) + iOffsetX;
  long long sy = static_cast<long long>(y) + iOffsetY;
  if (sx < 0 || sy < 0 || sx >= writer.Width() || sy >= writer.Height()) return false;
  writer.SetColour(r, g, b);
  writer.Put(static_cast<int>(sx), static_cast<int>(sy));
  return true;
}

bool ServerGFX::PutRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled) {
  // Recorded before the window test and without the offset, so the recorder sees the call even
  // when nothing can be drawn.
  Record(tGFXCall::kRectangle, nullptr, x1, y1, x2, y2, r, g, b, filled, nullptr);
  SDLLock lock;
  PixelWriter writer;
  if (!writer.Usable()) return false;
  writer.SetColour(r, g, b);
  // Corners beyond the screen are held just outside it, where nothing shows.
  int left = WithOffset(x1, iOffsetX), right = WithOffset(x2, iOffsetX);
  // The lower limit is -1, not 0, so that an edge above the screen stays hidden: y1 = -50 with
  // offset 10 gives -40, held at -1, which Row skips. Held at 0 it would appear as a line along
  // the top.
  int top = WithOffset(y1, iOffsetY), bottom = WithOffset(y2, iOffsetY);
  if (left > right || top > bottom) return true;
  if (filled) {
    for (int y = std::max(top, 0); y <= std::min(bottom, writer.Height() - 1); y++) {
      writer.Row(y, left, right);
    }
    return true;
  }
  writer.Row(top, left, right);
  writer.Row(bottom, left, right);
  writer.Column(left, top, bottom);
  writer.Column(right, top, bottom);
  return true;
}

bool ServerGFX::PutBlitSurface(BlitSurface* surface, int x, int y) {
  SDLLock lock;
  return surface != nullptr && Blit(surface->GetSurface(), x, y);
}

bool ServerGFX::PutImage(GImage* image, int x, int y) {
  Record(tGFXCall::kImage, nullptr, x, y, 0, 0, 0, 0, 0, false, image);
  SDLLock lock;
  if (image == nullptr || pScreenSurface == nullptr) return false;
  // A temporary surface is built from the image for each call and lives until the blit has
  // returned; the test above avoids that work when there is no window.
  BlitSurface picture(image);
  return PutBlitSurface(&picture, x, y);
}

bool ServerGFX::PutSurface(void* surface, int x, int y) {
  SDLLock lock;
  // The pointer must really be an SDL_Surface; void* keeps SDL types out of the header.
  return Blit(static_cast<SDL_Surface*>(surface), x, y);
}

// The interface of a text renderer; there is none, so nothing is drawn: only
// the recorder sees the text.
bool ServerGFX::PutText(int font, const char* text, int r, int g, int b, int x, int y) {
  Record(tGFXCall::kText, text, x, y, 0, 0, r, g, b, false, nullptr, font);
  return true;
}

void ServerGFX::SetRecorder(tGFXRecorder recorder) { pRecorder.store(recorder); }

bool ServerGFX::DisplayStats() {
  SDLLock lock;
  if (pScreenSurface == nullptr) return false;
  tShellHooks hooks = ShellHooks::Get();
  Dungeon* dungeon = hooks.GetCurrentDungeon != nullptr ? hooks.GetCurrentDungeon() : nullptr;
  if (dungeon == nullptr) return true;
  // Bounded by both the colour table and the dungeon's category count, as i indexes an array of
  // each.
  for (int i = 0; i < kFlatColours && i < Dungeon::kCategories; i++) {
    if (pFlatColours[i] == nullptr) continue;
    // One row per 8 objects, drawn downwards from the top: 80 objects fill rows 0 to 9, and fewer
    // than 8 leave just the mark. Category i starts at x = 8 * i.
    int bar = dungeon->header.objectCounts[i] / 8;
    PutBlitSurface(pFlatColours[i], kFlatWidth * i, kStatsMarkRow);
    // Rows below the screen would not show.
    for (int y = 0; y < bar && y < pScreenSurface->h; y++) {
      PutBlitSurface(pFlatColours[i], kFlatWidth * i, y);
    }
  }
  return true;
}

bool ServerGFX::DisplayMap() {
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.GetTilesetTile != nullptr) hooks.GetTilesetTile(0);
  return true;
}

bool ServerGFX::Foo() { return true; }

float ServerGFX::QuickTestSDL() {
  // These are header macros fixed at compile time, so no window or lock is needed; 1 and 2 give
  // 1.2.
  return static_cast<float>(SDL_MAJOR_VERSION) + static_cast<float>(SDL_MINOR_VERSION) / 10.0f;
}

float ServerGFX::GetLibVersion_OpenGL(char* text) { return ZPlatform::OpenGLVersion(text); }
