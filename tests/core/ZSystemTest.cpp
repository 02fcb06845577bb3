#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "support/Capture.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/Terminal.h"
#endif

namespace fs = std::filesystem;

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ZSystem, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(ZSystem::Round(2.5f), 3);
  EXPECT_EQ(ZSystem::Round(-2.5f), -3);
  EXPECT_EQ(ZSystem::Round(2.49f), 2);
  EXPECT_EQ(ZSystem::Round(0.0f), 0);
}

TEST(ZSystem, TimeToStringWrapsEachField) {
  struct Case {
    uint32_t ms;
    const char* text;
  } cases[] = {
      {90061001u, "01:01.01,001"},  // 25 h 1 min 1 s 1 ms: hours modulo 24
      {0u, "00:00.00,000"},
      {3599999u, "00:59.59,999"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    ZSystem::TimeToString(c.ms, buffer);
    EXPECT_STREQ(buffer, c.text) << c.ms;
  }
}

std::atomic<bool> threadRan{false};
void* SetFlag(void* argument) {
  threadRan = true;
  *static_cast<int*>(argument) = 7;
  return nullptr;
}

TEST(ZSystem, StartThreadHandsBackAHandleThatJoinsTheThread) {
  static int value = 0;
  std::unique_ptr<ZThread> thread = ZSystem::StartThread(SetFlag, &value);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->IsJoinable());
  EXPECT_FALSE(thread->IsCurrent());
  EXPECT_TRUE(thread->Join());
  // Joined: the function has returned, and there is nothing more to join.
  EXPECT_TRUE(threadRan);
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(thread->IsJoinable());
  EXPECT_FALSE(thread->Join());
  EXPECT_EQ(ZSystem::StartThread(nullptr), nullptr);
}

// A thread that tries to join itself is refused and keeps its handle.
struct SelfJoin {
  ZThread thread;
  std::atomic<bool> current{false};
  std::atomic<int> joined{-1};
};
void* JoinSelf(void* argument) {
  SelfJoin* self = static_cast<SelfJoin*>(argument);
  self->current = self->thread.IsCurrent();
  self->joined = self->thread.Join() ? 1 : 0;
  return nullptr;
}

TEST(ZSystem, AThreadCannotJoinItselfAndTheDestructorJoinsIt) {
  SelfJoin self;
  {
    ZThread busy;
    EXPECT_FALSE(busy.Join());
  }
  ASSERT_TRUE(self.thread.Start(JoinSelf, &self));
  EXPECT_FALSE(self.thread.Start(JoinSelf, &self));
  EXPECT_TRUE(self.thread.Join());
  EXPECT_TRUE(self.current);
  EXPECT_EQ(self.joined, 0);
  // A handle that goes out of scope joins its thread first.
  static int value = 0;
  threadRan = false;
  { std::unique_ptr<ZThread> dropped = ZSystem::StartThread(SetFlag, &value); }
  EXPECT_TRUE(threadRan);
}

// A sleeper of a stop signal, with an hour to sleep.
void* SleepAnHour(void* argument) {
  static_cast<ZStopSignal*>(argument)->Sleep(3600u * 1000u);
  return nullptr;
}

// In the ZSystem suite, so that it runs before CurrentDirectoryRoundTrip:
// under wine, a process whose current directory was once past MAX_PATH does
// not end once it has started another thread.
TEST(ZSystem, AStopSignalEndsASleepUnderWayAndEveryLaterOneUntilReset) {
  ZStopSignal signal;
  EXPECT_FALSE(signal.IsStopped());
  EXPECT_FALSE(signal.Sleep(1));
  // The hour-long sleep ends with the stop: the join returns (else the test
  // would run into its time limit).
  std::unique_ptr<ZThread> sleeper = ZSystem::StartThread(SleepAnHour, &signal);
  ASSERT_NE(sleeper, nullptr);
  signal.Stop();
  EXPECT_TRUE(sleeper->Join());
  EXPECT_TRUE(signal.IsStopped());
  EXPECT_TRUE(signal.Sleep(3600u * 1000u));
  signal.Reset();
  EXPECT_FALSE(signal.IsStopped());
  EXPECT_FALSE(signal.Sleep(1));
}

TEST(ZSystem, SleepWaitsAboutAsLongAsAsked) {
  auto start = std::chrono::steady_clock::now();
  ZSystem::Sleep(100);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 100);
}

TEST(ZSystem, TimersCountFromTheirOrigin) {
  testing::internal::CaptureStdout();
  ZSystem::Init();
  ZSystem::GlobalTimerInit();
  ZSystem::Sleep(30);
  uint32_t run = ZSystem::GetExecutionTime();
  uint32_t first = ZSystem::GlobelTimerGetElapsedMillis();
  ZSystem::Sleep(5);
  uint32_t second = ZSystem::GlobelTimerGetElapsedMillis();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_GE(run, 30u);
  EXPECT_LT(run, 60000u);
  EXPECT_GE(first, 30u);
  EXPECT_GE(second, first + 5);
  EXPECT_EQ(out.find("CATCH"), std::string::npos);
}

TEST(ZSystem, DSleepAndDebugBreakReport) {
#ifdef _WIN32
  testing::internal::CaptureStdout();
  ZSystem::DSleep(10);
  EXPECT_TRUE(ZSystem::DebugBreak());
  std::string out = testing::internal::GetCapturedStdout();
  // Win32: the colours are console attributes (no bytes in the output), and
  // the tick difference is GetTickCount's.
  EXPECT_TRUE(std::regex_search(out, std::regex("^[0-9]{2}:[0-9]{2}\\.[0-9]{2},[0-9]{3}: SLEEP 10 ms / DIFF = "
                                                "[0-9]+ // TICK DIFF = [0-9]+ // DELAY = [0-9]+\n")))
      << out;
  EXPECT_NE(out.find("Breakpoint!\t"), std::string::npos) << out;
#else
  // POSIX: ANSI colour escapes on a terminal, and no tick counter.
  vtest::StdoutOnTerminal terminal;
  ZSystem::DSleep(10);
  EXPECT_TRUE(ZSystem::DebugBreak());
  const std::string out = terminal.Take();
  EXPECT_TRUE(std::regex_search(
      out, std::regex("^\x1b\\[1;33;45m[0-9]{2}:[0-9]{2}\\.[0-9]{2},[0-9]{3}: SLEEP 10 ms / DIFF = "
                      "[0-9]+ // TICK DIFF = 0 // DELAY = [0-9]+\n")))
      << out;
  EXPECT_NE(out.find("\x1b[1;31;43mBreakpoint!\t"), std::string::npos) << out;
#endif
}

TEST(ZSystem, DateIsPlausible) {
  tZDate date = ZSystem::GetDate();
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.year, 2024);
}

TEST(ZSystem, OperatingSystemNameIsSystemAndRelease) {
  // The product's label; "Windows" until one is given (null gives it back).
  for (const char* label : {"MinGW32/Win", "Windows", static_cast<const char*>(nullptr)}) {
    ZSystem::SetOperatingSystemLabel(label);
    std::string name = ZSystem::GetOperatingSystemName();
#ifdef _WIN32
    // Win32: the label, the version numbers and the service pack.
    const std::string expected = label != nullptr ? label : "Windows";
    EXPECT_TRUE(std::regex_match(name, std::regex(expected + " [0-9]+\\.[0-9]+\\.[0-9]+ .*"))) << name;
#else
    // POSIX: uname's system name and release, whatever the label.
    EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
#endif
  }
}

// The current directory is given whole, however long: past Windows' old 260
// characters and past the console's former 1024.
TEST(ZSystem, CurrentDirectoryRoundTrip) {
  vtest::TempDir dir;
  std::string deep = dir.path();
  while (deep.size() <= 1100) deep += "/a-directory-name-of-some-length";
#ifdef _WIN32
  // Win32: only a "\\?\" name is made past the old limit.
  ASSERT_TRUE(ZSystem::CreateDirectory(("\\\\?\\" + deep).c_str()));
#else
  ASSERT_TRUE(ZSystem::CreateDirectory(deep.c_str()));
#endif
  const std::string before = ZSystem::ZSys_GetCurrentDirectory();
  for (const std::string& target : {dir.path(), deep}) {
    ASSERT_TRUE(ZSystem::ZSys_SetCurrentDirectory(target.c_str())) << target;
    const std::string current = ZSystem::ZSys_GetCurrentDirectory();
    const vtest::Outcome shown = vtest::Capture([] {
      ZConsole::DisplayCurrentDir();
      return true;
    });
    EXPECT_TRUE(ZSystem::ZSys_SetCurrentDirectory(before.c_str()));
    EXPECT_TRUE(fs::equivalent(current, target)) << current;
    EXPECT_EQ(vtest::WithoutCarriageReturns(shown.out), "Current dir is " + current + "\n");
  }
  EXPECT_EQ(ZSystem::ZSys_GetCurrentDirectory(), before);
}

class ZSystemFiles : public testing::Test {
 protected:
  vtest::TempDir dir;
  vtest::ScopedChdir in{dir.path()};
};

TEST_F(ZSystemFiles, CreateDirectoryKeepsTheNameAndMakesParents) {
  EXPECT_TRUE(ZSystem::CreateDirectory("a b/c"));
  EXPECT_TRUE(fs::is_directory("a b/c"));
  EXPECT_FALSE(fs::exists("a_b"));
  EXPECT_TRUE(ZSystem::CreateDirectory("out\\data\\x"));
  EXPECT_TRUE(fs::is_directory("out/data/x"));
  EXPECT_TRUE(ZSystem::CreateDirectory("a b/c"));  // already there
}

TEST_F(ZSystemFiles, PathsAreNeverHandedToAShell) {
  EXPECT_TRUE(ZSystem::CreateDirectory("x;touch pwned"));
  EXPECT_TRUE(fs::is_directory("x;touch pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(ZSystem::CreateDirectory("$(touch pwned2)"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(ZSystemFiles, CreateDirectoryOverAFileFails) {
  vtest::WriteWholeFile("plain", "x");
  CaptureStderr();
  EXPECT_FALSE(ZSystem::CreateDirectory("plain"));
  EXPECT_FALSE(ZSystem::CreateDirectory("plain/sub"));
  EXPECT_NE(GetCapturedStderr().find("ERROR:Can't create directory plain"), std::string::npos);
}

TEST_F(ZSystemFiles, FileCommandsDoTheirWork) {
  ASSERT_TRUE(ZSystem::CreateDirectory("gone"));
  EXPECT_TRUE(ZSystem::RemoveDirectory("gone"));
  EXPECT_FALSE(fs::exists("gone"));

  vtest::WriteWholeFile("f.txt", "one");
  EXPECT_TRUE(ZSystem::RenameFile("f.txt", "g.txt"));
  EXPECT_EQ(vtest::ReadWholeFile("g.txt"), "one");
  EXPECT_FALSE(fs::exists("f.txt"));

  ASSERT_TRUE(ZSystem::CreateDirectory("into"));
  EXPECT_TRUE(ZSystem::MoveFiles("g.txt", "into"));
  EXPECT_EQ(vtest::ReadWholeFile("into/g.txt"), "one");

  vtest::WriteWholeFile("h.txt", "two");
  EXPECT_TRUE(ZSystem::MoveFiles("h.txt", "into\\g.txt"));  // replaces the target
  EXPECT_EQ(vtest::ReadWholeFile("into/g.txt"), "two");

  EXPECT_TRUE(ZSystem::DeleteFile("into/g.txt"));
  EXPECT_FALSE(fs::exists("into/g.txt"));
}

TEST_F(ZSystemFiles, FileCommandsOnMissingPathsFailWithAMessage) {
  struct Case {
    const char* name;
    bool (*run)();
  } cases[] = {
      {"RemoveDirectory", [] { return ZSystem::RemoveDirectory("nowhere"); }},
      {"DeleteFile", [] { return ZSystem::DeleteFile("nowhere"); }},
      {"RenameFile", [] { return ZSystem::RenameFile("nowhere", "else"); }},
      {"MoveFiles", [] { return ZSystem::MoveFiles("nowhere", "else"); }},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    EXPECT_FALSE(c.run()) << c.name;
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("ERROR:"), std::string::npos) << c.name;
    EXPECT_NE(err.find("nowhere"), std::string::npos) << c.name;
  }
  EXPECT_FALSE(fs::exists("else"));
}

}  // namespace
