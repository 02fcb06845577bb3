// libVRKDynamicLib.so from outside: what it exports and needs, and the host
// program vrk_host, which loads it and calls its entries in a process of its
// own (the console reader of the library reads standard input).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ContainerBuilder.h"
#include "support/DungeonBuilder.h"
#include "support/HostChecks.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "support/XServer.h"

namespace {

const std::set<std::string> kEntries = {"_Z18VRKApp_GetCoreInfoP9tCoreInfo", "VRKApp_Entry",
                                        "VRKPlugin_Entry"};

vtest::ProgramResult Tool(const std::string& name, const std::vector<std::string>& args) {
  const std::string path = vtest::FindTool(name);
  if (path.empty()) return vtest::ProgramResult{};
  return vtest::RunProgram(path, args, "", 60);
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : vtest::SplitLines(text)) {
    if (l == line) return true;
  }
  return false;
}

vtest::ProgramResult Host(const std::vector<std::string>& words, const std::string& cwd,
                          const std::vector<std::string>& env = {}) {
  std::vector<std::string> args = {VRK_LIBRARY};
  args.insert(args.end(), words.begin(), words.end());
  return vtest::RunProgram(VRK_HOST, args, cwd, 60, env);
}

TEST(DynamicLibSurface, ExportsExactlyTheThreeEntries) {
  vtest::ProgramResult nm = Tool("nm", {"-D", "--defined-only", VRK_LIBRARY});
  ASSERT_EQ(nm.exitStatus, 0) << nm.err;
  std::set<std::string> names;
  for (const std::string& line : vtest::SplitLines(nm.out)) {
    std::istringstream words(line);
    std::string address, type, name;
    if (words >> address >> type >> name) names.insert(name.substr(0, name.find('@')));
  }
  EXPECT_EQ(names, kEntries) << nm.out;
}

TEST(DynamicLibSurface, NeedsLuaAndNoSdlGlOrGlutAndBindsLazily) {
  vtest::ProgramResult elf = Tool("readelf", {"-d", VRK_LIBRARY});
  ASSERT_EQ(elf.exitStatus, 0) << elf.err;
  std::vector<std::string> needed;
  std::smatch m;
  for (const std::string& line : vtest::SplitLines(elf.out)) {
    if (std::regex_search(line, m, std::regex("\\(NEEDED\\).*\\[(.*)\\]"))) needed.push_back(m[1]);
    EXPECT_EQ(line.find("BIND_NOW"), std::string::npos) << line;
    EXPECT_EQ(line.find("FLAGS_1") != std::string::npos && line.find("NOW") != std::string::npos, false) << line;
  }
  bool lua = false;
  for (const std::string& n : needed) {
    if (n.rfind("liblua5.1", 0) == 0) lua = true;
    EXPECT_NE(n.rfind("libSDL", 0), 0u) << n;
    EXPECT_NE(n.rfind("libGL", 0), 0u) << n;
    EXPECT_NE(n.rfind("libglut", 0), 0u) << n;
  }
  EXPECT_TRUE(lua) << elf.out;
}

TEST(DynamicLibSurface, KeepsNeitherTheFontNorTheLoaderStandIns) {
  vtest::ProgramResult nm = Tool("nm", {"-C", VRK_LIBRARY});
  ASSERT_EQ(nm.exitStatus, 0) << nm.err;
  std::set<std::string> names;
  for (const std::string& line : vtest::SplitLines(nm.out)) {
    std::string name = line.size() > 19 ? line.substr(19) : line;
    names.insert(name.substr(0, name.find('(')));
  }
  EXPECT_EQ(names.count("TTF_Init"), 0u);
  EXPECT_EQ(names.count("_____LoadGFXOnce"), 0u);
  // What it keeps is what the entries reach: the start-up is there.
  EXPECT_EQ(names.count("VRKApp_ProcessArgs"), 1u);
}

TEST(DynamicLibSurface, TheDefFileAndTheVersionScriptNameTheSameThree) {
  std::ifstream def(VRK_LIBRARY_DEF), map(VRK_LIBRARY_MAP);
  ASSERT_TRUE(def && map);
  std::vector<std::pair<std::string, int>> ordinals;
  std::smatch m;
  for (std::string line; std::getline(def, line);) {
    if (std::regex_match(line, m, std::regex("\\s*(\\w+)\\s+@(\\d+)\\s*"))) {
      ordinals.emplace_back(m[1], std::stoi(m[2]));
    }
  }
  std::vector<std::pair<std::string, int>> expected = {
      {"_Z18VRKApp_GetCoreInfoP9tCoreInfo", 1}, {"VRKApp_Entry", 2}, {"VRKPlugin_Entry", 3}};
  EXPECT_EQ(ordinals, expected);
  std::set<std::string> global;
  bool inGlobal = false;
  for (std::string line; std::getline(map, line);) {
    if (line.find("global:") != std::string::npos) inGlobal = true;
    else if (line.find("local:") != std::string::npos) inGlobal = false;
    else if (inGlobal && std::regex_match(line, m, std::regex("\\s*(\\w+);\\s*"))) global.insert(m[1]);
  }
  EXPECT_EQ(global, kEntries);
}

TEST(DynamicLibHost, CoreInformation) {
  vtest::TempDir dir;
  vtest::ProgramResult run = Host({"coreinfo"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(run.err, "host: null record gives false")) << run.err;
  EXPECT_TRUE(HasLine(run.err, "host: record gives true: 9 \"Shade\" 0 90 \"epsilon\" 5")) << run.err;
}

TEST(DynamicLibHost, PluginEntry) {
  vtest::TempDir dir;
  vtest::ProgramResult run = Host({"plugin"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, ">> This is not a VRK Plugin");
  EXPECT_TRUE(HasLine(run.err, "host: plugin entry gives true")) << run.err;
}

TEST(DynamicLibHost, ExtractorModeOfTheSecondFamilyOnlyAnnouncesItself) {
  vtest::TempDir dir;
  vtest::ProgramResult run = Host({"entry", "eobx"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string out = vtest::StripAnsi(run.out);
  EXPECT_TRUE(HasLine(out, "Application Core 9 (Shade) Kernel 0.90.epsilon")) << out;
  EXPECT_TRUE(HasLine(out, "Running VRK as version 0.90.epsilon.")) << out;
  EXPECT_TRUE(HasLine(out, "VRK:>Running EOB Extractor ...")) << out;
  EXPECT_EQ(out.find("Starting"), std::string::npos) << out;
  EXPECT_EQ(out.find("Goodbye!"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(run.err, "host: entry gives true, strings released")) << run.err;
}

TEST(DynamicLibHost, ConsoleWithoutTheLoopRunsItsScriptWithNoWindow) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", "use vornak\nquickload dungeon none.dat dm\nend vornak\n");
  vtest::ProgramResult run =
      Host({"entry", "cnsl", "noloop", "script", "start.script"}, dir.path(), {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string err = vtest::StripAnsi(run.err);
  EXPECT_TRUE(std::regex_search(
      err, std::regex("(^|\n)ERROR:SRVGFX: Can't change video mode to [0-9]+x[0-9]+x16: SDL ERROR\n")))
      << err;
  EXPECT_TRUE(HasLine(err, "ERROR:SRVGFX: Can't initialize video mode :(")) << err;
  EXPECT_TRUE(HasLine(err, "ERROR:Can't open file none.dat")) << err;
  const std::string out = vtest::StripAnsi(run.out);
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out.substr(out.size() - 6), "done.\n") << out;
  // The window could not open and the dungeon was not there: the job failed.
  EXPECT_TRUE(HasLine(err, "ERROR:Script start.script line 1: use vornak failed")) << err;
  EXPECT_TRUE(HasLine(err, "host: entry gives false, strings released")) << err;
}

TEST(DynamicLibHost, ConsoleLoopAnswersVersionAndQuits) {
  vtest::TempDir dir;
  const vtest::ProgramResult run =
      vtest::RunProgramWithInput(VRK_HOST, {VRK_LIBRARY, "entry", "cnsl"}, dir.path(), "version\nquit\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string out = vtest::StripAnsi(run.out);
  EXPECT_NE(out.find("Vornak 0.90.epsilon (Build 0005) on "), std::string::npos) << out;
}

// Load, call (the console with no loop and a start-up script) and unload,
// three times over: every thread of the library has ended when the entry
// returns, and nothing of it stays behind (the host is built with the
// sanitizers, whose leak check runs at its exit and fails it).
TEST(DynamicLibHost, ThreeRoundsOfLoadCallAndUnloadSurvive) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run = Host({"rounds", "3", "cnsl", "noloop", "script", "start.script"}, dir.path());
  vtest::ExpectRoundsSurvived(run, 3);
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "one.bin"), "");
}

// A session that showed a map leaves a map element on the start-up screen,
// with its project and its dungeon, and an editor command leaves the shell a
// current dungeon: all of it goes before the entry returns, so that rounds
// of load, call and unload leave nothing of the library behind. The map is
// shown by a start-up script in every round, and by the console's "open
// map" in the first (the console reader takes the whole input there; the
// later rounds find its end, which quits). The window can't open in the
// library, so "use vornak" fails and those calls give false, but the
// dungeon is read and the element made all the same.
TEST(DynamicLibHost, RoundsThatShowADungeonLeaveNothingBehind) {
  struct tCase {
    const char* name;
    std::vector<std::string> words;
    std::string script;
    std::string input;
    const char* dungeon;  // the file quick-loaded, or null
    int windowRounds;     // the first rounds, which ask for the window
  };
  const tCase cases[] = {
      {"start-up script", {"noloop", "script", "start.script"},
       "use vornak\nquickload dungeon small.dat dm\nend vornak\n", "", "small.dat", 3},
      {"open map", {}, "", "open map dm1\nquit\n", "gamedata/dm1/pc/pcdm_master.dat", 1},
      {"editor command", {}, "", "ui CreateBlank\nquit\n", nullptr, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::TempDir dir;
    if (c.dungeon != nullptr) {
      std::filesystem::create_directories(std::filesystem::path(dir / c.dungeon).parent_path());
      vtest::WriteWholeFile(dir / c.dungeon, vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(3, true)));
    }
    if (!c.script.empty()) vtest::WriteWholeFile(dir / "start.script", c.script);
    std::vector<std::string> args = {VRK_LIBRARY, "rounds", "3", "cnsl"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    // A driver of the user's choice: the library's SDL is asked, and refuses.
    const vtest::ProgramResult run =
        vtest::RunProgramWithInput(VRK_HOST, args, dir.path(), c.input, 60, {"SDL_VIDEODRIVER=dummy"});
    vtest::ExpectRoundsSurvived(run, 3, c.windowRounds);
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    // The dungeon was read whole each time: the only failure is the window's.
    const std::string err = vtest::StripAnsi(run.err);
    EXPECT_EQ(vtest::Occurrences(err, "ERROR:SRVGFX: Can't initialize video mode :("),
              static_cast<size_t>(c.windowRounds))
        << err;
    EXPECT_EQ(err.find("Can't read dungeon"), std::string::npos) << err;
    EXPECT_EQ(err.find("quickload dungeon failed"), std::string::npos) << err;
  }
}

// Twelve console calls with the library loaded the whole time: the host has
// as many threads after them as before the first.
TEST(DynamicLibHost, TwelveCallsLeaveTheHostsThreadCountAsItWas) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "start.script", vtest::kHostOneBlockScript);
  vtest::ExpectThreadCountKept(Host({"calls", "12", "cnsl", "noloop", "script", "start.script"}, dir.path()));
}

// The loop's console reader is a thread of the library too: its "quit" ends
// it before the entry returns, and the library unloads.
TEST(DynamicLibHost, TheConsoleLoopEndsItsReaderBeforeTheEntryReturns) {
  vtest::TempDir dir;
  const vtest::ProgramResult run = vtest::RunProgramWithInput(
      VRK_HOST, {VRK_LIBRARY, "rounds", "2", "cnsl"}, dir.path(), "version\nquit\n");
  vtest::ExpectRoundsSurvived(run, 2);
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(run.out), "UI Service stopped."), 2u) << run.out;
}

// Two threads of a host call the entry at once, forty times over: one call
// waits for the other, so each result is its own call's.
TEST(DynamicLibHost, CallsAtOnceFromTwoThreadsGetTheirOwnResults) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "fails.script", vtest::kHostFailingScript);
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run = Host({"pairs", "40", "fails.script", "good.script"}, dir.path());
  vtest::ExpectPairsRight(run, 40);
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(run.err), "ERROR:Script fails.script line 1: unknown statement nosuch\n"),
            40u);
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
}

// What one call decides is its own: a log that could not be made fails its
// call alone, and the next call, with no log asked for, gives its job's
// result.
TEST(DynamicLibHost, ACallWhoseLogFailedLeavesTheNextCallItsOwnResult) {
  vtest::TempDir dir;
  std::filesystem::create_directories(dir / "logfile.txt");
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run = Host(
      {"args", "-m cnsl -soff -sin good.script -log", "-m cnsl -soff -sin good.script", "-m cnsl -soff -sin good.script"},
      dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(vtest::CallResults(run), (std::vector<std::string>{"false", "true", "true"})) << run.err;
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(run.err), "ERROR:Can't write file logfile.txt"), 1u) << run.err;
}

// A call is a job: the log it wrote is closed before the entry returns, so
// that the host finds no descriptor open on it, the next entry (here the
// plugin entry, which prints) writes nothing into it, and the host can rename
// and delete it before the next call, which makes a log of its own.
TEST(DynamicLibHost, TheLogOfACallIsClosedWhenTheCallReturns) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "good.script", vtest::kHostOneBlockScript);
  const vtest::ProgramResult run =
      Host({"logs", "-m cnsl -soff -sin good.script -log", "-m dm2x -fin missing.dat -dout out -log",
            "-m cnsl -soff -sin good.script -log"},
           dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(vtest::CallResults(run), (std::vector<std::string>{"true", "false", "true"})) << run.err;
  vtest::ExpectLogsClosed(run, 3);
  EXPECT_FALSE(vtest::FileExists(dir / "logfile.txt"));
  EXPECT_EQ(vtest::Occurrences(run.out, ">> This is not a VRK Plugin"), 3u) << run.out;
}

// The library leaves nothing to run when it is unloaded: three console calls,
// and nothing is printed while dlclose runs.
TEST(DynamicLibHost, NothingIsPrintedWhileTheLibraryUnloads) {
  vtest::TempDir dir;
  const vtest::ProgramResult run =
      vtest::RunProgramWithInput(VRK_HOST, {VRK_LIBRARY, "unload", "3", "cnsl"}, dir.path(), "version\nquit\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(vtest::Occurrences(vtest::StripAnsi(run.out), "UI Service stopped."), 3u) << run.out;
  const size_t unloading = run.out.find("host: unloading\n");
  ASSERT_NE(unloading, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(unloading), "host: unloading\nhost: unloaded\n");
}

TEST(DynamicLibHost, ANullRecordIsRefusedWithoutAWord) {
  vtest::TempDir dir;
  const vtest::ProgramResult run = Host({"null"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "host: null entry gives false\n");
}

// A thread of the host outlives the library: it extracts a container with
// pictures through the entry, the library is unloaded while the thread still
// runs, and the thread ends after that. Ten rounds, each thread joined, the
// library gone from the process each time, and its file (a copy of its own)
// deleted at the end; the sanitizers find nothing.
TEST(DynamicLibHost, AHostThreadThatOutlivesTheLibraryEndsAndIsJoined) {
  vtest::TempDir dir;
  ASSERT_EQ(vtest::RunProgram(MAKE_CONTAINER, {"demo", "demo.dat"}, dir.path(), 60).exitStatus, 0);
  std::filesystem::copy_file(VRK_LIBRARY, dir / "libVRKDynamicLib.so");
  const vtest::ProgramResult run = vtest::RunProgram(
      VRK_HOST, {dir / "libVRKDynamicLib.so", "outlive", "10", "dm2x", "in", "demo.dat", "out", "out"}, dir.path(), 60);
  vtest::ExpectOutlived(run, 10);
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_FALSE(vtest::FileExists(dir / "libVRKDynamicLib.so"));
  EXPECT_TRUE(vtest::FileExists(dir / "out/_header.csv"));
}

TEST(DynamicLibHost, ATruncatedContainerIsRefusedAndNothingIsWritten) {
  vtest::TempDir dir;
  // The layout-C container of three items (3, 0 and 5 bytes) is 20 bytes long.
  const std::string pack = vtest::BuildPack(vtest::PackLayout::C, {vtest::PackItem({0xAA, 0xBB, 0xCC}),
                                                                  vtest::PackItem(std::string()),
                                                                  vtest::PackItem({1, 2, 3, 4, 5})});
  ASSERT_EQ(pack.size(), 20u);
  vtest::WriteWholeFile(dir / "c.dat", pack.substr(0, 19));
  vtest::ProgramResult run = Host({"entry", "dm2x", "in", "c.dat", "out", "out"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(HasLine(vtest::StripAnsi(run.err),
                      "ERROR:c.dat: graphics pack size mismatch: 20 bytes expected, 19 in file."))
      << run.err;
  EXPECT_FALSE(vtest::FileExists(dir / "out"));
}

}  // namespace
