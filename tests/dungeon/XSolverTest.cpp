/*
 * Checks the flood-fill distances that XSolver computes over the tiles of each map, one step per
 * orthogonal move, with -1 for a tile that is not reached. The tests build a dungeon in memory,
 * alter tiles or the header's start, then call Solve and compare distances, start tiles and
 * reached counts. The last two also call the marking methods directly, without Solve, or use a
 * solver with no dungeon.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/XSolver.h"

namespace {

std::unique_ptr<SkullkeepDungeon> OpenFloors(int maps) {
  auto d = std::make_unique<SkullkeepDungeon>();
  for (int m = 0; m < maps; ++m) {
    d->CreateNewMap(32, 32);
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) d->SetTileType(m, x, y, DM_TILE_FLOOR);
    }
  }
  return d;
}

void SetStart(Dungeon& d, int map, int x, int y) {
  // x takes the low five bits, y the next five and the map starts at bit 12, so x and y must stay
  // below 32: map 1 at (5, 7) packs to 4096 + 224 + 5 = 4325.
  d.header.startPosition = static_cast<uint16_t>(map << 12 | y << 5 | x);
}

int CountReached(const XSolver& solver, int map) {
  int n = 0;
  for (int x = 0; x < 32; ++x) {
    // The comparison adds 1 for a reached tile. The scan is 32 by 32 whatever the map's size, so
    // coordinates outside a smaller map must read as negative.
    for (int y = 0; y < 32; ++y) n += solver.GetDistance(map, x, y) >= 0;
  }
  return n;
}

TEST(XSolver, OpenFloorFromTheCorner) {
  auto d = OpenFloors(1);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetDistance(0, 0, 0), 0);
  EXPECT_EQ(solver.GetDistance(0, 31, 31), 62);
  EXPECT_EQ(solver.GetDistance(0, 5, 7), 12);
  EXPECT_EQ(solver.GetMaxDistance(0), 62);
  EXPECT_EQ(CountReached(solver, 0), 1024);
}

TEST(XSolver, EnclosedStartReachesNothing) {
  auto d = OpenFloors(1);
  SetStart(*d, 0, 10, 10);
  // Only the four orthogonal neighbours become walls; the diagonals stay floor, so a count of 1
  // also rules out diagonal steps.
  const int ring[4][2] = {{10, 9}, {11, 10}, {10, 11}, {9, 10}};
  for (const auto& t : ring) d->SetTileType(0, t[0], t[1], DM_TILE_WALL);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetDistance(0, 10, 10), 0);
  EXPECT_EQ(CountReached(solver, 0), 1);
  EXPECT_EQ(solver.GetDistance(0, 0, 0), -1);
  EXPECT_EQ(solver.GetMaxDistance(0), 0);
}

TEST(XSolver, WallStartFloodsAndExternBlocks) {
  auto d = OpenFloors(1);
  SetStart(*d, 0, 0, 0);
  d->SetTileType(0, 0, 0, DM_TILE_WALL);
  // A column of EXTERN at x = 2 with one gap at y = 31.
  for (int y = 0; y < 31; ++y) d->SetTileType(0, 2, y, DM_TILE_EXTERN);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetDistance(0, 0, 0), 0);
  EXPECT_EQ(solver.GetDistance(0, 1, 0), 1);
  EXPECT_EQ(solver.GetDistance(0, 2, 5), -1);
  EXPECT_EQ(solver.GetDistance(0, 2, 31), 33);
  EXPECT_EQ(solver.GetDistance(0, 3, 0), 65);  // down to the gap and back up
  // Other walkable types let the flood through.
  d->SetTileType(0, 2, 10, DM_TILE_PIT);
  // The same solver is run again, and must replace the old 65 at (3, 0): 12 steps to the pit, 1
  // across, 10 up make 23.
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetDistance(0, 2, 10), 12);
  EXPECT_EQ(solver.GetDistance(0, 3, 0), 23);
}

TEST(XSolver, StartMapFloodsFromTheHeaderPosition) {
  auto d = OpenFloors(2);
  SetStart(*d, 1, 5, 7);
  d->SetTileType(0, 0, 0, DM_TILE_WALL);
  d->SetTileType(0, 0, 1, DM_TILE_WALL);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetDistance(1, 5, 7), 0);
  EXPECT_EQ(solver.GetStartX(1), 5);
  EXPECT_EQ(solver.GetStartY(1), 7);
  // Map 0 starts at its first walkable tile, x ascending then y.
  EXPECT_EQ(solver.GetStartX(0), 0);
  EXPECT_EQ(solver.GetStartY(0), 2);
  EXPECT_EQ(solver.GetDistance(0, 0, 2), 0);
}

TEST(XSolver, MapWithoutFloorStartsAtTheCorner) {
  auto d = std::make_unique<SkullkeepDungeon>();
  d->CreateNewMap(4, 4);
  d->CreateNewMap(4, 4);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetStartX(1), 0);
  EXPECT_EQ(solver.GetStartY(1), 0);
  EXPECT_EQ(solver.GetDistance(1, 0, 0), 0);
  EXPECT_EQ(CountReached(solver, 1), 1);
}

TEST(XSolver, OnlyTheFirstSixtyFourMapsAreSolved) {
  auto d = OpenFloors(65);
  XSolver solver(d.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetMaxDistance(63), 62);
  EXPECT_EQ(CountReached(solver, 63), 1024);
  EXPECT_EQ(solver.GetDistance(64, 0, 0), -1);
  EXPECT_EQ(solver.GetMaxDistance(64), 0);
}

TEST(XSolver, MarkCheckAndMarkRecurse) {
  auto d = OpenFloors(1);
  d->SetTileType(0, 3, 3, DM_TILE_WALL);
  XSolver solver(d.get());
  // The arguments run x, y, map, distance, whereas GetDistance takes the map first.
  EXPECT_FALSE(solver.MarkCheck(-1, 0, 0, 1));
  EXPECT_FALSE(solver.MarkCheck(0, 32, 0, 1));
  EXPECT_FALSE(solver.MarkCheck(3, 3, 0, 1));  // a wall
  EXPECT_TRUE(solver.MarkCheck(4, 4, 0, 9));
  EXPECT_EQ(solver.GetDistance(0, 4, 4), 9);
  EXPECT_TRUE(solver.MarkCheck(4, 4, 0, 12));
  EXPECT_EQ(solver.GetDistance(0, 4, 4), 9);
  EXPECT_TRUE(solver.MarkCheck(4, 4, 0, 5));
  EXPECT_EQ(solver.GetDistance(0, 4, 4), 5);

  EXPECT_FALSE(solver.MarkRecurse(32, 0, 0, 1));
  // A wall in range still gives true but stays unmarked, so the result does not tell whether
  // anything was flooded.
  EXPECT_TRUE(solver.MarkRecurse(3, 3, 0, 1));
  EXPECT_EQ(solver.GetDistance(0, 3, 3), -1);
  EXPECT_TRUE(solver.MarkRecurse(0, 0, 0, 1));
  EXPECT_EQ(solver.GetDistance(0, 0, 0), 1);
  // 1 + 62 steps. Going on from the 5 kept at (4, 4) would give 5 + 54 = 59, so the flood must
  // stop at a tile that already holds a shorter distance.
  EXPECT_EQ(solver.GetDistance(0, 31, 31), 63);
  EXPECT_EQ(solver.GetDistance(0, 4, 4), 5);  // kept: shorter than 9 from (0, 0)
}

TEST(XSolver, NoDungeon) {
  XSolver solver;
  EXPECT_FALSE(solver.Solve());
  EXPECT_FALSE(solver.MarkCheck(0, 0, 0, 1));
}

}  // namespace
