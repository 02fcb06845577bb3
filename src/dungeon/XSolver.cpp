#include "dungeon/XSolver.h"

#include <cstring>

#include "core/ZMem.h"
#include "dungeon/Dungeon.h"

namespace {

// Tile types that stop the flood: solid wall and the outside of the dungeon.
const int kTileWall = 0;
const int kTileExtern = 7;

}  // namespace

XSolver::XSolver() : XSolver(nullptr) {}

XSolver::XSolver(Dungeon* dungeon) : dungeon_(dungeon) {
  std::memset(iMaxDistance, 0, sizeof(iMaxDistance));
  std::memset(iDistance, 0xFF, sizeof(iDistance));
  std::memset(iPosStartX, 0, sizeof(iPosStartX));
  std::memset(iPosStartY, 0, sizeof(iPosStartY));
}

XSolver::~XSolver() = default;

bool XSolver::IsInside(int x, int y, int map) const {
  return map >= 0 && map < kMaxMaps && x >= 0 && x < kMapSide && y >= 0 && y < kMapSide;
}

bool XSolver::Blocks(int x, int y, int map) const {
  int type = (dungeon_->GetTile(x, y, map) >> 5) & 7;
  return type == kTileWall || type == kTileExtern;
}

bool XSolver::MarkCheck(int x, int y, int map, int d) {
  if (dungeon_ == nullptr || !IsInside(x, y, map) || Blocks(x, y, map)) return false;
  int16_t& cell = iDistance[map][x][y];
  if (cell == -1 || cell > d) cell = static_cast<int16_t>(d);
  return true;
}

bool XSolver::MarkRecurse(int x, int y, int map, int d) {
  if (dungeon_ == nullptr || !IsInside(x, y, map)) return false;
  if (Blocks(x, y, map)) return true;
  int16_t& cell = iDistance[map][x][y];
  if (cell != -1 && cell <= d) return true;  // a path as short already reached it
  cell = static_cast<int16_t>(d);
  Flood(map, x, y);
  return true;
}

void XSolver::Flood(int map, int x, int y) {
  // The map's walkable tiles, read once: the flood looks at each tile up to
  // four times.
  bool open[kMapSide][kMapSide];
  for (int tx = 0; tx < kMapSide; ++tx) {
    for (int ty = 0; ty < kMapSide; ++ty) open[tx][ty] = !Blocks(tx, ty, map);
  }
  // Distances spread from a single seed in steps of one, so a tile is lowered
  // (and queued) at most once per flood: the queue never holds more than the
  // map's tiles.
  static const int kStepX[4] = {0, 1, 0, -1};  // north, east, south, west
  static const int kStepY[4] = {-1, 0, 1, 0};
  uint16_t queue[kMapSide * kMapSide];
  int head = 0;
  int tail = 0;
  queue[tail++] = static_cast<uint16_t>(x * kMapSide + y);
  while (head < tail) {
    int cx = queue[head] / kMapSide;
    int cy = queue[head] % kMapSide;
    ++head;
    int next = iDistance[map][cx][cy] + 1;
    for (int k = 0; k < 4; ++k) {
      int nx = cx + kStepX[k];
      int ny = cy + kStepY[k];
      if (nx < 0 || nx >= kMapSide || ny < 0 || ny >= kMapSide || !open[nx][ny]) continue;
      int16_t& cell = iDistance[map][nx][ny];
      if (cell != -1 && cell <= next) continue;
      cell = static_cast<int16_t>(next);
      if (tail < kMapSide * kMapSide) queue[tail++] = static_cast<uint16_t>(nx * kMapSide + ny);
    }
  }
}

void XSolver::FindStart(int map, int* x, int* y) const {
  if (map == dungeon_->GetStartMap()) {
    *x = dungeon_->GetStartX();
    *y = dungeon_->GetStartY();
    return;
  }
  for (int tx = 0; tx < kMapSide; ++tx) {
    for (int ty = 0; ty < kMapSide; ++ty) {
      if (!Blocks(tx, ty, map)) {
        *x = tx;
        *y = ty;
        return;
      }
    }
  }
  *x = 0;
  *y = 0;
}

bool XSolver::Solve() {
  if (!ZMem::IsValid(dungeon_)) return false;
  std::memset(iDistance, 0xFF, sizeof(iDistance));
  for (int m = 0; m < kMaxMaps; ++m) {
    iPosStartX[m] = 0;
    iPosStartY[m] = 0;
    iMaxDistance[m] = 0;
  }
  int maps = dungeon_->GetNumberOfMaps();
  if (maps > kMaxMaps) maps = kMaxMaps;
  for (int m = 0; m < maps; ++m) {
    FindStart(m, &iPosStartX[m], &iPosStartY[m]);
    // The start tile counts as reached even when it is itself a wall.
    iDistance[m][iPosStartX[m]][iPosStartY[m]] = 0;
    Flood(m, iPosStartX[m], iPosStartY[m]);
  }
  for (int m = 0; m < kMaxMaps; ++m) {
    int best = 0;
    for (int x = 0; x < kMapSide; ++x) {
      for (int y = 0; y < kMapSide; ++y) {
        if (iDistance[m][x][y] > best) best = iDistance[m][x][y];
      }
    }
    iMaxDistance[m] = best;
  }
  return true;
}

int XSolver::GetDistance(int map, int x, int y) const {
  if (!IsInside(x, y, map)) return -1;
  return iDistance[map][x][y];
}

int XSolver::GetMaxDistance(int map) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  return iMaxDistance[map];
}

int XSolver::GetStartX(int map) const { return map >= 0 && map < kMaxMaps ? iPosStartX[map] : 0; }

int XSolver::GetStartY(int map) const { return map >= 0 && map < kMaxMaps ? iPosStartY[map] : 0; }
