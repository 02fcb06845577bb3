// The native forms of the platform operations, linked as vornakw links them,
// over the layer that stands in for Win32 here.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ZDirEntry.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "mui/ServerGFX.h"
#include "platform/ZPlatform.h"
#include "support/TempDir.h"

#include <windows.h>
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile
#undef MoveFile

namespace {

// Tests the native forms of directory search, file commands, text output, threads, time, console
// colours, system naming and the OpenGL probe by calling them and comparing exact results. The
// directory tests share a fixture that builds a small tree for each test, and most of them change
// into it so that relative names and patterns resolve there. They walk that tree either with the
// raw find calls or through ZDirEntry, which leaves out "." and "..". The thread test gets its
// result back through a shared atomic that the started function sets.
std::vector<std::string> Search(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  // The reason has to be read before FindClose, since a later call may replace the last error. It
  // tells a finished search from one that broke off.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(search);
  return names;
}

// Each test gets a newly built tree, so a test may rename, move or delete entries without
// affecting the others.
class NativeDirectory : public testing::Test {
 protected:
  void SetUp() override {
    vtest::WriteWholeFile(dir_ / "a.bmp", "BM");
    vtest::WriteWholeFile(dir_ / "noext", "x");
    ASSERT_TRUE(ZSystem::CreateDirectory((dir_ / "sub").c_str()));
  }
  vtest::TempDir dir_;
};

TEST_F(NativeDirectory, TheSearchYieldsTheDotEntriesAndMatchesWithoutCase) {
  vtest::ScopedChdir in(dir_.path());
  // The comparison includes the order of the names. "*.*" also matches "noext", which has no dot.
  EXPECT_EQ(Search("*.*"), (std::vector<std::string>{".", "..", "a.bmp", "noext", "sub"}));
  EXPECT_EQ(Search("*.BMP"), (std::vector<std::string>{"a.bmp"}));
  EXPECT_EQ(Search("?OEXT"), (std::vector<std::string>{"noext"}));
  // An empty directory still yields its two dot entries, and the backslash is accepted as a
  // separator.
  EXPECT_EQ(Search("sub\\*.*"), (std::vector<std::string>{".", ".."}));
  // Nothing matches: no handle, and the reason.
  WIN32_FIND_DATAA found;
  EXPECT_EQ(FindFirstFileA("*.wav", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing directory is reported differently from a directory in which nothing matches.
  EXPECT_EQ(FindFirstFileA("nodir\\*.*", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(NativeDirectory, TheListingDropsTheDotEntries) {
  vtest::ScopedChdir in(dir_.path());
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", {"a.bmp", "noext", "sub"}},
      {"*.BMP", {"a.bmp"}},
      {"*.wav", {}},
  };
  for (const Case& c : cases) {
    ZDirEntry entry;
    entry.SetFilters(c.filter);
    // An empty listing counts as failure: "*.wav" matches nothing, so false is expected.
    EXPECT_EQ(entry.RefreshDirEntries(), !c.names.empty()) << c.filter;
    std::vector<std::string> names;
    for (bool more = entry.GetOnFirst(); more && entry.HasMoreFiles(); more = entry.GetNext()) {
      names.emplace_back(entry.GetCurrentFilename());
    }
    EXPECT_EQ(names, c.names) << c.filter;
    // Shows that the loop stopped at the end of the list and not because GetNext gave up with
    // files left.
    EXPECT_FALSE(entry.HasMoreFiles()) << c.filter;
  }
}

TEST_F(NativeDirectory, ANamedDirectoryIsListedWithoutChangingIntoIt) {
  ZDirEntry entry;
  // The test never changes directory, so the names can only come from the directory set here.
  entry.SetDirectory(dir_.path().c_str());
  entry.SetFilters("*.*");
  ASSERT_TRUE(entry.RefreshDirEntries());
  std::vector<std::string> names;
  for (bool more = entry.GetOnFirst(); more && entry.HasMoreFiles(); more = entry.GetNext()) {
    names.emplace_back(entry.GetCurrentFilename());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "noext", "sub"}));
}

TEST_F(NativeDirectory, CurrentDirectoryAndFileCommands) {
  vtest::ScopedChdir in(dir_.path());
  ASSERT_TRUE(ZSystem::ZSys_SetCurrentDirectory("sub"));
  EXPECT_EQ(std::string(ZSystem::ZSys_GetCurrentDirectory()), dir_ / "sub");
  ASSERT_TRUE(ZSystem::ZSys_SetCurrentDirectory(".."));
  EXPECT_TRUE(ZSystem::RenameFile("noext", "renamed"));
  // The target exists, so the rename must be refused. "renamed" has to survive for the move that
  // follows.
  EXPECT_FALSE(ZSystem::RenameFile("renamed", "a.bmp"));
  // The second argument is a directory, and the file keeps its name inside it.
  EXPECT_TRUE(ZSystem::MoveFiles("renamed", "sub"));
  EXPECT_TRUE(vtest::FileExists(dir_ / "sub/renamed"));
  EXPECT_TRUE(ZSystem::DeleteFile("sub\\renamed"));
  EXPECT_TRUE(ZSystem::RemoveDirectory("sub"));
  EXPECT_FALSE(vtest::FileExists(dir_ / "sub"));
}

TEST(NativeText, WriteStringEndsLinesWithCarriageReturnAndLineFeed) {
  ZFile f;
  EXPECT_TRUE(f.WriteString("a\nb"));
  // Three characters become four bytes, because "\n" is stored as "\r\n".
  EXPECT_EQ(f.GetCurrentPos(), 4u);
  EXPECT_TRUE(f.WriteRawString("a\nb"));
  // The raw form adds its three bytes unchanged: 4 + 3 = 7.
  EXPECT_EQ(f.GetCurrentPos(), 7u);
  EXPECT_TRUE(f.WriteString("%d\n\n", 5));
  f.EndWrite();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.GetData()), f.GetLength()), "a\r\nba\nb5\r\n\r\n");
}

// Atomic because the started thread writes it while the test polls it.
std::atomic<int> gSeen{0};

void* Note(void* argument) {
  gSeen = *static_cast<int*>(argument);
  return nullptr;
}

TEST(NativeThreads, StartThreadRunsTheFunctionWithItsArgument) {
  // Static because the thread is not joined and could still read the argument after the test has
  // returned.
  static int argument = 42;
  auto start = std::chrono::steady_clock::now();
  ASSERT_NE(ZSystem::StartThread(Note, &argument), nullptr);
  while (gSeen != 42 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(gSeen, 42);
}

TEST(NativeTime, SleepAndTheTickCounter) {
  const unsigned long before = GetTickCount();
  const unsigned int t0 = ZSystem::GetExecutionTime();
  ZSystem::Sleep(100);
  const unsigned int t1 = ZSystem::GetExecutionTime();
  const unsigned long after = GetTickCount();
  // The lower bound leaves 5 ms for coarse clock steps; the upper one would catch a wrong time
  // unit.
  EXPECT_GE(after - before, 95u);
  EXPECT_LT(after - before, 1000u);
  EXPECT_GE(t1 - t0, 95u);
}

std::string Escape(const char* text) { return std::string(1, '\x1b') + text; }

// The low four bits of the attribute are the foreground and the next four the background. Win32
// counts blue as 1 and red as 4, the reverse of ANSI, so 14 on 4 is bright yellow on red:
// "1;33;41". A bright background loses its intensity: 11 becomes 3, cyan, giving 46.
TEST(NativeConsole, AttributesBecomeEscapes) {
  struct Case {
    int attribute, foreground, background;
    std::string escape;
  } cases[] = {
      {1, 14, 4, Escape("[1;33;41m")},
      {1, 11, 0, Escape("[1;36;40m")},
      {1, 1, 11, Escape("[0;34;46m")},
      {0, 7, 0, Escape("[0;37;40m")},
      {1, 12, 14, Escape("[1;31;43m")},
      {1, 7, 1, Escape("[0;37;44m")},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<WORD>(c.foreground | c.background << 4));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.escape) << c.foreground << "," << c.background;
  }
}

// The colours of the system, as callers give them, reach the console as its
// own attributes.
TEST(NativeConsole, TheSystemColoursHaveTheirConsoleAttributes) {
  // Usually red and blue swap places and a = 1 adds 8 to the foreground: 3 on 1 becomes 6 + 8 = 14
  // on 4. The rows {1, 4, 6}, {1, 1, 3} and {1, 7, 4} depart from this, so a plain bit swap would
  // not pass.
  struct Case {
    int a, f, b;           // as the callers give it
    int consoleFg, consoleBg;
  } cases[] = {
      {0, 7, 0, 7, 0},   {1, 3, 1, 14, 4}, {1, 7, 0, 15, 0},  {1, 2, 0, 10, 0}, {1, 1, 0, 12, 0},
      {1, 3, 0, 14, 0},  {1, 6, 0, 11, 0}, {1, 5, 0, 13, 0},  {1, 4, 6, 1, 11}, {1, 3, 2, 14, 2},
      {1, 3, 5, 14, 5},  {1, 1, 3, 12, 14}, {1, 7, 4, 7, 1},  {1, 7, 2, 15, 2}, {1, 4, 0, 9, 0},
      {1, 5, 4, 13, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZPlatform::ConsoleAttributeOf(c.a, c.f, c.b), c.consoleFg | c.consoleBg << 4)
        << c.a << "," << c.f << "," << c.b;
  }
}

TEST(NativeConsole, TheOperatingSystemIsNamedFromTheKernelRelease) {
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  unsigned long major = 0, minor = 0, build = 0;
  // Parsing stops at the first part that does not fit, and numbers not reached stay 0.
  std::sscanf(system.release, "%lu.%lu.%lu", &major, &minor, &build);
  char expected[64];
  std::snprintf(expected, sizeof(expected), "MinGW32/Win %lu.%lu.%lu ", major, minor, build);
  EXPECT_EQ(std::string(ZSystem::GetOperatingSystemName()), expected);
}

TEST(NativeOpenGL, WithNoDisplayTheProbeGivesZeroAndLeavesTheText) {
  unsetenv("DISPLAY");
  // The marker text shows that a failed probe writes nothing into the caller's buffer.
  char text[ZPlatform::kOpenGLTextSize] = "untouched";
  EXPECT_EQ(ServerGFX::GetLibVersion_OpenGL(text), 0.0f);
  EXPECT_STREQ(text, "untouched");
  // The process goes on.
  EXPECT_EQ(ServerGFX::GetLibVersion_OpenGL(text), 0.0f);
}

}  // namespace
