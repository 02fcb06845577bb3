// vornakw.exe under wine, as a user runs it, beside vornak.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/InterruptedTree.h"
#include "wine/WineRunner.h"

namespace {

namespace fs = std::filesystem;

const std::string kVornakw = vtest::WindowsProgram("bin/vornakw.exe");

// The lines that differ between the two programs by design: the start line
// and the build date (each program's own), the operating system, and Lua
// (bound at its first call: no lua51.dll under wine).
const std::vector<std::string> kOwnLines = {"Starting", "Build ", "Operating System", "Lua\t"};

TEST(WineVornakw, StartsAndRefusesAsVornakDoes) {
  VORNAK_REQUIRE_WINE();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-m", "nonesuch"},
      {"-m", "dm2x", "-fin", "missing.dat", "-dout", "out"},
      {"-m", "dm2x", "-fin", "notes.txt", "-dout", "out"},
      {"-m", "eobx"},
  };
  for (const std::vector<std::string>& args : cases) {
    const std::string label = testing::PrintToString(args);
    vtest::TempDir posixDir, windowsDir;
    for (const vtest::TempDir* dir : {&posixDir, &windowsDir}) {
      vtest::WriteWholeFile(*dir / "notes.txt", "not a graphics container\n");
    }
    const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path());
    const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path());
    EXPECT_EQ(windows.exitStatus, posix.exitStatus) << label << windows.err;
    EXPECT_EQ(vtest::WithoutCarriageReturns(windows.err), posix.err) << label;
    EXPECT_EQ(vtest::WithoutLinesHolding(vtest::WithoutCarriageReturns(windows.out), kOwnLines),
              vtest::WithoutLinesHolding(vtest::StripAnsi(posix.out), kOwnLines))
        << label;
    // Windows programs end their console lines with "\r\n" and colour only a
    // console.
    EXPECT_NE(windows.out.find("Application Core 9 (Shade) Kernel 0.90.epsilon\r\n"), std::string::npos) << label;
    EXPECT_EQ(windows.out.find('\x1b'), std::string::npos) << label;
    EXPECT_TRUE(std::regex_search(windows.out, std::regex("\nOperating System : MinGW32/Win [0-9]+\\.[0-9]+\\.[0-9]+ ")))
        << label << windows.out;
    EXPECT_NE(windows.out.find("\nLua\t5.1.5 - No runtime found.\r\n"), std::string::npos) << label;
    EXPECT_FALSE(fs::exists(windowsDir / "out")) << label;
  }
}

TEST(WineVornakw, TheDemoContainerExtractsToVornaksTree) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  ASSERT_NO_FATAL_FAILURE(vtest::WriteDemoContainers(posixDir.path(), windowsDir.path()));
  const std::vector<std::string> args = {"-m", "dm2x", "-fin", "demo.dat", "-dout", "out", "-x2", "-bg", "#00FF00"};
  const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 120);
  const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path(), 300);
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
  ASSERT_EQ(windows.exitStatus, 0) << windows.err;
  EXPECT_EQ(vtest::WithoutCarriageReturns(windows.err), posix.err);
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", windowsDir / "out"), 10u);
  // The palette picture beside the tree.
  EXPECT_EQ(vtest::ReadWholeFile(windowsDir / "_palette.bmp"), vtest::ReadWholeFile(posixDir / "_palette.bmp"));
}

// The log is never written over the -fin file or the -sin script: the same
// refusal as vornak's, and the file keeps its bytes.
TEST(WineVornakw, TheLogIsNeverAnInputOfTheJob) {
  VORNAK_REQUIRE_WINE();
  const std::vector<std::vector<std::string>> cases = {
      {"-m", "dm2x", "-fin", "logfile.txt", "-dout", "o", "-log"},
      {"-m", "cnsl", "-soff", "-sin", "logfile.txt", "-log"},
  };
  const std::string old = "BREAKPOINT\r\nan older log\r\n";
  for (const std::vector<std::string>& args : cases) {
    const std::string label = testing::PrintToString(args);
    vtest::TempDir posixDir, windowsDir;
    for (const vtest::TempDir* dir : {&posixDir, &windowsDir}) vtest::WriteWholeFile(*dir / "logfile.txt", old);
    const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path());
    const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path());
    EXPECT_EQ(posix.exitStatus, 1) << label;
    EXPECT_EQ(windows.exitStatus, 1) << label << windows.err;
    EXPECT_NE(posix.err.find("ERROR:logfile.txt is an input of this job ("), std::string::npos) << label << posix.err;
    EXPECT_EQ(vtest::WithoutCarriageReturns(windows.err), posix.err) << label;
    EXPECT_EQ(vtest::ReadWholeFile(windowsDir / "logfile.txt"), old) << label;
    EXPECT_EQ(vtest::ReadWholeFile(posixDir / "logfile.txt"), old) << label;
    EXPECT_FALSE(fs::exists(windowsDir / "o")) << label;
  }
}

// A drive-relative output name ("Z:rel": the directory rel in the current
// directory of drive Z, wine's root) is made and written as vornak's "rel".
TEST(WineVornakw, ADriveRelativeOutputGetsVornaksTree) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  ASSERT_NO_FATAL_FAILURE(vtest::WriteDemoContainers(posixDir.path(), windowsDir.path()));
  const vtest::ProgramResult posix =
      vtest::RunProgram(VORNAK_EXE, {"-m", "dm2x", "-fin", "demo.dat", "-dout", "rel"}, posixDir.path(), 120);
  const vtest::ProgramResult windows =
      vtest::RunWindows(kVornakw, {"-m", "dm2x", "-fin", "demo.dat", "-dout", "Z:rel"}, windowsDir.path(), 300);
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
  EXPECT_EQ(windows.exitStatus, 0) << windows.err;
  EXPECT_EQ(windows.err, "");
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "rel", windowsDir / "rel"), 10u);
}

// The HTML pages of a container are text files of the platform: on Windows
// every line ends "\r\n", and the text is vornak's.
TEST(WineVornakw, TheHtmlPagesEndTheirLinesAsWindowsDoes) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  ASSERT_NO_FATAL_FAILURE(vtest::WriteDemoContainers(posixDir.path(), windowsDir.path()));
  for (const vtest::TempDir* dir : {&posixDir, &windowsDir}) {
    vtest::WriteWholeFile(*dir / "pages.script", "export gdat2 demo.dat out html\n");
  }
  const std::vector<std::string> args = {"-m", "cnsl", "-soff", "-sin", "pages.script"};
  const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 120);
  const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path(), 300);
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
  EXPECT_EQ(windows.exitStatus, 0) << windows.err;
  const std::vector<std::string> files = vtest::FilesUnder(posixDir / "out");
  EXPECT_EQ(vtest::FilesUnder(windowsDir / "out"), files);
  size_t pages = 0;
  for (const std::string& name : files) {
    const std::string a = vtest::ReadWholeFile(posixDir / "out/" + name);
    const std::string b = vtest::ReadWholeFile(windowsDir / "out/" + name);
    if (fs::path(name).extension() != ".html") {
      EXPECT_EQ(a, b) << name;
      continue;
    }
    pages++;
    EXPECT_EQ(a.find('\r'), std::string::npos) << name;
    EXPECT_EQ(vtest::WithoutCarriageReturns(b), a) << name;
    size_t lines = 0, bare = 0;
    for (size_t at = b.find('\n'); at != std::string::npos; at = b.find('\n', at + 1), lines++) {
      if (at == 0 || b[at - 1] != '\r') bare++;
    }
    EXPECT_GT(lines, 0u) << name;
    EXPECT_EQ(bare, 0u) << name << ": lines that end without \"\\r\\n\"";
    EXPECT_TRUE(!b.empty() && b.back() == '\n') << name;
  }
  // index, creatures, clink and a page for each of the demo's creatures.
  EXPECT_GE(pages, 6u);
}

// The Windows version of the system under wine ("cmd /c ver"): its
// "<major>.<minor>.<build>".
std::string WindowsVersionNumbers() {
  const vtest::ProgramResult ver = vtest::RunWindows("cmd", {"/c", "ver"}, "", 60);
  std::smatch m;
  const std::string out = ver.out;
  if (!std::regex_search(out, m, std::regex("([0-9]+\\.[0-9]+\\.[0-9]+)"))) return "(no version in: " + out + ")";
  return m[1];
}

TEST(WineVornakw, TheConsoleAnswersVersionWithTheWindowsVersionAndEnds) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  const vtest::ProgramResult run =
      vtest::RunProgramWithInput(WINE_SCRIPT, {kVornakw, "-m", "cnsl"}, dir.path(), "version\nquit\n", 120);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string out = vtest::WithoutCarriageReturns(run.out);
  EXPECT_NE(out.find("Vornak 0.90.epsilon (Build 0005) on MinGW32/Win " + WindowsVersionNumbers() + " "),
            std::string::npos)
      << out;
  // No SDL.dll: the video service has no window to start.
  EXPECT_NE(out.find("\nGFX Service can't start.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nGoodbye!\n"), std::string::npos) << out;
}

// The demo's script (demo/demo.script, run by scripts/demo) in a directory of
// its own: its parts written by our generator and the tables under vrk.
void PrepareScriptDemo(const std::string& dir) {
  for (const char* name : {"demo.script", "parts.script"}) {
    fs::copy_file(std::string(DEMO_DIR) + "/" + name, dir + "/" + name);
  }
  fs::copy(std::string(DATA_DIR) + "/vrk", dir + "/vrk", fs::copy_options::recursive);
  const vtest::ProgramResult parts = vtest::RunProgram(MAKE_CONTAINER, {"parts", "."}, dir);
  ASSERT_EQ(parts.exitStatus, 0) << parts.err;
}

TEST(WineVornakw, TheDemoScriptWritesVornaksFiles) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  PrepareScriptDemo(posixDir.path());
  PrepareScriptDemo(windowsDir.path());
  const std::vector<std::string> args = {"-m", "cnsl", "-soff", "-sin", "demo.script"};
  const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 120);
  const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path(), 300);
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
  EXPECT_EQ(windows.exitStatus, posix.exitStatus) << windows.err;
  for (const char* written : {"demo2.dat", "dm2.dat", "dm2_copy.dat"}) {
    ASSERT_TRUE(vtest::FileExists(posixDir / written)) << written;
  }
  // Everything in the two directories, the extraction out2 included.
  EXPECT_GT(vtest::ExpectSameTree(posixDir.path(), windowsDir.path()), 20u);
}

// The one writer in the Windows program: a device name such as NUL is refused
// by its kind (nothing is written into it), a file that exists is replaced
// whole with the bytes vornak writes and no temporary file stays beside it,
// and a log that can't be made fails the run.
TEST(WineVornakw, OutputsAreWholeAndNeverWrittenIntoADevice) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  for (const vtest::TempDir* dir : {&posixDir, &windowsDir}) {
    PrepareScriptDemo(dir->path());
    vtest::WriteWholeFile(*dir / "o.dat", "OLD");
    vtest::WriteWholeFile(*dir / "w.script", "convert dungeon dm1.dat NUL dm1 dm2\nconvert dungeon dm1.dat o.dat dm1 dm2\n");
  }
  const std::vector<std::string> args = {"-m", "cnsl", "-soff", "-sin", "w.script"};
  const vtest::ProgramResult posix = vtest::RunProgram(VORNAK_EXE, args, posixDir.path(), 120);
  const vtest::ProgramResult windows = vtest::RunWindows(kVornakw, args, windowsDir.path(), 300);
  EXPECT_EQ(windows.exitStatus, 1) << windows.err;
  const std::string err = vtest::WithoutCarriageReturns(windows.err);
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:Can't write file NUL: it is a device, not a file\n"), 1u) << err;
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 2u) << err;
  ASSERT_NE(vtest::ReadWholeFile(posixDir / "o.dat"), "OLD");
  EXPECT_EQ(vtest::ReadWholeFile(windowsDir / "o.dat"), vtest::ReadWholeFile(posixDir / "o.dat"));
  for (const auto& e : fs::directory_iterator(windowsDir.path())) {
    EXPECT_NE(e.path().filename().string().rfind('.', 0), 0u) << e.path();
  }

  vtest::TempDir logDir;
  fs::create_directory(logDir / "logfile.txt");
  const vtest::ProgramResult log = vtest::RunWindows(kVornakw, {"-m", "eobx", "-log"}, logDir.path());
  EXPECT_EQ(log.exitStatus, 1);
  EXPECT_EQ(vtest::WithoutCarriageReturns(log.err), "ERROR:Can't write file logfile.txt: it is a directory\n");
}

// Windows names for a tree: a "\\?\" output directory, whose only
// separator is '\', and a relative one deeper than 260 characters both take
// the whole tree, file for file as vornak writes it. A device name as the
// output directory, or as a script's output, is refused by its kind before
// anything is made: no directory, no temporary file.
TEST(WineVornakw, VerbatimAndDeepOutputsTakeTheTreeAndDevicesAreRefused) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir posixDir, windowsDir;
  ASSERT_NO_FATAL_FAILURE(vtest::ExtractDemoOnLinux(posixDir.path(), windowsDir.path()));
  std::string verbatim = "\\\\?\\Z:" + windowsDir.path() + "/o";
  for (char& c : verbatim) {
    if (c == '/') c = '\\';
  }
  std::string deep = "d";
  for (int i = 0; deep.size() <= 300; i++) deep += "/directory" + std::to_string(i);
  for (const std::string& out : {verbatim, deep}) {
    SCOPED_TRACE(out);
    const vtest::ProgramResult run =
        vtest::RunWindows(kVornakw, {"-m", "dm2x", "-fin", "demo.dat", "-dout", out}, windowsDir.path(), 300);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", windowsDir / "o"), 10u);
  EXPECT_GT(vtest::ExpectSameTree(posixDir / "out", windowsDir / deep), 10u);

  vtest::TempDir devices;
  vtest::WriteWholeFile(devices / "demo.dat", vtest::ReadWholeFile(posixDir / "demo.dat"));
  const vtest::ProgramResult con =
      vtest::RunWindows(kVornakw, {"-m", "dm2x", "-fin", "demo.dat", "-dout", "CON"}, devices.path(), 120);
  EXPECT_EQ(con.exitStatus, 1);
  const std::string conErr = vtest::WithoutCarriageReturns(con.err);
  EXPECT_EQ(conErr.rfind("ERROR:Can't write into CON\\: it is a device, not a directory\n", 0), 0u) << conErr;
  std::string script;
  for (const char* device : {"CON", "CONIN$", "CONOUT$", "AUX.dat", "com1.txt"}) {
    script += "convert dungeon dm1.dat " + std::string(device) + " dm1 dm2\n";
  }
  PrepareScriptDemo(devices.path());
  vtest::WriteWholeFile(devices / "d.script", script);
  const vtest::ProgramResult scripted =
      vtest::RunWindows(kVornakw, {"-m", "cnsl", "-soff", "-sin", "d.script"}, devices.path(), 300);
  EXPECT_EQ(scripted.exitStatus, 1);
  const std::string err = vtest::WithoutCarriageReturns(scripted.err);
  for (const char* device : {"CON", "CONIN$", "CONOUT$", "AUX.dat", "com1.txt"}) {
    EXPECT_EQ(vtest::Occurrences(err, "ERROR:Can't write file " + std::string(device) + ": it is a device, not a file\n"),
              1u)
        << device << "\n" << err;
  }
  for (const auto& e : fs::directory_iterator(devices.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name.rfind('.', 0), 0u) << name;
    EXPECT_NE(name, "CON");
  }
}

// An interrupt of vornakw while it replaces an earlier tree: SIGINT to wine's
// process, which wine hands to the program as the console's Ctrl-C event,
// once the first temporary file of the run is there. The program ends with
// STATUS_CONTROL_C_EXIT (0xC000013A, whose low byte wine exits with), and the
// tree holds no temporary file, every file its old bytes or its whole new
// ones.
TEST(WineVornakw, ACtrlCLeavesOldOrNewFilesAndNothingElse) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  ASSERT_EQ(vtest::RunProgram(MAKE_CONTAINER, {"large", "c.dat", "200"}, dir.path()).exitStatus, 0);
  const std::vector<std::string> args = {"-m", "dm2x", "-fin", "c.dat", "-dout", "out"};
  const vtest::ProgramResult clean = vtest::RunWindows(kVornakw, args, dir.path(), 300);
  ASSERT_EQ(clean.exitStatus, 0) << clean.err;
  const std::map<std::string, std::string> newFiles = vtest::MarkTreeOld(dir / "out");

  vtest::ProgramRun program;
  vtest::ProgramRun::Options options;
  options.cwd = dir.path();
  std::vector<std::string> wineArgs = {kVornakw};
  wineArgs.insert(wineArgs.end(), args.begin(), args.end());
  ASSERT_TRUE(program.Start(WINE_SCRIPT, wineArgs, options));
  ASSERT_TRUE(vtest::AwaitTemporaryName(dir / "out", &program)) << program.Err();
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(300 * 1000), 0x3A) << program.Err();
  EXPECT_LT(vtest::ExpectOldOrNewTree(dir / "out", newFiles), newFiles.size());
}

// The start-up script of a map window: the video mode is asked for.
void WriteMapScript(const std::string& dir) {
  vtest::WriteWholeFile(dir + "/start.script", "use vornak\nquickload dungeon none.dat dm\nend vornak\n");
}

TEST(WineVornakw, AnSDLDllBesideTheProgramIsBoundAndCalled) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  fs::copy_file(kVornakw, dir / "vornakw.exe");
  fs::copy_file(vtest::WindowsProgram("test-sdl/SDL.dll"), dir / "SDL.dll");
  WriteMapScript(dir.path());
  const vtest::ProgramResult run =
      vtest::RunWindows(dir / "vornakw.exe", {"-m", "cnsl", "-soff", "-sin", "start.script"}, dir.path());
  const std::string err = vtest::WithoutCarriageReturns(run.err);
  // The test SDL.dll is the shared library's do-nothing SDL: no video mode,
  // and SDL_GetError from the DLL.
  EXPECT_TRUE(std::regex_search(err, std::regex("(^|\n)ERROR:SRVGFX: Can't change video mode to [0-9]+x[0-9]+x16: "
                                                "SDL ERROR\n")))
      << err;
  EXPECT_NE(err.find("ERROR:Can't open file none.dat"), std::string::npos) << err;
}

TEST(WineVornakw, WithoutSDLDllTheErrorNamesIt) {
  VORNAK_REQUIRE_WINE();
  vtest::TempDir dir;
  WriteMapScript(dir.path());
  const vtest::ProgramResult run =
      vtest::RunWindows(kVornakw, {"-m", "cnsl", "-soff", "-sin", "start.script"}, dir.path());
  const std::string err = vtest::WithoutCarriageReturns(run.err);
  EXPECT_TRUE(std::regex_search(
      err, std::regex("(^|\n)ERROR:SRVGFX: Can't change video mode to [0-9]+x[0-9]+x16: SDL\\.dll: [^\n]+\n")))
      << err;
}

}  // namespace
