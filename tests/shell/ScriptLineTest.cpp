#include "shell/ScriptLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/MemoryFile.h"

namespace {

// Every line ReadScriptLine gives, with a buffer of `size` bytes.
std::vector<std::string> Lines(const std::string& text, uint32_t size) {
  auto file = vtest::FileOf(text);
  std::vector<std::string> lines;
  std::vector<char> line(size);
  while (ReadScriptLine(file.get(), line.data(), size)) lines.emplace_back(line.data());
  return lines;
}

TEST(ScriptLine, LinesAreCutToTheBufferAndTheirRestIsSkipped) {
  using L = std::vector<std::string>;
  const struct {
    const char* name;
    std::string text;
    L lines;
  } cases[] = {
      {"short lines", "ab\ncd\n", L{"ab\n", "cd\n"}},
      {"a last line without its end", "ab\ncd", L{"ab\n", "cd"}},
      {"a line that just fits", "abcdefg\nxy\n", L{"abcdefg", "xy\n"}},
      {"a long line", "abcdefghijklmnopqrstuvwxyz\nxy\n", L{"abcdefg", "xy\n"}},
      {"a long last line", "abcdefghijklmnop", L{"abcdefg"}},
      {"a NUL inside a long line", std::string("a\0cdefghij\nxy\n", 14), L{"a", "xy\n"}},
      {"empty lines", "\n\nx", L{"\n", "\n", "x"}},
      {"nothing", "", L{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, 8), c.lines) << c.name;
}

TEST(ScriptLine, ALongRestIsSkippedWhole) {
  const std::string text = std::string(5000, 'a') + "\nnext\n";
  EXPECT_EQ(Lines(text, 8), (std::vector<std::string>{"aaaaaaa", "next\n"}));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsComma(char c) { return c == ','; }

TEST(ScriptLine, WordsAreSplitAtRunsOfSeparatorsAndCut) {
  using W = std::vector<std::string>;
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
