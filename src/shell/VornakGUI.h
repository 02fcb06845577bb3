#ifndef VORNAK_SHELL_VORNAKGUI_H
#define VORNAK_SHELL_VORNAKGUI_H

class BlitSurface;

// The editor's GUI-ready state and its eight tileset-tile slots, set up once.
class VornakGUI {
 public:
  static constexpr unsigned int kTileSlots = 8;

  // Runs the one-shot initialisation in the calling thread; true.
  static bool Init();
  // Null until the GUI is ready; then slot min(i, 7).
  static BlitSurface* GetTilesetTile(unsigned int i);
  static bool IsReady();
};

// A blit surface of the BMP picture in a file; null when there is no picture.
BlitSurface* __VRKQuickBlitFromFile(const char* path);

#endif
