/*
 * Cuts text into words in a single forward pass.
 */
#include "shell/ScriptLine.h"

#include <algorithm>

std::vector<std::string> SplitScriptWords(const char* line, bool (*isSeparator)(char), size_t maxWords,
                                          size_t maxLength) {
  std::vector<std::string> words;
  const char* p = line;
  while (*p != '\0' && words.size() < maxWords) {
    while (*p != '\0' && isSeparator(*p)) p++;
    // Trailing separators add no empty word.
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && !isSeparator(*p)) p++;
    // p is already past the whole word, so a cut tail is dropped, not returned as another word.
    words.emplace_back(start, std::min(static_cast<size_t>(p - start), maxLength));
  }
  return words;
}
