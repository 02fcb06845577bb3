#ifndef VORNAK_TESTS_SHELL_VORNAKRUNNER_H
#define VORNAK_TESTS_SHELL_VORNAKRUNNER_H

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TextTools.h"

namespace vtest {

// One run of the built vornak (VORNAK_EXE) with what it printed.
struct VornakRun {
  ProgramResult result;
  std::string out;  // without colour
  std::vector<std::string> lines;
};

inline VornakRun Vornak(const std::vector<std::string>& args, const std::string& cwd) {
  VornakRun run;
  run.result = RunProgram(VORNAK_EXE, args, cwd);
  run.out = StripAnsi(run.result.out);
  run.lines = SplitLines(run.out);
  return run;
}

inline bool Has(const VornakRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

}  // namespace vtest

#endif
