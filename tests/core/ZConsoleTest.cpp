#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "core/ZConsole.h"
#include "core/ZJobInputs.h"
#include "core/ZSystem.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// What a colour change writes to standard output: on POSIX the ANSI escape
// sequence; on Win32 nothing, since the colour is the console's text
// attribute, set only when the output is a console (tests/platform).
std::string ColourBytes(const std::string& escape) {
#ifdef _WIN32
  (void)escape;
  return "";
#else
  return escape;
#endif
}

TEST(ZConsole, ErrorGoesToStandardErrorWithPrefix) {
  CaptureStderr();
  ZConsole::Error("b\n");
  EXPECT_EQ(GetCapturedStderr(), "ERROR:b\n");
}

TEST(ZConsole, CPrintSendsTheColourAndLeavesIt) {
  CaptureStdout();
  ZConsole::CPrint(1, 3, 1, "x%d", 5);
  EXPECT_EQ(GetCapturedStdout(), ColourBytes("\x1b[1;33;41m") + "x5");
  CaptureStdout();
  ZConsole::ResetColor();
  EXPECT_EQ(GetCapturedStdout(), ColourBytes("\x1b[0;37;40m"));
}

TEST(ZConsole, ColourCodesOfAnyNumber) {
  const std::pair<std::array<int, 3>, std::string> cases[] = {
      {{0, 0, 0}, "\x1b[0;30;40m"},
      {{-1, -31, 300}, "\x1b[-1;-1;340m"},
      {{2147483647, 9, -2147483647 - 1}, "\x1b[2147483647;39;-2147483608m"}};
  for (const auto& c : cases) {
    CaptureStdout();
    ChangeConsoleColor(c.first[0], c.first[1], c.first[2]);
    EXPECT_EQ(GetCapturedStdout(), ColourBytes(c.second));
  }
}

TEST(ZConsole, ErrorOffSilencesErrorAndLogButNotPrint) {
  ZConsole::SetError(false);
  CaptureStdout();
  CaptureStderr();
  ZConsole::Error("hidden\n");
  ZConsole::Print("shown\n");
  std::string err = GetCapturedStderr();
  std::string out = GetCapturedStdout();
  ZConsole::SetError(true);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, "shown\n");
}

TEST(ZConsole, InfoFollowsItsSwitch) {
  CaptureStdout();
  ZConsole::SetInfo(true);
  ZConsole::Info("on\n");
  ZConsole::SetInfo(false);
  ZConsole::Info("off\n");
  EXPECT_EQ(GetCapturedStdout(), "on\n");

  // The base library's start-up turns informational output off.
  ZConsole::SetInfo(true);
  CaptureStdout();
  ZSystem::Init();
  ZConsole::Info("after init\n");
  EXPECT_EQ(GetCapturedStdout(), ColourBytes("\x1b[0;37;40m"));
}

TEST(ZConsole, LongTextIsPrintedWhole) {
  std::string text(5000, 'y');
  CaptureStdout();
  ZConsole::Print("%s", text.c_str());
  EXPECT_EQ(GetCapturedStdout(), text);
}

// The log file is opened once per process, so one test covers its whole life:
// nothing while mirroring is off, then everything without colour and without
// the error prefix.
TEST(ZConsole, MirrorsToLogFileOnlyWhenAsked) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  CaptureStdout();
  CaptureStderr();
  ZConsole::UseLogFile(false);
  ZConsole::Print("before\n");
  EXPECT_FALSE(vtest::FileExists("logfile.txt"));
  ZConsole::UseLogFile(true);
  ZConsole::CPrint(1, 2, 0, "green\n");
  ZConsole::Error("bad\n");
  ZConsole::Log("only in the log\n");
  ZConsole::UseLogFile(false);
  ZConsole::Print("after\n");
  std::string out = GetCapturedStdout();
  GetCapturedStderr();
  // A text file, with the platform's line ends.
  EXPECT_EQ(vtest::ReadWholeFile("logfile.txt"), vtest::NativeText("green\nbad\nonly in the log\n"));
  EXPECT_EQ(out.find("only in the log"), std::string::npos);
}

// The log is never opened over a file that the job reads: the mirror goes
// off, the refusal is said once, and the file keeps its bytes.
TEST(ZConsole, TheLogIsNotOpenedOverAnInputOfTheJob) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  vtest::WriteWholeFile("logfile.txt", "the script");
  ZJobInputs::Clear();
  ZJobInputs::Add("logfile.txt", "the -sin script");
  CaptureStdout();
  CaptureStderr();
  ZConsole::UseLogFile(true);
  ZConsole::Print("one\n");
  ZConsole::Error("two\n");
  const bool refused = ZConsole::IsLogFileRefused();
  ZConsole::UseLogFile(false);
  const bool cleared = !ZConsole::IsLogFileRefused();
  const std::string out = GetCapturedStdout();
  const std::string err = vtest::StripAnsi(GetCapturedStderr());
  ZJobInputs::Clear();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(err, "ERROR:logfile.txt is an input of this job (the -sin script): not written\nERROR:two\n");
  EXPECT_EQ(vtest::StripAnsi(out), "one\n");
  EXPECT_EQ(vtest::ReadWholeFile("logfile.txt"), "the script");
}

}  // namespace

namespace {

TEST(ZConsolePrintDone, GreenDoneOrRedFailedThenReset) {
  CaptureStdout();
  ZConsole::PrintDone(true);
  ZConsole::PrintDone(false);
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find(ColourBytes("\x1b[1;32;40m") + "done.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(ColourBytes("\x1b[1;31;40m") + "failed.\n"), std::string::npos) << out;
  const std::string reset = ColourBytes("\x1b[0;37;40m");
  EXPECT_EQ(out.rfind(reset), out.size() - reset.size()) << out;
}

}  // namespace
