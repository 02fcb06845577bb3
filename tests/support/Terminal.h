#ifndef VORNAK_TESTS_SUPPORT_TERMINAL_H
#define VORNAK_TESTS_SUPPORT_TERMINAL_H

#include <string>

namespace vtest {

// A pseudo-terminal in raw mode (bytes pass as written, no line ends added):
// the master end, read by the test, and the slave end, a program's output.
// Both are closed on exec. False when the system has none to give.
bool OpenRawTerminal(int* master, int* slave);

// Reads from a terminal's master end until marker has arrived, waiting at
// most a minute for each piece; what came before the marker (all that came,
// without it, when the slave end closed or the wait ran out).
std::string ReadUntil(int master, const std::string& marker);

// Standard output on a pseudo-terminal while the object lives, as a program
// started from a terminal has it. What is written meanwhile must fit the
// terminal's buffer (some kilobytes) until Take reads it.
class StdoutOnTerminal {
 public:
  StdoutOnTerminal();
  ~StdoutOnTerminal();
  StdoutOnTerminal(const StdoutOnTerminal&) = delete;
  StdoutOnTerminal& operator=(const StdoutOnTerminal&) = delete;

  bool IsOpen() const { return master_ >= 0; }
  // What was written to standard output since the start or the last Take.
  std::string Take();

 private:
  int master_ = -1;
  int slave_ = -1;
  int saved_ = -1;
};

}  // namespace vtest

#endif
