// VRKDynamicLib.dll under wine, loaded with LoadLibraryA by our host
// (tests/dynamiclib/VRKHost.cpp built for Windows), beside vornak.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/DungeonBuilder.h"
#include "support/HostChecks.h"
#include "wine/WineRunner.h"

namespace {

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : vtest::SplitLines(vtest::WithoutCarriageReturns(text))) {
    if (l == line) return true;
  }
  return false;
}

vtest::ProgramResult Host(const std::vector<std::string>& words, const std::string& cwd) {
  std::vector<std::string> args = {vtest::WindowsProgram("bin/VRKDynamicLib.dll")};
  args.insert(args.end(), words.begin(), words.end());
  return vtest::RunWindows(vtest::WindowsProgram("bin/vrk_host.exe"), args, cwd, 300);
}

TEST(WineLibrary, CoreInformation) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  const vtest::ProgramResult run = Host({"coreinfo"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run.err, "host: null record gives false")) << run.err;
  EXPECT_TRUE(HasLine(run.err, "host: record gives true: 9 \"Shade\" 0 90 \"epsilon\" 5")) << run.err;
}

TEST(WineLibrary, PluginEntry) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  const vtest::ProgramResult run = Host({"plugin"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, ">> This is not a VRK Plugin");
  EXPECT_TRUE(HasLine(run.err, "host: plugin entry gives true")) << run.err;
}

TEST(WineLibrary, TheEntryExtractsTheDemoContainerAsVornakDoesOnWindows) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  ASSERT_NO_FATAL_FAILURE(vtest::ExtractDemoOnLinux(posixDir.path(), windowsDir.path()));
  const vtest::ProgramResult run = Host({"entry", "dm2x", "in", "demo.dat", "out", "out"}, windowsDir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run.err, "host: entry gives true, strings released")) << run.err;
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", windowsDir / "out"), 10u);
  // The library's own label, and no start line (that is main's).
  const std::string out = vtest::WithoutCarriageReturns(run.out);
  EXPECT_TRUE(std::regex_search(out, std::regex("\nOperating System : Windows [0-9]+\\.[0-9]+\\.[0-9]+ "))) << out;
  EXPECT_EQ(out.find("MinGW32"), std::string::npos) << out;
  EXPECT_EQ(out.find("Starting"), std::string::npos) << out;
}

// A thread of the host outlives the library: it extracts the demo container
// (pictures among its files) through the entry, the main thread calls
// FreeLibrary while that thread still runs, and the thread ends after: every
// round's thread is joined and the DLL is gone (GetModuleHandle finds it no
// more), and at the end its file (a copy of its own) is deleted. Ten runs of
// ten rounds, each within 30 seconds.
TEST(WineLibrary, AHostThreadThatOutlivesTheLibraryEndsAndIsJoined) {
  VORNAK_REQUIRE_WINE();
  for (int run = 0; run < 10; run++) {
    SCOPED_TRACE(run);
    vtest::TempDir posixDir, windowsDir;
    ASSERT_NO_FATAL_FAILURE(vtest::WriteDemoContainers(posixDir.path(), windowsDir.path()));
    std::filesystem::copy_file(vtest::WindowsProgram("bin/VRKDynamicLib.dll"), windowsDir / "VRKDynamicLib.dll");
    const vtest::ProgramResult outlived =
        vtest::RunWindows(vtest::WindowsProgram("bin/vrk_host.exe"),
                          {"VRKDynamicLib.dll", "outlive", "10", "dm2x", "in", "demo.dat", "out", "out"},
                          windowsDir.path(), 30);
    vtest::ExpectOutlived(outlived, 10);
    EXPECT_FALSE(vtest::FileExists(windowsDir / "VRKDynamicLib.dll"));
    EXPECT_TRUE(vtest::FileExists(windowsDir / "out/_header.csv"));
  }
}

// LoadLibraryA, the entry (the console with no loop and a start-up script)
// and FreeLibrary, three times over: no thread of the library runs on in the
// unloaded DLL.
TEST(WineLibrary, ThreeRoundsOfLoadCallAndUnloadSurvive) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", vtest::kHostOneBlockScript);
  vtest::ExpectRoundsSurvived(Host({"rounds", "3", "cnsl", "noloop", "script", "start.script"}, dir.path()), 3);
  EXPECT_EQ(vtest::ReadWholeFile(dir / "one.bin"), "");
}

// Rounds whose start-up script quick-loads a dungeon: the map element, its
// project and its dungeon go before the entry returns, and the DLL unloads.
// The window can't open in the library, so each call gives false.
TEST(WineLibrary, RoundsThatQuickLoadADungeonSurvive) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "small.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(3, true)));
  vtest::WriteWholeFile(dir / "start.script", "use vornak\nquickload dungeon small.dat dm\nend vornak\n");
  const vtest::ProgramResult run = Host({"rounds", "3", "cnsl", "noloop", "script", "start.script"}, dir.path());
  vtest::ExpectRoundsSurvived(run, 3, 3);
  const std::string err = vtest::WithoutCarriageReturns(run.err);
  EXPECT_EQ(vtest::Occurrences(err, "quickload dungeon failed"), 0u) << err;
  EXPECT_EQ(vtest::Occurrences(err, "use vornak failed"), 3u) << err;
}

// Twelve console calls with the DLL loaded the whole time: the host's
// threads, counted in a toolhelp snapshot, are as many after them as before.
TEST(WineLibrary, TwelveCallsLeaveTheHostsThreadCountAsItWas) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", vtest::kHostOneBlockScript);
  vtest::ExpectThreadCountKept(Host({"calls", "12", "cnsl", "noloop", "script", "start.script"}, dir.path()));
}

// Two threads of the host call the entry at once, forty times over: each
// result is its own call's.
TEST(WineLibrary, CallsAtOnceFromTwoThreadsGetTheirOwnResults) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "fails.script", vtest::kHostFailingScript);
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  vtest::ExpectPairsRight(Host({"pairs", "40", "fails.script", "good.script"}, dir.path()), 40);
}

// A call whose log could not be made fails alone; the next call gives its
// job's result.
TEST(WineLibrary, ACallWhoseLogFailedLeavesTheNextCallItsOwnResult) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  std::filesystem::create_directories(dir / "logfile.txt");
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run =
      Host({"args", "-m cnsl -soff -sin good.script -log", "-m cnsl -soff -sin good.script"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(vtest::CallResults(run), (std::vector<std::string>{"false", "true"})) << run.err;
}

// The log of a call is closed before the entry returns: Windows lets the
// host rename and delete it at once, and the next entry writes nothing into
// it.
TEST(WineLibrary, TheLogOfACallIsClosedWhenTheCallReturns) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run =
      Host({"logs", "-m cnsl -soff -sin good.script -log", "-m cnsl -soff -sin good.script -log"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(vtest::CallResults(run), (std::vector<std::string>{"true", "true"})) << run.err;
  vtest::ExpectLogsClosed(run, 2);
  EXPECT_FALSE(vtest::FileExists(dir / "logfile.txt"));
}

TEST(WineLibrary, ANullRecordIsRefusedWithoutAWord) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  const vtest::ProgramResult run = Host({"null"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(HasLine(run.err, "host: null entry gives false")) << run.err;
}

TEST(WineLibrary, TheConsoleWithoutTheLoopRunsItsScriptWithNoWindow) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", "use vornak\nquickload dungeon none.dat dm\nend vornak\n");
  const vtest::ProgramResult run = Host({"entry", "cnsl", "noloop", "script", "start.script"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string err = vtest::WithoutCarriageReturns(run.err);
  EXPECT_TRUE(std::regex_search(
      err, std::regex("(^|\n)ERROR:SRVGFX: Can't change video mode to [0-9]+x[0-9]+x16: SDL ERROR\n")))
      << err;
  // The script's statements failed, so the entry reports the job not done.
  EXPECT_TRUE(HasLine(err, "ERROR:Script start.script line 1: use vornak failed")) << err;
  EXPECT_TRUE(HasLine(err, "host: entry gives false, strings released")) << err;
}

}  // namespace
