// The first game's dungeon reader, then the report and the solver on what it
// loaded.
#include <memory>

#include "dungeon/MasterDungeon.h"
#include "dungeon/XAnalyser.h"
#include "dungeon/XSolver.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  // The model is large (megabytes): one for every input; a load starts it afresh.
  static auto dungeon = std::make_unique<MasterDungeon>();
  if (dungeon->Load(file.get(), false)) {
    XAnalyser analyser(dungeon.get());
    analyser.Analyse();
    analyser.Report();
    XSolver solver(dungeon.get());
    solver.Solve();
  }
  return 0;
}
