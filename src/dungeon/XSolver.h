#ifndef VORNAK_DUNGEON_XSOLVER_H
#define VORNAK_DUNGEON_XSOLVER_H

#include <cstdint>

class Dungeon;

// Floods the maps of a dungeon from a start tile and keeps, for every tile
// that can be walked to, its distance in steps from the start (-1 when it
// cannot be reached), with the largest distance of each map.
//
// Only the first 64 maps are solved: the distance grid holds 64 maps.
class XSolver {
 public:
  static const int kMaxMaps = 64;
  static const int kMapSide = 32;

  XSolver();
  explicit XSolver(Dungeon* dungeon);
  virtual ~XSolver();

  // Floods every map (up to 64); 0 without a dungeon.
  bool Solve();

  // Lowers the distance of (x, y) to d when it is unreached or farther;
  // 0 when the tile lies outside the 32 x 32 grid or blocks the flood.
  bool MarkCheck(int x, int y, int map, int d);

  // Floods from (x, y) with distance d, breadth first: every tile reached
  // gets the smaller of its distance and its steps from (x, y) plus d.
  // 0 outside the grid; 1 with nothing marked when (x, y) blocks.
  bool MarkRecurse(int x, int y, int map, int d);

  // Distance of a tile after Solve, -1 when unreached or out of range.
  int GetDistance(int map, int x, int y) const;
  // Largest distance of the map, 0 when nothing was reached.
  int GetMaxDistance(int map) const;
  // The tile the map was flooded from.
  int GetStartX(int map) const;
  int GetStartY(int map) const;

 private:
  bool IsInside(int x, int y, int map) const;
  bool Blocks(int x, int y, int map) const;
  // Breadth-first flood from a seed whose distance is already set.
  void Flood(int map, int x, int y);
  void FindStart(int map, int* x, int* y) const;

  Dungeon* dungeon_;
  int32_t iMaxDistance[kMaxMaps];
  int16_t iDistance[kMaxMaps][kMapSide][kMapSide];
  int iPosStartX[kMaxMaps];
  int iPosStartY[kMaxMaps];
};

#endif
