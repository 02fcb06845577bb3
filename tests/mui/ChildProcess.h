#ifndef VORNAK_TESTS_MUI_CHILDPROCESS_H
#define VORNAK_TESTS_MUI_CHILDPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vtest {

// A program run beside the test: its standard input is a pipe that the test
// writes and closes, its output goes to files read once it has ended.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with the given variables set ("NAME=value") and
  // removed (names) on top of the test's environment.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& setEnv = {},
             const std::vector<std::string>& unsetEnv = {});
  // False when the program no longer reads.
  bool WriteInput(const std::string& bytes);
  void CloseInput();
  // The exit code; -1 when the program was killed after timeoutMs or did not
  // exit normally.
  int Wait(int timeoutMs);
  bool Running();

  std::string Out() const { return ReadWholeFile(capture_ / "stdout"); }
  std::string Err() const { return ReadWholeFile(capture_ / "stderr"); }

 private:
  TempDir capture_;
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = -1;
};

// Runs the program with the input written to its standard input, then closed.
// *exitMs, when given, gets the time from the end of the input to the exit.
struct FedResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
  long exitMs = -1;
};
FedResult RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                       const std::vector<std::string>& setEnv, int timeoutMs);

}  // namespace vtest

#endif
