// The console reader, run as a user runs it: a program whose event loop starts
// the reader on its standard input, with a script runner that prints each
// script it is given.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

const int kTimeoutMs = 30000;

struct ConsoleRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// Starts the program, waits until its reader waits for input, then writes the
// input and closes it.
ConsoleRun RunConsole(const std::string& input) {
  ConsoleRun r;
  vtest::ProgramRun program;
  vtest::ProgramRun::Options options;
  options.extraEnv = {"SDL_VIDEODRIVER=dummy"};
  options.inputPipe = true;
  if (!program.Start(UI_PROGRAM, {"console"}, options)) return r;
  program.WaitForOutput("Ready Master.", kTimeoutMs);
  program.WriteInput(input);
  program.CloseInput();
  r.exitStatus = program.Wait(kTimeoutMs);
  r.out = program.Out();
  r.err = program.Err();
  return r;
}

// The scripts the runner printed, in order.
std::vector<std::string> Scripts(const std::string& out) {
  std::vector<std::string> scripts;
  const std::string head = "--- script of ";
  for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at)) {
    size_t length = std::stoul(out.substr(at + head.size()));
    size_t start = out.find(" bytes ---\n", at);
    if (start == std::string::npos) break;
    start += 11;
    scripts.push_back(out.substr(start, length));
    at = start + length;
  }
  return scripts;
}

void ExpectCleanEnd(const ConsoleRun& r) {
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  EXPECT_NE(vtest::StripAnsi(r.out).find("UI Service stopped.\n"), std::string::npos);
}

TEST(ConsoleReader, AnswersItsCommandsAndHandsTheRestToTheShellAsScripts) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  ConsoleRun r =
      RunConsole("version\nuser\nquit \nopen   map   dm2\nopen map\nrun script\n");
  std::string out = vtest::StripAnsi(r.out);
  std::string err = vtest::StripAnsi(r.err);
  ExpectCleanEnd(r);
  EXPECT_NE(out.find("VRK:>Vornak 0.90.epsilon (Build 0005) on "), std::string::npos) << out;
  EXPECT_NE(out.find("VRK:>You are Anonymous\n"), std::string::npos) << out;
  EXPECT_EQ(vtest::Occurrences(out, "VRK:>Ready Master."), 2u) << out;
  EXPECT_NE(err.find("ERROR:Can't open file eob_extract.script"), std::string::npos) << err;
  // "open map" without a game opens nothing and says which words there are.
  EXPECT_NE(err.find("ERROR:open map: no game is named \"\"; the words are dm1, csb, dm2, eob1, "
                     "eob2, lol\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(Scripts(r.out),
            (std::vector<std::string>{
                "use vornak\nquickload dungeon gamedata/dm2sk/pc/pcsk_skullkeep.dat sk\nend vornak\n",
                ""}));
  // The stop line is the reader's last word.
  EXPECT_GT(out.find("UI Service stopped."), out.rfind("Ready Master."));
}

TEST(ConsoleReader, OpenMapWritesTheScriptOfEachGame) {
  ConsoleRun r = RunConsole(
      "open map dm1\nopen map csb\nopen map dm2\nopen map eob1\nopen map eob2\nopen map lol\n"
      "open map dm3\nopen map DM2\nopen  map\nopen maps dm2\nOpen map dm2\n");
  ExpectCleanEnd(r);
  auto map = [](const char* quickload) {
    return std::string("use vornak\nquickload dungeon ") + quickload + "\nend vornak\n";
  };
  EXPECT_EQ(Scripts(r.out), (std::vector<std::string>{
                                map("gamedata/dm1/pc/pcdm_master.dat dm"),
                                map("gamedata/dm1/pc/pcdm_chaos.dat dm"),
                                map("gamedata/dm2sk/pc/pcsk_skullkeep.dat sk"),
                                map("gamedata/eob1/am/level1.maz eob"),
                                map("gamedata/eob2ldm/am/level1.maz eob"),
                                map("gamedata/lol1toc/pc/level1.cmz.maz lol")}));
  // The words that name no game run nothing; each gets its error line.
  const std::string err = vtest::StripAnsi(r.err);
  for (const char* word : {"dm3", "DM2", ""}) {
    EXPECT_NE(err.find(std::string("ERROR:open map: no game is named \"") + word + "\""),
              std::string::npos)
        << word << "\n" << err;
  }
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 3u) << err;
  // No "Ready Master." after a map script: only the first line has one.
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(r.out), "Ready Master."), 1u);
}

TEST(ConsoleReader, RunScriptRunsOnlyTheExactLineWithTheFixedFile) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  vtest::WriteWholeFile(dir / "eob_extract.script", "use vornak\nend vornak\n");
  vtest::WriteWholeFile(dir / "other.script", "other\n");
  ConsoleRun r = RunConsole("run script other.script\nrun  script\nrun script\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(Scripts(r.out), (std::vector<std::string>{"use vornak\nend vornak\n"}));
  EXPECT_EQ(r.err.find("Can't open file"), std::string::npos);
}

TEST(ConsoleReader, QuitAndExitEndTheReaderAtOnce) {
  for (const char* command : {"quit", "exit"}) {
    ConsoleRun r = RunConsole(std::string(command) + "\nopen map dm1\nversion\n");
    ExpectCleanEnd(r);
    EXPECT_TRUE(Scripts(r.out).empty()) << command;
    EXPECT_EQ(vtest::StripAnsi(r.out).find("Vornak 0.90"), std::string::npos) << command;
  }
}

TEST(ConsoleReader, ALastLineWithoutANewlineRunsBeforeTheEnd) {
  ConsoleRun r = RunConsole("\n\nopen map lol");
  ExpectCleanEnd(r);
  EXPECT_EQ(Scripts(r.out).size(), 1u);
  std::string out = vtest::StripAnsi(r.out);
  // Empty lines print only the next prompt.
  EXPECT_NE(out.find("VRK:>Ready Master.\nVRK:>VRK:>VRK:>"), std::string::npos) << out;
}

TEST(ConsoleReader, MalformedInputIsRefusedWholeAndNeverOverflows) {
  std::mt19937 random(11);
  std::string noise(200 * 1024, '\0');
  for (char& c : noise) {
    do {
      c = static_cast<char>(random() & 0xFF);
    } while (c == '\n');
  }
  const std::string dm2 = "use vornak\nquickload dungeon gamedata/dm2sk/pc/pcsk_skullkeep.dat sk\nend vornak\n";
  struct Case {
    const char* what;
    std::string input;
    size_t versions;  // "Vornak 0.90" lines expected
    std::vector<std::string> scripts;
    std::vector<std::string> errors;  // every error line, in order; null for the noise
  } cases[] = {
      // Neither the end of a long line nor its first 511 characters run.
      {"600-character line",
       std::string(600, 'x') + "\n" + std::string(511, 'x') + "version\nversion", 1, {},
       {"Console: the line is 600 characters long, the limit is 511: not run",
        "Console: the line is 518 characters long, the limit is 511: not run"}},
      {"511 characters run, 512 are refused",
       "open map" + std::string(500, ' ') + "dm2\nopen map" + std::string(500, ' ') + "dm2x\n", 0, {dm2},
       {"Console: the line is 512 characters long, the limit is 511: not run"}},
      {"a word of 63 characters is read, one of 64 refused",
       "open map " + std::string(63, 'd') + "\nopen map " + std::string(64, 'd') + "\nopen " +
           std::string(100, 'm') + " dm2",
       0, {},
       {"open map: no game is named \"" + std::string(63, 'd') + "\"; the words are dm1, csb, dm2, eob1, eob2, lol",
        "Console: word 3 is 64 characters long, the limit is 63: the line is not run",
        "Console: word 2 is 100 characters long, the limit is 63: the line is not run"}},
      // An escape voids its line, before and after it: nothing of it runs.
      {"lines holding ESC", "ver\x1bsion\nopen map dm1\x1b[A\n\x1bversion\nopen map\x1bOA dm2\nversion", 1, {}, {}},
      {"200 KB of random bytes", noise, 0, {}, {}},
  };
  for (const Case& c : cases) {
    ConsoleRun r = RunConsole(c.input);
    SCOPED_TRACE(c.what);
    ExpectCleanEnd(r);
    EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(r.out), "Vornak 0.90"), c.versions);
    if (c.input == noise) continue;
    EXPECT_EQ(Scripts(r.out), c.scripts);
    std::vector<std::string> errors;
    for (const std::string& line : vtest::SplitLines(vtest::StripAnsi(r.err))) errors.push_back(line.substr(6));
    EXPECT_EQ(errors, c.errors) << r.err;
  }
}

// A CR before the newline ends the line with it, as in a file saved on
// Windows; elsewhere it is a blank between words.
TEST(ConsoleReader, CrLfLineEndsAreLineEnds) {
  ConsoleRun r = RunConsole("version\r\nopen map\rdm2\r\nquit\r\nversion\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(r.out), "Vornak 0.90"), 1u);
  EXPECT_EQ(Scripts(r.out), (std::vector<std::string>{"use vornak\nquickload dungeon "
                                                      "gamedata/dm2sk/pc/pcsk_skullkeep.dat sk\nend vornak\n"}));
  EXPECT_EQ(r.err, "");
  // The last line's CR is its end too.
  r = RunConsole("version\r");
  ExpectCleanEnd(r);
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(r.out), "Vornak 0.90"), 1u);
}

// Standard input that holds a NUL byte is no text: the console ends there,
// without running the line, as after "quit".
TEST(ConsoleReader, ANulByteEndsTheConsole) {
  const std::string nul(1, '\0');
  ConsoleRun r = RunConsole("version\nopen map dm1" + nul + "x\nversion\nopen map dm2\n");
  ExpectCleanEnd(r);
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(r.out), "Vornak 0.90"), 1u);
  EXPECT_TRUE(Scripts(r.out).empty());
  EXPECT_EQ(vtest::StripAnsi(r.err), "ERROR:Console: a NUL byte on standard input, which is no text: the console ends\n");
}

TEST(ConsoleReader, ALoopStoppedWhileTheReaderWaitsLetsTheProgramEnd) {
  vtest::ProgramRun program;
  vtest::ProgramRun::Options options;
  options.extraEnv = {"SDL_VIDEODRIVER=dummy"};
  options.inputPipe = true;  // written to by nobody and never closed
  ASSERT_TRUE(program.Start(UI_PROGRAM, {"stop"}, options));
  ASSERT_TRUE(program.WaitForOutput("Ready Master.", kTimeoutMs));
  ASSERT_TRUE(program.Signal(SIGUSR1));
  // A reader that kept the program from ending fails through the timeout.
  EXPECT_EQ(program.Wait(kTimeoutMs), 0) << program.Err();
  EXPECT_EQ(program.Err(), "");
}

}  // namespace
