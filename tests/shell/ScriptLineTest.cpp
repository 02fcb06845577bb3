/*
 * Runs SplitScriptWords over a table of lines, each with its own separator test, word limit and
 * length limit, and compares the words it returns.
 */
#include "shell/ScriptLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsComma(char c) { return c == ','; }

TEST(ScriptLine, WordsAreSplitAtRunsOfSeparatorsAndCut) {
  using W = std::vector<std::string>;
  // SIZE_MAX stands for no limit. maxLength cuts each word, not the line: with 3, "abcdef gh"
  // gives "abc" and "gh", and "def" is dropped.
  const struct {
    const char* line;
    bool (*separator)(char);
    size_t maxWords, maxLength;
    W words;
  } cases[] = {
      {"  use \t dng2  x.dat ", IsBlank, SIZE_MAX, SIZE_MAX, W{"use", "dng2", "x.dat"}},
      {"", IsBlank, SIZE_MAX, SIZE_MAX, W{}},
      {" \t ", IsBlank, SIZE_MAX, SIZE_MAX, W{}},
      {"a,,b c,d", IsComma, SIZE_MAX, SIZE_MAX, W{"a", "b c", "d"}},
      {"one two three four", IsBlank, 2, SIZE_MAX, W{"one", "two"}},
      {"abcdef gh", IsBlank, SIZE_MAX, 3, W{"abc", "gh"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitScriptWords(c.line, c.separator, c.maxWords, c.maxLength), c.words) << c.line;
  }
}

}  // namespace
