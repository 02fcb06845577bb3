// vornakw.exe under wine on the real Atari graphics container, beside vornak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RealData.h"
#include "wine/WineRunner.h"

namespace {

// Extracts the container with both programs in separate temporary directories, then compares exit
// status, error text and output trees, with the Linux run as the reference.
TEST(WineVornakwRealData, TheAtariGraphicsExtractToVornaksTree) {
  VORNAK_REQUIRE_REAL_DATA();
  VORNAK_REQUIRE_WINE();
  const std::string input = vtest::RealAtariGraphics();
  vtest::TempDir posixDir, windowsDir;
  // "out" is relative, so one argument list serves both runs and each writes under its own
  // directory.
  const std::vector<std::string> args = {"-m", "dm1x", "-fin", input, "-dout", "out"};
  const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 600);
  const vtest::ProgramResult windows = vtest::RunWindows(vtest::WindowsProgram("bin/vornakw.exe"), args,
                                                         windowsDir.path(), 600);
  ASSERT_EQ(windows.exitStatus, posix.exitStatus) << windows.err;
  EXPECT_EQ(vtest::WithoutCarriageReturns(windows.err), posix.err);
  // The count returned is the Linux tree's, so matching trees of 1000 files or fewer still fail.
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", windowsDir / "out"), 1000u);
}

}  // namespace
