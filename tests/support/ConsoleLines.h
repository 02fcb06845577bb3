#ifndef VORNAK_TESTS_SUPPORT_CONSOLELINES_H
#define VORNAK_TESTS_SUPPORT_CONSOLELINES_H

#include <string>
#include <vector>

#include "mui/ConsoleLine.h"

namespace vtest {

// Every line of the input as the console would act on it, read through
// ConsoleLine while the service runs: "run:<text>" for a line to run, "esc"
// for a line voided by an escape, "long:<length>" for one over the limit,
// and "nul" for the line at a NUL byte, which ends the reading.
inline std::vector<std::string> ConsoleLines(const std::string& input) {
  struct Bytes {
    const std::string& text;
    size_t next;
  } bytes{input, 0};
  auto next = [](void* context) {
    Bytes* b = static_cast<Bytes*>(context);
    return b->next < b->text.size() ? static_cast<int>(static_cast<unsigned char>(b->text[b->next++]))
                                    : ConsoleLine::kEndOfInput;
  };
  auto running = [] { return true; };
  std::vector<std::string> lines;
  for (;;) {
    ConsoleLine line;
    const ConsoleLine::tEnd end = line.Read(next, &bytes, running);
    if (end == ConsoleLine::tEnd::kNulByte) {
      lines.push_back("nul");
      break;
    }
    if (line.IsEscaped()) lines.push_back("esc");
    else if (line.IsTooLong()) lines.push_back("long:" + std::to_string(line.GetLength()));
    else lines.push_back("run:" + std::string(line.GetText()));
    if (end == ConsoleLine::tEnd::kEndOfInput) break;
  }
  return lines;
}

}  // namespace vtest

#endif
