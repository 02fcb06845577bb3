// The script reader, over a script in memory and over the same bytes read
// from a file in small pieces: both give the same lines, none longer than the
// length asked for and none holding a NUL byte or a line end. The first byte
// chooses the length and the piece size.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ScriptSource.h"
#include "fuzz/FuzzTools.h"
#include "shell/ScriptLine.h"

VORNAK_FUZZ_PREPARE()

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Lines(ScriptSource* source, size_t maxLength) {
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    const ScriptSource::tLine got = source->Next(&line, maxLength);
    if (got == ScriptSource::tLine::kEnd) break;
    if (line.size() > maxLength || line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
    lines.push_back(std::to_string(static_cast<int>(got)) + ":" + line);
    for (const std::string& word : SplitScriptWords(line.c_str(), IsBlank)) {
      if (word.empty() || word.size() > line.size()) std::abort();
    }
    if (got == ScriptSource::tLine::kNulByte || got == ScriptSource::tLine::kReadError) break;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t maxLength = data[0] % 64;
  const size_t piece = 1 + data[0] / 64;
  auto file = vfuzz::FileOf(data + 1, size - 1);
  ScriptSource memory(file.get());
  const std::vector<std::string> inMemory = Lines(&memory, maxLength);

  if (size > 1) {
    FILE* out = std::fopen("script", "wb");
    if (out == nullptr) std::abort();
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    ScriptSource source(piece);
    if (!source.Open("script") || Lines(&source, maxLength) != inMemory) std::abort();
  }
  return 0;
}
