#ifndef VORNAK_MUI_SERVERGFX_H
#define VORNAK_MUI_SERVERGFX_H

class BlitSurface;
class GImage;
class UIScreen;
struct tDispMapInterface;

// One drawing call as the recorder sees it: texts and rectangles in the
// element's coordinates (before the display offset), pictures in screen
// coordinates, and each full redraw of the screen.
struct tGFXCall {
  enum eKind { kText, kRectangle, kImage, kDisplay };
  eKind kind;
  int font;
  const char* text;    // kText: valid during the call only
  int x1, y1, x2, y2;  // kText and kImage: the position in x1, y1
  int r, g, b;
  bool filled;
  GImage* image;       // kImage: the picture as it is during the call
};
typedef void (*tGFXRecorder)(const tGFXCall& call);

// The video service: the SDL window, its screen surface, the attached screen
// of elements drawn on demand or by the refresh thread, and the drawing
// primitives of the display callbacks. Without a window every drawing call
// does nothing and reports nothing.
class ServerGFX {
 public:
  static constexpr int kFlatColours = 16;

  // Opens the window; false when one is open already, when there is no
  // display (ZPlatform::HasDisplay: one "ERROR:" line, SDL is not asked) or
  // the mode can't be set.
  static bool Init(int w, int h, int bpp, bool fullscreen);
  static bool Init();
  // Starts the refresh thread when a window is open; while one runs, no
  // second one is started.
  static bool RunStart();
  // Stops the refresh thread and joins it. Not to be called while holding
  // the SDL lock, which the refresh thread takes.
  static bool RunStop();
  static bool IsRunning();
  static bool SetPause(bool paused);
  static bool IsPaused();
  // False for null, which keeps the attached screen.
  static bool SetUIScreen(UIScreen* screen);

  // One full redraw: clear, the attached screen, the map cursor, then the
  // screen is shown. False (nothing drawn) without a window.
  static bool Display();
  static bool ClearScreen();
  static bool ActivateDisplayOffset(int x, int y);
  static bool ResetDisplayOffset();
  // The size of the window's screen; 0 without a window.
  static int GetScreenWidth();
  static int GetScreenHeight();
  // The map cursor cell that every redraw marks.
  static tDispMapInterface GetMapCursor();

  // The pixel at (x, y) plus the display offset, packed as the editor packs
  // 16-bit colours. False outside the screen, without a window, or on a
  // screen that is not 2 bytes a pixel.
  static bool PutPixel(int x, int y, int r, int g, int b);
  // Corners inclusive, drawn through the display offset like PutPixel.
  static bool PutRectangle(int x1, int y1, int x2, int y2, int r, int g, int b, bool filled);
  // The blits place the picture at (x, y) on the screen, without the display
  // offset. False when there is nothing to blit or nowhere to blit it.
  static bool PutBlitSurface(BlitSurface* surface, int x, int y);
  static bool PutImage(GImage* image, int x, int y);
  static bool PutSurface(void* surface, int x, int y);
  // No text renderer: nothing is drawn, whatever the arguments.
  static bool PutText(int font, const char* text, int r, int g, int b, int x, int y);
  // The object counts of the current dungeon as a bar chart.
  static bool DisplayStats();
  static bool DisplayMap();
  static bool Foo();

  // Calls the recorder for every PutText, PutRectangle and PutImage, window
  // or not, and for every redraw that Display makes; null stops recording.
  // Set it while nothing draws.
  static void SetRecorder(tGFXRecorder recorder);

  // The refresh thread's loop: redraws every refresh period unless paused,
  // until the service stops (which ends its sleep at once).
  static bool RunLoop();

  // The SDL version the program was built against, as major + minor / 10.
  static float QuickTestSDL();
  // The OpenGL version; this build has no OpenGL context and reports 0,
  // leaving the text as it is.
  static float GetLibVersion_OpenGL(char* text);
};

#endif
