// The console's line assembly over any input, checked against a plain model:
// the input is cut at each newline up to its first NUL byte; a CR before a
// line's end goes with the end; a line is to be run only when it holds no
// escape and at most 511 characters, and then it is given whole.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ScriptSource.h"
#include "fuzz/FuzzTools.h"
#include "mui/ConsoleLine.h"
#include "support/ConsoleLines.h"

VORNAK_FUZZ_PREPARE()

namespace {

std::vector<std::string> Model(const std::string& input) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0;; i++) {
    if (i < input.size() && input[i] == '\0') {
      lines.push_back("nul");
      return lines;
    }
    if (i == input.size() || input[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find('\x1b') != std::string::npos) lines.push_back("esc");
      else if (line.size() > ScriptSource::kConsoleLineLength) lines.push_back("long:" + std::to_string(line.size()));
      else lines.push_back("run:" + line);
      if (i == input.size()) return lines;
      line.clear();
      continue;
    }
    line.push_back(input[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (vtest::ConsoleLines(input) != Model(input)) std::abort();
  return 0;
}
