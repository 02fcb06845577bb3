#ifndef VORNAK_TESTS_SUPPORT_RUNPROGRAM_H
#define VORNAK_TESTS_SUPPORT_RUNPROGRAM_H

#include <string>
#include <vector>

namespace vtest {

struct ProgramResult {
  int exitStatus = -1;  // the exit code, or -1 when the program did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs a program with its standard input on /dev/null, in the directory cwd,
// and collects what it printed. timeoutSeconds bounds the run (the program is
// killed after it).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, int timeoutSeconds = 60,
                         const std::vector<std::string>& extraEnv = {});

}  // namespace vtest

#endif
