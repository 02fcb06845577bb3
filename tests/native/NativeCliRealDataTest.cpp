// vornakw on the real Atari graphics container, beside vornak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/NativeRunner.h"
#include "support/RealData.h"

namespace {

// Both programs get the same input path and a relative output name, each in its own directory, so
// their messages can be compared as they are. The exit statuses are compared with each other, not
// with 0; the demand for a count above 100 keeps two equally empty results from passing.
TEST(NativeFilesRealData, TheAtariGraphicsExtractToTheSameTree) {
  if (vtest::RealDataDir().empty()) GTEST_SKIP() << "VORNAK_REAL_DATA is not set";
  const std::string input = vtest::RealAtariGraphics();
  vtest::TempDir posixDir, nativeDir;
  const std::vector<std::string> args = {"-m", "dm1x", "-fin", input, "-dout", "out"};
  vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 300);
  vtest::ProgramResult native = vtest::RunProgram(VORNAKW_EXE, args, nativeDir.path(), 300);
  ASSERT_EQ(posix.exitStatus, native.exitStatus);
  EXPECT_EQ(native.err, posix.err);
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", nativeDir / "out"), 100u);
}

}  // namespace
