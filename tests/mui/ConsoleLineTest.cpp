// The console's line assembly, fed from a string: where lines end, what they
// keep, and that no line holding an escape is ever given to be run.
#include "mui/ConsoleLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/ConsoleLines.h"

namespace {

struct Bytes {
  std::string text;
  size_t next = 0;
};

int NextByte(void* context) {
  Bytes* bytes = static_cast<Bytes*>(context);
  if (bytes->next >= bytes->text.size()) return ConsoleLine::kEndOfInput;
  return static_cast<unsigned char>(bytes->text[bytes->next++]);
}

bool Running() { return true; }

std::vector<std::string> Lines(const std::string& input) { return vtest::ConsoleLines(input); }

using L = std::vector<std::string>;

const std::string kNul(1, '\0');

TEST(ConsoleLine, LineEndsEscapesLengthsAndNulBytes) {
  const struct {
    const char* name;
    std::string input;
    L lines;
  } cases[] = {
      {"lines", "version\nopen map dm1\n", L{"run:version", "run:open map dm1", "run:"}},
      {"a last line without its newline", "version\nuser", L{"run:version", "run:user"}},
      {"CR LF, and a CR inside a line", "version\r\nopen map\rdm2\r\nuser\r", L{"run:version", "run:open map\rdm2",
                                                                               "run:user"}},
      {"an arrow key after a command", "ui CreateBlank \x1b[A\nversion\n", L{"esc", "run:version", "run:"}},
      {"the Esc key inside a line", "version \x1b ui CreateBlank\nversion\n", L{"esc", "run:version", "run:"}},
      {"a function key before a command", "\x1bOPversion\n", L{"esc", "run:"}},
      {"a sequence with parameters", "ui \x1b[1;5Cversion\nuser\n", L{"esc", "run:user", "run:"}},
      {"an escape at the end of the input", "version\x1b", L{"esc"}},
      {"an escape is not cut by a CR", "version\x1b\r\nuser\n", L{"esc", "run:user", "run:"}},
      {"511 characters and 512", std::string(511, 'x') + "\n" + std::string(512, 'x') + "\n",
       L{"run:" + std::string(511, 'x'), "long:512", "run:"}},
      {"a long line with an escape runs nothing either", std::string(600, 'x') + "\x1b\n", L{"esc", "run:"}},
      {"a NUL byte ends the input", "version\nus" + kNul + "er\nversion\n", L{"run:version", "nul"}},
      {"a NUL byte inside a sequence", "\x1b[" + kNul + "A\nversion\n", L{"nul"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(c.input), c.lines) << c.name;
  }
}

// Commands with escape sequences put anywhere into some of them, as keys
// would: of every line, only those without one are given to be run.
TEST(ConsoleLine, NoLineCutByAnEscapeIsRun) {
  const char* const commands[] = {"version", "user", "quit", "open map dm1", "ui CreateBlank", "run script", ""};
  std::mt19937 random(50);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto sequence = [&]() -> std::string {
    switch (pick(5)) {
      case 0: return "\x1b";                                                    // the Esc key
      case 1: return std::string("\x1b[") + "ABCD"[pick(4)];                    // an arrow key
      case 2: return std::string("\x1b[") + std::to_string(pick(30)) + ";" + std::to_string(pick(9)) + "~";
      case 3: return std::string("\x1bO") + "PQRS"[pick(4)];                    // F1-F4
      default: return std::string("\x1b") + static_cast<char>(' ' + pick(95));  // Alt and a key
    }
  };
  std::string input;
  L expected;
  for (int i = 0; i < 3000; i++) {
    std::string line = commands[pick(7)];
    if (pick(2) == 0) {
      const size_t at = pick(line.size() + 1);
      line = line.substr(0, at) + sequence() + (pick(3) == 0 ? std::string(commands[pick(7)]) : "") + line.substr(at);
      expected.push_back("esc");
    } else {
      expected.push_back("run:" + line);
    }
    input += line + (pick(4) == 0 ? "\r\n" : "\n");
  }
  expected.push_back("run:");
  EXPECT_EQ(Lines(input), expected);
}

int gRunningAsked = 0;
// The service stops at the second character.
bool RunningForOne() { return ++gRunningAsked < 2; }

// Gives one 'x', then the wake.
int WokenAfterOne(void* given) { return (*static_cast<int*>(given))++ == 0 ? 'x' : ConsoleLine::kWoken; }

// A character that comes once the service has stopped ends the line there;
// the wake ends it at once.
TEST(ConsoleLine, AStopOrTheWakeEndsTheLine) {
  gRunningAsked = 0;
  Bytes bytes{"version\n"};
  ConsoleLine line;
  EXPECT_EQ(line.Read(NextByte, &bytes, RunningForOne), ConsoleLine::tEnd::kStopped);
  EXPECT_STREQ(line.GetText(), "ve");
  int given = 0;
  EXPECT_EQ(line.Read(WokenAfterOne, &given, Running), ConsoleLine::tEnd::kWoken);
  EXPECT_STREQ(line.GetText(), "x");
}

}  // namespace
