// vornakw as a user runs it, beside vornak.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "native/NativeRunner.h"
#include "support/TextTools.h"

namespace {

// Runs both programs with the same arguments, each in a fresh directory, and compares exit status,
// errors and output. Lines holding "Starting" or "Operating System" are left out of the comparison
// because they may rightly differ. The colour codes stay in, so a difference in them fails the
// test.
TEST(NativeStartup, PrintsWhatVornakPrintsColoursIncluded) {
  const std::vector<std::vector<std::string>> cases = {{}, {"-m", "nonesuch"}, {"-v", "0.89", "-m", "cnsl"}};
  for (const std::vector<std::string>& args : cases) {
    const std::string label = testing::PrintToString(args);
    vtest::TempDir posixDir, nativeDir;
    vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path());
    vtest::ProgramResult native = vtest::RunProgram(VORNAKW_EXE, args, nativeDir.path());
    EXPECT_EQ(native.exitStatus, posix.exitStatus) << label;
    const std::vector<std::string> differing = {"Starting", "Operating System"};
    EXPECT_EQ(vtest::WithoutLinesHolding(native.out, differing), vtest::WithoutLinesHolding(posix.out, differing))
        << label;
    // Looks for the escape sequence itself, since two outputs that both lacked colours would still
    // compare equal.
    EXPECT_NE(native.out.find("\x1b[1;33;40mApplication Core 9 (Shade)"), std::string::npos) << label;
    EXPECT_EQ(native.err, posix.err) << label;
  }
}

TEST(NativeStartup, NamesItsSystemFromTheKernelRelease) {
  vtest::TempDir dir;
  vtest::ProgramResult run = vtest::RunProgram(VORNAKW_EXE, {}, dir.path());
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  unsigned long major = 0, minor = 0, build = 0;
  // Reads only the leading numbers: a release such as 6.8.0-45-generic gives 6, 8 and 0. A part
  // that is missing keeps its 0.
  std::sscanf(system.release, "%lu.%lu.%lu", &major, &minor, &build);
  // The blank before the end belongs to the line as printed.
  const std::regex form("^Operating System : MinGW32/Win [0-9]+\\.[0-9]+\\.[0-9]+ $");
  int found = 0;
  for (const std::string& line : vtest::SplitLines(vtest::StripAnsi(run.out))) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (line.rfind("Operating System", 0) != 0) continue;
    found++;
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_EQ(line, "Operating System : MinGW32/Win " + std::to_string(major) + "." + std::to_string(minor) + "." +
                        std::to_string(build) + " ");
  }
  // Without this count the test would pass if the line were never printed, since the checks in the
  // loop would not run.
  EXPECT_EQ(found, 1) << run.out;
}

TEST(NativeFiles, TheDemoContainerExtractsToTheSameTree) {
  vtest::TempDir posixDir, nativeDir;
  vtest::ProgramResult made = vtest::RunProgram(MAKE_CONTAINER, {"demo", "demo.dat"}, posixDir.path());
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // The container is made once and copied, so both programs read the same bytes under the same
  // relative name.
  vtest::WriteWholeFile(nativeDir / "demo.dat", vtest::ReadWholeFile(posixDir / "demo.dat"));
  const std::vector<std::string> args = {"-m", "dm2x", "-fin", "demo.dat", "-dout", "out", "-x2", "-bg", "#00FF00"};
  vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 120);
  vtest::ProgramResult native = vtest::RunProgram(VORNAKW_EXE, args, nativeDir.path(), 120);
  // Both must succeed here, so a shared failure can't pass as agreement.
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
  ASSERT_EQ(native.exitStatus, 0) << native.err;
  EXPECT_EQ(native.err, posix.err);
  // Equal trees are not enough: the count must exceed 10, which rules out two empty ones.
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", nativeDir / "out"), 10u);
}

}  // namespace
