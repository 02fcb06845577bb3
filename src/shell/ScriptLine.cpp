#include "shell/ScriptLine.h"

#include <algorithm>

#include "core/ZFile.h"

namespace {

// Reads one piece of a line; the count of bytes it took, 0 at the end.
uint32_t ReadPiece(ZFile* in, char* buffer, uint32_t size) {
  if (in->IsAtEnd()) return 0;
  const uint32_t start = in->GetCurrentPos();
  if (!in->ReadTextLine(buffer, size)) return 0;
  return in->GetCurrentPos() - start;
}

}  // namespace

bool ReadScriptLine(ZFile* in, char* line, uint32_t size, bool* cut) {
  if (cut != nullptr) *cut = false;
  const uint32_t taken = ReadPiece(in, line, size);
  if (taken == 0) return false;
  if (taken == size - 1 && line[taken - 1] != '\n') {
    char rest[256];
    for (bool first = true;; first = false) {
      const uint32_t n = ReadPiece(in, rest, sizeof(rest));
      if (n == 0) break;
      // Only a line end left over is no cut.
      const bool lineEnd = (n == 1 && rest[0] == '\n') || (n == 2 && rest[0] == '\r' && rest[1] == '\n');
      if (cut != nullptr && first && !lineEnd) *cut = true;
      if (rest[n - 1] == '\n') break;
    }
  }
  return true;
}

std::vector<std::string> SplitScriptWords(const char* line, bool (*isSeparator)(char), size_t maxWords,
                                          size_t maxLength) {
  std::vector<std::string> words;
  const char* p = line;
  while (*p != '\0' && words.size() < maxWords) {
    while (*p != '\0' && isSeparator(*p)) p++;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && !isSeparator(*p)) p++;
    words.emplace_back(start, std::min(static_cast<size_t>(p - start), maxLength));
  }
  return words;
}
