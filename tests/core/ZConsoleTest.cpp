#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "platform/ZPlatform.h"
#include "core/ZSystem.h"
#ifndef _WIN32
#include "support/SmallDisk.h"
#include "support/Terminal.h"
#endif
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// What a colour change writes to standard output when it is a terminal: on
// POSIX the ANSI escape sequence; on Win32 nothing, since the colour is the
// console's text attribute (tests/platform).
std::string ColourBytes(const std::string& escape) {
#ifdef _WIN32
  (void)escape;
  return "";
#else
  return escape;
#endif
}

// What a call writes to standard output when that is a terminal (on Win32,
// where the colour is no bytes, to a file).
template <typename F>
std::string OnTerminal(F call) {
#ifdef _WIN32
  CaptureStdout();
  call();
  return GetCapturedStdout();
#else
  vtest::StdoutOnTerminal terminal;
  EXPECT_TRUE(terminal.IsOpen());
  call();
  return terminal.Take();
#endif
}

TEST(ZConsole, ErrorGoesToStandardErrorWithPrefix) {
  CaptureStderr();
  ZConsole::Error("b\n");
  EXPECT_EQ(GetCapturedStderr(), "ERROR:b\n");
}

TEST(ZConsole, CPrintSendsTheColourAndLeavesIt) {
  EXPECT_EQ(OnTerminal([] { ZConsole::CPrint(1, 3, 1, "x%d", 5); }), ColourBytes("\x1b[1;33;41m") + "x5");
  EXPECT_EQ(OnTerminal([] { ZConsole::ResetColor(); }), ColourBytes("\x1b[0;37;40m"));
}

// A call asks once whether it prints to a terminal, when it begins: the next
// call asks again, as a host may give it another standard output.
TEST(ZConsole, EachCallAsksWhetherItPrintsToATerminal) {
  CaptureStdout();
  {
    ZJob call(ZJob::tKind::kCall);
    ZConsole::CPrint(1, 3, 1, "x%d", 4);
  }
  EXPECT_EQ(GetCapturedStdout(), "x4");
  EXPECT_EQ(OnTerminal([] {
              ZJob call(ZJob::tKind::kCall);
              ZConsole::CPrint(1, 3, 1, "x%d", 5);
            }),
            ColourBytes("\x1b[1;33;41m") + "x5");
}

// A file or a pipe gets the text and no colour; so does the log, and standard
// error, where the error text goes.
TEST(ZConsole, ColourGoesOnlyToATerminal) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  ZConsole::CloseLogFile();
  ZConsole::UseLogFile(true);
  CaptureStdout();
  CaptureStderr();
  ZConsole::CPrint(1, 3, 1, "x%d", 5);
  ChangeConsoleColor(1, 2, 3);
  ZConsole::Error("e\n");
  ZConsole::PrintDone(true);
  ZConsole::ResetColor();
  const std::string out = GetCapturedStdout();
  const std::string err = GetCapturedStderr();
  ZConsole::CloseLogFile();
  EXPECT_EQ(out, "x5done.\n");
  EXPECT_EQ(err, "ERROR:e\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "logfile.txt"), vtest::NativeText("x5e\ndone.\n"));
}

TEST(ZConsole, ColourCodesOfAnyNumber) {
  const std::pair<std::array<int, 3>, std::string> cases[] = {
      {{0, 0, 0}, "\x1b[0;30;40m"},
      {{-1, -31, 300}, "\x1b[-1;-1;340m"},
      {{2147483647, 9, -2147483647 - 1}, "\x1b[2147483647;39;-2147483608m"}};
  for (const auto& c : cases) {
    EXPECT_EQ(OnTerminal([&] { ChangeConsoleColor(c.first[0], c.first[1], c.first[2]); }), ColourBytes(c.second));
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
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(ZConsole, LongTextIsPrintedWhole) {
  std::string text(5000, 'y');
  CaptureStdout();
  ZConsole::Print("%s", text.c_str());
  EXPECT_EQ(GetCapturedStdout(), text);
}

// One log covers a job's whole life: nothing while mirroring is off, then
// everything without colour and without the error prefix.
TEST(ZConsole, MirrorsToLogFileOnlyWhenAsked) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  ZConsole::CloseLogFile();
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
  // Closed before its directory goes, as the job of a call closes it.
  ZConsole::CloseLogFile();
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
  ZConsole::CloseLogFile();
  bool refused = false;
  bool cleared = false;
  {
    ZJob job;
    ZJob::AddInput("logfile.txt", "the -sin script");
    CaptureStdout();
    CaptureStderr();
    ZConsole::UseLogFile(true);
    ZConsole::Print("one\n");
    ZConsole::Error("two\n");
    refused = ZConsole::IsLogFileRefused();
    ZConsole::UseLogFile(false);
    cleared = !ZConsole::IsLogFileRefused();
  }
  const std::string out = GetCapturedStdout();
  const std::string err = vtest::StripAnsi(GetCapturedStderr());
  EXPECT_TRUE(refused);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(err, "ERROR:logfile.txt is an input of this job (the -sin script): not written\nERROR:two\n");
  EXPECT_EQ(vtest::StripAnsi(out), "one\n");
  EXPECT_EQ(vtest::ReadWholeFile("logfile.txt"), "the script");
}

// Each job has a log of its own: once the log of one job is closed, the
// next job's log is made anew where that job runs, and the first one keeps
// what it had.
TEST(ZConsole, EachJobMakesItsOwnLog) {
  vtest::TempDir first;
  vtest::TempDir second;
  CaptureStdout();
  {
    vtest::ScopedChdir in(first.path());
    ZConsole::CloseLogFile();
    ZConsole::UseLogFile(true);
    ZConsole::Print("first job\n");
    ZConsole::CloseLogFile();
  }
  {
    vtest::ScopedChdir in(second.path());
    ZConsole::UseLogFile(true);
    ZConsole::Print("second job\n");
    ZConsole::CloseLogFile();
  }
  ZConsole::Print("no job\n");
  GetCapturedStdout();
  EXPECT_EQ(vtest::ReadWholeFile(first / "logfile.txt"), vtest::NativeText("first job\n"));
  EXPECT_EQ(vtest::ReadWholeFile(second / "logfile.txt"), vtest::NativeText("second job\n"));
}

// The log grows all through the job: the job neither reads it nor writes
// over it, by any spelling of its name, and says so. Once the job's log is
// closed, the file is one like any other.
TEST(ZConsole, TheJobNeitherReadsNorWritesOverItsLog) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  ZConsole::CloseLogFile();
  ZConsole::UseLogFile(true);
  CaptureStdout();
  CaptureStderr();
  ZConsole::Print("first\n");
  ZFile quiet;
  const bool readQuietly = quiet.ReadFile("logfile.txt", false);
  const ZFile::tReadFailure why = quiet.GetReadFailure();
  ZFile told;
  const bool readSpelledOtherwise = told.ReadFile("./logfile.txt", true);
  const bool written = ZFile::WriteBytes("logfile.txt", "x", 1);
  const std::string err = vtest::StripAnsi(GetCapturedStderr());
  GetCapturedStdout();
  const std::string log = vtest::ReadWholeFile("logfile.txt");
  ZConsole::CloseLogFile();
  ZFile after;
  EXPECT_FALSE(readQuietly);
  EXPECT_EQ(why, ZFile::tReadFailure::kIsTheLog);
  EXPECT_FALSE(readSpelledOtherwise);
  EXPECT_FALSE(written);
  const std::string refusals[] = {
      "logfile.txt is the log of this job: not read\n",
      ZPlatform::ShownPath("./logfile.txt") + " is logfile.txt, the log of this job: not read\n",
      "logfile.txt is the log of this job: not written\n"};
  EXPECT_EQ(err, "ERROR:" + refusals[0] + "ERROR:" + refusals[1] + "ERROR:" + refusals[2]);
  EXPECT_EQ(log, vtest::NativeText("first\n" + refusals[0] + refusals[1] + refusals[2]));
  EXPECT_TRUE(after.ReadFile("logfile.txt", true));
}

#ifndef _WIN32
// The log is written in place, so it is never opened through a symbolic
// link (even one that leads nowhere yet) nor onto a file of more than one
// name: the file behind keeps its bytes, the refusal is said once, and the
// job is not run.
TEST(ZConsole, TheLogIsNeverOpenedThroughALinkNorOntoAFileOfOtherNames) {
  const struct {
    const char* name;
    int (*make)();
    const char* reason;
  } cases[] = {
      {"a link to a file", [] { return symlink("keep.dat", "logfile.txt"); }, "it is a symbolic link"},
      {"a link to nothing", [] { return symlink("none.dat", "logfile.txt"); }, "it is a symbolic link"},
      {"a second name of a file", [] { return link("keep.dat", "logfile.txt"); }, "it has 2 hard links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::TempDir dir;
    vtest::ScopedChdir in(dir.path());
    vtest::WriteWholeFile("keep.dat", "kept");
    ASSERT_EQ(c.make(), 0);
    ZConsole::CloseLogFile();
    ZConsole::UseLogFile(true);
    CaptureStdout();
    CaptureStderr();
    ZConsole::Print("one\n");
    ZConsole::Error("two\n");
    const bool refused = ZConsole::IsLogFileRefused();
    const bool failed = ZConsole::LogFileFailed();
    ZConsole::CloseLogFile();
    const std::string err = vtest::StripAnsi(GetCapturedStderr());
    GetCapturedStdout();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(failed);
    EXPECT_EQ(err, std::string("ERROR:Can't write file logfile.txt: ") + c.reason + "\nERROR:two\n");
    EXPECT_EQ(vtest::ReadWholeFile("keep.dat"), "kept");
    EXPECT_FALSE(vtest::FileExists("none.dat"));
  }
}

// Every write of the log is checked. The first that fails is told once with
// the system's reason; the mirror stops there while the console goes on, and
// the job has failed until the next job's log.
TEST(ZConsole, AFailedWriteOfTheLogIsToldOnceAndStopsTheMirror) {
  vtest::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  vtest::ScopedChdir in(disk.path());
  ZConsole::CloseLogFile();
  ZConsole::UseLogFile(true);
  const std::string line = std::string(99, 'x') + "\n";
  CaptureStdout();
  CaptureStderr();
  // 100 kB, more than the disk holds.
  for (int i = 0; i < 1000; i++) ZConsole::Print("%s", line.c_str());
  const bool failed = ZConsole::LogFileFailed();
  const std::string logAtFailure = vtest::ReadWholeFile("logfile.txt");
  ZConsole::Error("later\n");
  const std::string logLater = vtest::ReadWholeFile("logfile.txt");
  ZConsole::CloseLogFile();
  const bool failedAfterClose = ZConsole::LogFileFailed();
  const std::string out = GetCapturedStdout();
  const std::string err = vtest::StripAnsi(GetCapturedStderr());
  EXPECT_TRUE(failed);
  EXPECT_FALSE(failedAfterClose);
  EXPECT_EQ(err, "ERROR:Can't write file logfile.txt: No space left on device\nERROR:later\n");
  EXPECT_EQ(vtest::Occurrences(out, line), 1000u);
  EXPECT_GT(logAtFailure.size(), 0u);
  EXPECT_LT(logAtFailure.size(), 1000 * line.size());
  EXPECT_EQ(logLater, logAtFailure);
}
#endif

}  // namespace

namespace {

TEST(ZConsolePrintDone, GreenDoneOrRedFailedThenReset) {
  const std::string out = OnTerminal([] {
    ZConsole::PrintDone(true);
    ZConsole::PrintDone(false);
  });
  EXPECT_NE(out.find(ColourBytes("\x1b[1;32;40m") + "done.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(ColourBytes("\x1b[1;31;40m") + "failed.\n"), std::string::npos) << out;
  const std::string reset = ColourBytes("\x1b[0;37;40m");
  EXPECT_EQ(out.rfind(reset), out.size() - reset.size()) << out;
}

}  // namespace
