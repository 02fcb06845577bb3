/*
 * Runs the built program as a child process and checks what a caller sees of its command line: the
 * start-up text and its colours, the mode chosen with -m, the log file and the exit status. Each
 * run of the program gets a new temporary directory to work in, so a file left by one can't change
 * the next. Most tests go through Vornak() and compare lines or text; those that need raw escape
 * codes, or setpriv in front, start the executable themselves. The last test runs nothing of the
 * program and reads its ELF headers instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "shell/VornakRunner.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "support/XServer.h"

namespace {

using vtest::Has;
using vtest::Vornak;
using vtest::VornakRun;

TEST(VornakCli, NoArgumentsPrintsTheWholeStartUp) {
  vtest::TempDir dir;
  VornakRun run = Vornak({}, dir.path());
  // No mode: nothing was done, which a calling script learns.
  EXPECT_EQ(run.result.exitStatus, 1);
  const std::vector<std::string>& l = run.lines;
  // Stops the test here on a wrong count, because the checks below index up to l[21] and would
  // read past the end of a shorter vector.
  ASSERT_EQ(l.size(), 22u) << run.out;
  // rfind with position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the line free.
  EXPECT_EQ(l[0].rfind("Starting Vornak", 0), 0u);
  EXPECT_EQ(l[1], "Application Core 9 (Shade) Kernel 0.90.epsilon");
  EXPECT_TRUE(std::regex_search(l[2], std::regex("^Build 0\\.90\\.0005 - "))) << l[2];
  EXPECT_TRUE(std::regex_match(l[3], std::regex("^Operating System : Linux .+"))) << l[3];
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[5], "Libraries check:");
  EXPECT_EQ(l[6], "FMOD\t****");
  EXPECT_EQ(l[7], "OpenAL\t****");
  EXPECT_EQ(l[8], "OpenGL\t****");
  EXPECT_EQ(l[9], "SDL\t****");
  // The last digit is open: 5.1.0 to 5.1.9 all pass, while the runtime must read exactly 5.1.
  EXPECT_TRUE(std::regex_match(l[10], std::regex("^Lua\t5\\.1\\.[0-9] - Runtime Lua 5\\.1$")))
      << l[10];
  EXPECT_EQ(l[11], "");
  EXPECT_EQ(l[12], "Features check:");
  const char* rows[][2] = {{"SYS\tScript", "supported"},
                           {"SYS\tExtractor", "supported"},
                           {"SYS\tConsole", "supported"},
                           {"SYS\tMap Editor", "not supported"},
                           {"SYS\tNetwork", "not supported"}};
  for (int i = 0; i < 5; i++) {
    char expected[128];
    // The name is padded to, and cut at, 32 characters, with its tab counted as one: "SYS\tScript"
    // has 10 and gets 22 spaces before the second tab.
    std::snprintf(expected, sizeof(expected), "%-32.32s\t%s", rows[i][0], rows[i][1]);
    // The five rows fill l[13] to l[17], so a row added to the table moves every index below and
    // the line count above.
    EXPECT_EQ(l[13 + i], expected);
  }
  EXPECT_EQ(l[18], "");
  EXPECT_EQ(l[19], "Running VRK as version 0.90.epsilon.");
  EXPECT_EQ(l[20], "VRK:>Wrong parameters. Can't run the application.");
  EXPECT_EQ(l[21], "Goodbye!");
  EXPECT_FALSE(vtest::FileExists(dir / "logfile.txt"));
}

// Checks the raw bytes of a run on a terminal. In these codes 1 is bold, 31, 32, 33 and 36 are
// red, green, yellow and cyan text, and 40 and 41 are a black and a red background.
TEST(VornakCli, ColoursOfTheStartUp) {
  vtest::TempDir dir;
  const std::string raw = vtest::RunProgramOnTerminal(VORNAK_EXE, {}, dir.path()).out;
  EXPECT_NE(raw.find("\x1b[1;33;40mApplication Core 9"), std::string::npos);
  EXPECT_NE(raw.find("\x1b[1;36;40mOperating System : \x1b[1;32;40m"), std::string::npos);
  EXPECT_NE(raw.find("\x1b[1;31;40m****"), std::string::npos);
  EXPECT_NE(raw.find("\x1b[1;32;40m5.1."), std::string::npos);
  // The code stands directly before the word, so the "supported" inside "not supported" can't
  // satisfy this check.
  EXPECT_NE(raw.find("\x1b[1;32;40msupported\n"), std::string::npos);
  EXPECT_NE(raw.find("\x1b[1;31;40mnot supported\n"), std::string::npos);
  EXPECT_NE(raw.find("\x1b[1;33;41mVRK:>Wrong parameters."), std::string::npos);
}

// Every expected text must occur and no absent one may. The version cases pin how -v is mapped:
// 0.95 runs as 0.90, 2.0 as 0.0, and 0.89 stays 0.89 but turns the listed features to "disabled".
TEST(VornakCli, ModeDispatch) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
    std::vector<std::string> absent;
    int status = 1;  // the exit status: 1 when the mode's job was not done
  } cases[] = {
      {{"-m", "nonesuch"}, {"The demanded mode is not existing.\n"}, {"Wrong parameters"}},
      {{"-m", "vrke"}, {"Vornak is unable to start VRK Editor.\n"}, {}},
      {{"-m", "eobx"}, {"VRK:>Running EOB Extractor ...\n"}, {"not existing"}, 0},
      {{"-m", "lolx"}, {"VRK:>Running EOB Extractor ...\n"}, {"not existing"}, 0},
      {{"-v", "0.89", "-m", "cnsl"},
       {"SYS\tScript                      \tdisabled\n", "SYS\tExtractor                   \tdisabled\n",
        "SYS\tConsole                     \tdisabled\n", "Running VRK as version 0.89.epsilon.\n",
        "Vornak is unable to start Console.\n"},
       {}},
      {{"-v", "2.0", "-m", "cnsl"},
       {"Running VRK as version 0.0.epsilon.\n", "Vornak is unable to start Console.\n"}, {}},
      {{"-v", "0.95", "-m", "eobx"}, {"Running VRK as version 0.90.epsilon.\n"}, {}, 0},
      {{"-m"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"not existing"}},
      // An option whose value is missing runs nothing of what came before it.
      {{"-m", "cnsl", "-soff", "-sin"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Cleaning up"}},
      {{"-m", "cnsl", "-soff", "-fin"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Cleaning up"}},
      {{"-m", "cnsl", "-soff", "-dout"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Cleaning up"}},
      {{"-soff", "-m", "cnsl", "-m"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Cleaning up"}},
      {{"-m", "eobx", "-v"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Running EOB Extractor"}},
      {{"-m", "eobx", "-bg"}, {"VRK:>Wrong parameters. Can't run the application.\n"}, {"Running EOB Extractor"}},
      {{"-m", "dm2x", "-m", "foo"}, {"The demanded mode is not existing.\n"}, {}},
  };
  for (const Case& c : cases) {
    vtest::TempDir dir;
    VornakRun run = Vornak(c.args, dir.path());
    std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(run.result.exitStatus, c.status) << label;
    for (const std::string& text : c.expected) EXPECT_TRUE(Has(run, text)) << label << "\n" << run.out;
    for (const std::string& text : c.absent) EXPECT_FALSE(Has(run, text)) << label;
    // The farewell is the last line however the run went, refused options included.
    EXPECT_EQ(run.lines.back(), "Goodbye!") << label;
  }
}

TEST(VornakCli, LogOptionMirrorsWithoutColour) {
  vtest::TempDir dir;
  VornakRun run = Vornak({"-log", "-m", "x"}, dir.path());
  // The status comes from "x", which names no mode, and not from the log.
  EXPECT_EQ(run.result.exitStatus, 1);
  std::string log = vtest::ReadWholeFile(dir / "logfile.txt");
  // The log must open with this line: "Starting Vornak", which the screen shows before it, is not
  // in the file.
  EXPECT_EQ(log.rfind("Application Core 9 (Shade) Kernel 0.90.epsilon\n", 0), 0u) << log;
  EXPECT_NE(log.find("Libraries check:"), std::string::npos);
  EXPECT_NE(log.find("The demanded mode is not existing.\n"), std::string::npos);
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

// A log that can't be made (a pipe or a directory at its name, never waited
// on; a directory the user can't write) is named once with the reason, the
// job runs without it, and the run fails.
TEST(VornakCli, ALogThatCannotBeMadeFailsTheRun) {
  // prepare is a plain function pointer, so its lambdas can capture nothing and get the directory
  // as an argument. reason is the end of the error line that the case must give.
  struct Case {
    const char* name;
    void (*prepare)(const vtest::TempDir& dir);
    bool asNobody;  // run as uid 65534 in a directory of root's
    const char* reason;
  };
  const Case cases[] = {
      {"a pipe", [](const vtest::TempDir& dir) { ASSERT_EQ(mkfifo((dir / "logfile.txt").c_str(), 0600), 0); }, false,
       "it is a pipe, not a file"},
      {"a directory", [](const vtest::TempDir& dir) { std::filesystem::create_directory(dir / "logfile.txt"); }, false,
       "it is a directory"},
      {"a directory that can't be written", [](const vtest::TempDir&) {}, true, "Permission denied"},
  };
  const char* const setpriv = "/usr/bin/setpriv";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only root can switch to another uid, and root itself would not be stopped by the directory's
    // permissions. The case is passed over with continue, so the others still count.
    if (c.asNobody && (geteuid() != 0 || !vtest::FileExists(setpriv))) {
      std::printf("skipped \"%s\": runs vornak as uid 65534 with setpriv, as root\n", c.name);
      continue;
    }
    vtest::TempDir dir;
    c.prepare(dir);
    std::vector<std::string> args = {"-m", "eobx", "-log"};
    std::string program = VORNAK_EXE;
    if (c.asNobody) {
      // setpriv takes its own options first, then the program and that program's arguments, so
      // these go before "-m". Clearing the groups keeps root's supplementary groups from granting
      // the write.
      args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", VORNAK_EXE});
      program = setpriv;
    }
    const vtest::ProgramResult r = vtest::RunProgram(program, args, dir.path(), 30);
    // The same mode without -log exits 0 in ModeDispatch, so the 1 here is due to the log alone.
    EXPECT_EQ(r.exitStatus, 1);
    // Compares the whole of the error output, so a second report of the same failure would not
    // pass.
    EXPECT_EQ(vtest::StripAnsi(r.err), std::string("ERROR:Can't write file logfile.txt: ") + c.reason + "\n");
    EXPECT_NE(vtest::StripAnsi(r.out).find("VRK:>Running EOB Extractor ...\n"), std::string::npos) << r.out;
  }
}

// SDL comes in only when the window or the audio opens: the program names no
// SDL library, so console jobs and extractions start without loading one.
TEST(VornakCli, NeedsNoSdlLibraryToStart) {
  const std::string readelf = vtest::FindTool("readelf");
  ASSERT_FALSE(readelf.empty());
  // readelf -d lists the dynamic section, where each library the executable itself asks the loader
  // for has a NEEDED entry.
  vtest::ProgramResult elf = vtest::RunProgram(readelf, {"-d", VORNAK_EXE}, "", 60);
  ASSERT_EQ(elf.exitStatus, 0) << elf.err;
  // Proves that the listing does show libraries; without it, an empty dump would pass the libSDL
  // check below.
  EXPECT_NE(elf.out.find("(NEEDED)"), std::string::npos) << elf.out;
  EXPECT_EQ(elf.out.find("libSDL"), std::string::npos) << elf.out;
}

}  // namespace
