// One input through a dungeon reader's size check and the reader, then the
// report and the solver on what it loaded. The model is large (megabytes): one serves every input, and a
// load starts it afresh.
#ifndef VORNAK_TESTS_FUZZ_DUNGEONFUZZ_H
#define VORNAK_TESTS_FUZZ_DUNGEONFUZZ_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dungeon/XAnalyser.h"
#include "dungeon/XSolver.h"
#include "fuzz/FuzzTools.h"

namespace vfuzz {

template <typename TDungeon>
int LoadReportAndSolve(const uint8_t* data, size_t size) {
  CheckHead(TDungeon::kSizeCheck, data, size);
  auto file = FileOf(data, size);
  static auto dungeon = std::make_unique<TDungeon>();
  if (dungeon->Load(file.get(), false)) {
    XAnalyser analyser(dungeon.get());
    analyser.Analyse();
    analyser.Report();
    XSolver solver(dungeon.get());
    solver.Solve();
  }
  return 0;
}

}  // namespace vfuzz

#endif
