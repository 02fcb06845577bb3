#ifndef VORNAK_TESTS_WINE_WINERUNNER_H
#define VORNAK_TESTS_WINE_WINERUNNER_H

// The Windows programs of build/windows run under wine (scripts/wine) beside
// the Linux programs, and what their runs leave behind. Windows programs end
// the lines of their text output with "\r\n" and colour nothing when the
// output is not a console; the comparisons below read them so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "support/XServer.h"

namespace vtest {

// A program of the Windows build, by its path inside build/windows.
inline std::string WindowsProgram(const std::string& name) { return std::string(WINDOWS_BUILD) + "/" + name; }

// Why the wine checks can't run here, or "" when they can.
inline std::string WineMissing() {
  if (FindTool("wine").empty()) return "wine is not installed (scripts/setup installs it)";
  for (const char* name : {"bin/vornakw.exe", "bin/VRKDynamicLib.dll", "bin/vrk_host.exe", "test-sdl/SDL.dll"}) {
    if (!FileExists(WindowsProgram(name))) {
      return std::string("no ") + WINDOWS_BUILD + "/" + name + " (scripts/windows builds it)";
    }
  }
  return "";
}

#define VORNAK_REQUIRE_WINE()                                             \
  do {                                                                    \
    const std::string missing = vtest::WineMissing();                     \
    if (!missing.empty()) GTEST_SKIP() << "skipped: " << missing;         \
  } while (0)

// Runs a Windows program under wine in the directory cwd.
inline ProgramResult RunWindows(const std::string& program, const std::vector<std::string>& args,
                                const std::string& cwd, int timeoutSeconds = 120) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(WINE_SCRIPT, all, cwd, timeoutSeconds);
}

// The demo's container (our generator's "demo.dat") in each directory, for
// the Linux and the Windows program to extract side by side.
inline void WriteDemoContainers(const std::string& posixDir, const std::string& windowsDir) {
  const ProgramResult made = RunProgram(MAKE_CONTAINER, {"demo", "demo.dat"}, posixDir);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  WriteWholeFile(windowsDir + "/demo.dat", ReadWholeFile(posixDir + "/demo.dat"));
}

// The demo's containers, and vornak's extraction of the one of posixDir
// into posixDir/out, for the Windows program's tree to be set beside it.
inline void ExtractDemoOnLinux(const std::string& posixDir, const std::string& windowsDir) {
  ASSERT_NO_FATAL_FAILURE(WriteDemoContainers(posixDir, windowsDir));
  const ProgramResult posix = RunProgram(VORNAK_EXE, {"-m", "dm2x", "-fin", "demo.dat", "-dout", "out"}, posixDir, 120);
  ASSERT_EQ(posix.exitStatus, 0) << posix.err;
}

// Every line of the text that holds none of the words.
inline std::string WithoutLinesHolding(const std::string& text, const std::vector<std::string>& words) {
  std::string kept;
  for (const std::string& line : SplitLines(text)) {
    bool drop = false;
    for (const std::string& w : words) drop = drop || line.find(w) != std::string::npos;
    if (!drop) kept += line + "\n";
  }
  return kept;
}

// The names of the regular files under a directory, relative to it, sorted.
inline std::vector<std::string> FilesUnder(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The tree the Windows program wrote equals the Linux one: the same files;
// text files (.csv, .map, .txt, and the entry tables .ent1, which are
// semicolon tables too) equal once "\r\n" is read as "\n", every other file
// byte for byte; and every line of each _header.csv ends "\r\n". Returns the
// number of files compared.
inline size_t ExpectSameTree(const std::string& posix, const std::string& windows) {
  namespace fs = std::filesystem;
  const std::vector<std::string> posixFiles = FilesUnder(posix), windowsFiles = FilesUnder(windows);
  EXPECT_EQ(posixFiles, windowsFiles);
  size_t headers = 0, differing = 0;
  for (const std::string& name : posixFiles) {
    if (!FileExists(windows + "/" + name)) continue;
    const std::string a = ReadWholeFile(posix + "/" + name), b = ReadWholeFile(windows + "/" + name);
    const std::string extension = fs::path(name).extension().string();
    const bool text = extension == ".csv" || extension == ".map" || extension == ".txt" || extension == ".ent1";
    if (text) {
      EXPECT_EQ(a.find('\r'), std::string::npos) << name;
    }
    if ((text ? WithoutCarriageReturns(b) : b) != a && differing++ < 5) ADD_FAILURE() << name << " differs";
    if (fs::path(name).filename() == "_header.csv") {
      headers++;
      EXPECT_FALSE(b.empty()) << name;
      for (size_t at = b.find('\n'); at != std::string::npos; at = b.find('\n', at + 1)) {
        if (at == 0 || b[at - 1] != '\r') {
          ADD_FAILURE() << name << ": a line ends without \"\\r\\n\" at byte " << at;
          break;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(headers, 0u) << "no _header.csv in " << windows;
  return posixFiles.size();
}

}  // namespace vtest

#endif
