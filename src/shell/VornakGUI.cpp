/*
 * Keeps a ready flag and a table of tile pointers, and turns BMP files into blit surfaces; the
 * flag is checked before the table is read.
 */
#include "shell/VornakGUI.h"

#include <atomic>

#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "mui/BlitSurface.h"

namespace {

std::atomic<bool> gReady{false};
// Written before gReady is set and only read once it is.
BlitSurface* gTiles[VornakGUI::kTileSlots] = {};

}  // namespace

bool VornakGUI::Init() {
  ZConsole::Info("SRVUI: Loading GUI.\n");
  for (BlitSurface*& tile : gTiles) tile = nullptr;
  ZConsole::Info("SRVUI: GUI Init.\n");
  // Set last, so that a thread that sees true also sees the cleared slots.
  gReady.store(true);
  return true;
}

bool VornakGUI::IsReady() { return gReady.load(); }

BlitSurface* VornakGUI::GetTilesetTile(unsigned int i) {
  if (!gReady.load()) return nullptr;
  return gTiles[i < kTileSlots ? i : kTileSlots - 1];
}

BlitSurface* __VRKQuickBlitFromFile(const char* path) {
  ZFile file;
  if (!GFormatBMP::ReadFile(&file, path)) return nullptr;
  GImage image;
  if (!image.Load(&file, IMGFORMAT_BMP)) return nullptr;
  BlitSurface* surface = new BlitSurface(&image);
  // The constructor can't return a failure, so a null inner surface is taken as one.
  if (surface->GetSurface() == nullptr) {
    delete surface;
    return nullptr;
  }
  // The caller owns the surface.
  return surface;
}
