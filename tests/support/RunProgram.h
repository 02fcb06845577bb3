#ifndef VORNAK_TESTS_SUPPORT_RUNPROGRAM_H
#define VORNAK_TESTS_SUPPORT_RUNPROGRAM_H

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace vtest {

struct ProgramResult {
  int exitStatus = -1;  // the exit code, or -1 when the program did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// A program started beside the test. Its output goes to files that can be
// read at any time; its standard input is /dev/null, or a pipe that the test
// writes and closes. It starts with SIGINT, SIGTERM and SIGHUP at their
// default action, as from a terminal, whatever the test was started to
// ignore. A program still running when the object goes is killed.
class ProgramRun {
 public:
  struct Options {
    std::string cwd;                    // empty: the test's directory
    std::vector<std::string> extraEnv;  // "NAME=value" sets, "NAME" alone removes
    bool inputPipe = false;             // standard input from WriteInput / CloseInput
    bool outputTerminal = false;        // standard output on a pseudo-terminal, as from a terminal
  };

  ProgramRun() = default;
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // program is a path; false when it could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const Options& options);
  // False when there is no input pipe or the program no longer reads.
  bool WriteInput(const std::string& bytes);
  void CloseInput();
  // Once it has ended, Out() holds all it printed.
  bool Running();
  // The exit code; -1 when the program did not exit normally or was killed
  // after timeoutMs.
  int Wait(int timeoutMs);
  // True once the standard output holds text; false when the program ended
  // without printing it or timeoutMs passed.
  bool WaitForOutput(const std::string& text, int timeoutMs);
  // Sends a signal to the program; false when it is no longer running.
  bool Signal(int signal);
  // The signal that ended the program, once it has ended by one; else 0.
  int EndingSignal() const { return endingSignal_; }

  std::string Out() const { return ReadWholeFile(capture_ / "stdout"); }
  std::string Err() const { return ReadWholeFile(capture_ / "stderr"); }

 private:
  // Ends the copy of the terminal's output, once the program has ended.
  void EndTerminal();

  TempDir capture_;
  // With outputTerminal: the terminal's master end and the thread that
  // copies what arrives there into the capture file.
  int terminal_ = -1;
  std::thread copier_;
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = -1;
  int endingSignal_ = 0;
};

// Runs a program with its standard input on /dev/null, in the directory cwd,
// and collects what it printed. timeoutSeconds bounds the run (the program is
// killed after it).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, int timeoutSeconds = 60,
                         const std::vector<std::string>& extraEnv = {});
// The same with standard output on a pseudo-terminal (out holds what the
// program wrote there, as written).
ProgramResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& cwd, int timeoutSeconds = 60,
                                   const std::vector<std::string>& extraEnv = {});
// The same with the input written to the program's standard input, which is
// then closed.
ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& cwd, const std::string& input, int timeoutSeconds = 60,
                                  const std::vector<std::string>& extraEnv = {});

}  // namespace vtest

#endif
