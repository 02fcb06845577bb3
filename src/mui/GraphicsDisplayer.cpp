#include "mui/GraphicsDisplayer.h"

#include "mui/BlitSurface.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"

void GraphicsDisplayer::Draw() {
  if (display_ != nullptr) display_(owner_);
}

bool GraphicsDisplayer::DisplayMapCursor(tDispMapInterface* cell) {
  const int32_t limit = INT32_MAX / kCellSize;
  if (cell == nullptr || cell->x > limit || cell->x < -limit || cell->y > limit ||
      cell->y < -limit) {
    return false;
  }
  SDLLock lock;
  // Made on the first call and kept for the life of the program.
  static BlitSurface* cursor = new BlitSurface(kCellSize, kCellSize, 64, 255, 64);
  return ServerGFX::PutBlitSurface(cursor, kCellSize * cell->x, kCellSize * cell->y);
}
