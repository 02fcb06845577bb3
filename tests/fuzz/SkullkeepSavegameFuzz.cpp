// The second game's savegame size check and reader, then the report and the solver on the
// dungeon it holds.
#include <memory>

#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/SkullkeepSavegame.h"
#include "dungeon/XAnalyser.h"
#include "dungeon/XSolver.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::CheckHead(SkullkeepSavegame::kSizeCheck, data, size);
  auto file = vfuzz::FileOf(data, size);
  // It holds a large dungeon model: one for every input; a load starts it afresh.
  static auto save = std::make_unique<SkullkeepSavegame>();
  if (save->Load(file.get()) && save->GetDungeon() != nullptr) {
    XAnalyser analyser(save->GetDungeon());
    analyser.Analyse();
    XSolver solver(save->GetDungeon());
    solver.Solve();
  }
  return 0;
}
