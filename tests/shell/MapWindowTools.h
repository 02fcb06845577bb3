#ifndef VORNAK_TESTS_SHELL_MAPWINDOWTOOLS_H
#define VORNAK_TESTS_SHELL_MAPWINDOWTOOLS_H

// The map window as the tests under a private Xvfb server see it: the X
// tools, the pointer, dumps of the window and the panel's map picture set
// against them.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/GImage.h"
#include "dungeon/Dungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "support/RunProgram.h"
#include "support/XServer.h"
#include "support/XwdImage.h"

namespace vtest {

// Where the panel shows the map picture on the screen: the element at (4, 4)
// draws it at (48, 60) of its own frame.
const int kMapAreaX = 4 + GraphicsDisplayer::kMapPictureX;
const int kMapAreaY = 4 + GraphicsDisplayer::kMapPictureY;
const int kMapAreaSize = 512;

// The programs the window tests run; a path is "" when it is not installed.
struct XTools {
  std::string xvfb = FindTool("Xvfb");
  std::string xwd = FindTool("xwd");
  std::string xdotool = FindTool("xdotool");
  bool Found() const { return !xvfb.empty() && !xwd.empty() && !xdotool.empty(); }
};

// Runs xdotool with the arguments on the display; "" or what went wrong.
inline std::string RunXdotool(const XTools& tools, const std::string& display,
                              const std::vector<std::string>& args) {
  ProgramResult run = RunProgram(tools.xdotool, args, "", 60, {"DISPLAY=" + display});
  return run.exitStatus == 0 ? std::string() : "xdotool failed: " + run.err;
}

// Reads a dump of the window into *image; "" or what went wrong.
inline std::string TakeShot(const XTools& tools, const std::string& display,
                            const std::string& window, const std::string& file, XwdImage* image) {
  ProgramResult taken =
      RunProgram(tools.xwd, {"-id", window, "-silent", "-out", file}, "", 60, {"DISPLAY=" + display});
  std::string error;
  if (taken.exitStatus != 0) return "no dump: " + taken.err;
  if (!image->Read(ReadWholeFile(file), &error)) return "no dump: " + error;
  return std::string();
}

// The panel's map picture of a map, drawn with the tileset, with the cursor
// cell lit as the panel lights it.
inline void DrawPanelMap(GImage* picture, Dungeon* dungeon, int map, GImage** tileset, int cursorX,
                         int cursorY) {
  picture->SetDimensions(kMapAreaSize, kMapAreaSize);
  tDispDunParams params;
  GFXAux_InitDispDunParams(&params);
  params.flags[2] = true;
  params.map = static_cast<uint32_t>(map);
  params.tileset = tileset;
  GraphicsDisplayer::DisplayDungeon(picture, dungeon, params);
  picture->ColorRectAdd(16 * cursorX, 16 * cursorY, 16 * (cursorX + 1), 16 * (cursorY + 1),
                        MakeColor4(32, 128, 32, 0), 1.0f);
}

inline std::string Describe(int x, int y, const Rgb& got, const Rgb& want) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got.r) + "," +
         std::to_string(got.g) + "," + std::to_string(got.b) + ", not " + std::to_string(want.r) +
         "," + std::to_string(want.g) + "," + std::to_string(want.b);
}

// "" when the dump shows the picture at the map's place as a 16-bit screen
// of 5, 6 and 5 bits shows it; else the first difference, in picture pixels.
inline std::string CompareMapArea(const XwdImage& shot, const GImage& picture) {
  for (int y = 0; y < kMapAreaSize; y++) {
    for (int x = 0; x < kMapAreaSize; x++) {
      Rgb want{picture.GetRed(x, y) & 0xF8, picture.GetGreen(x, y) & 0xFC,
               picture.GetBlue(x, y) & 0xF8};
      Rgb got = shot.Pixel(kMapAreaX + x, kMapAreaY + y);
      if (got != want) return Describe(x, y, got, want);
    }
  }
  return std::string();
}

// Dumps the 800 x 600 window until its map area shows the picture or 60 s
// pass: the window is drawn after the change it shows is made. The last
// difference, or "".
inline std::string WaitForMapArea(const XTools& tools, const std::string& display,
                                  const std::string& window, const std::string& file,
                                  const GImage& picture) {
  std::string difference = "no dump taken";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    XwdImage image;
    difference = TakeShot(tools, display, window, file, &image);
    if (difference.empty() && (image.Width() != 800 || image.Height() != 600)) {
      difference = "a window of " + std::to_string(image.Width()) + " x " +
                   std::to_string(image.Height());
    }
    if (difference.empty()) {
      difference = CompareMapArea(image, picture);
      if (difference.empty()) return difference;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return difference;
}

// "" when two dumps are the same size and every pixel alike; else the first
// difference, in window pixels.
inline std::string CompareShots(const XwdImage& got, const XwdImage& want) {
  if (got.Width() != want.Width() || got.Height() != want.Height()) return "sizes differ";
  for (int y = 0; y < got.Height(); y++) {
    for (int x = 0; x < got.Width(); x++) {
      if (got.Pixel(x, y) != want.Pixel(x, y)) return Describe(x, y, got.Pixel(x, y), want.Pixel(x, y));
    }
  }
  return std::string();
}

}  // namespace vtest

#endif
