// Time of one XSolver::Solve over 64 open 32 x 32 maps (the most the solver
// floods), the worst case for the flood: every tile is reached.
#include <benchmark/benchmark.h>

#include <memory>

#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/XSolver.h"

static void BM_SolveSixtyFourOpenMaps(benchmark::State& state) {
  auto dungeon = std::make_unique<SkullkeepDungeon>();
  for (int m = 0; m < XSolver::kMaxMaps; ++m) {
    dungeon->CreateNewMap(32, 32);
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) dungeon->SetTileType(m, x, y, DM_TILE_FLOOR);
    }
  }
  auto solver = std::make_unique<XSolver>(dungeon.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver->Solve());
  }
  state.SetItemsProcessed(state.iterations() * XSolver::kMaxMaps * 32 * 32);
}
BENCHMARK(BM_SolveSixtyFourOpenMaps)->Unit(benchmark::kMicrosecond);
