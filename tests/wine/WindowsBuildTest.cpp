// What the Windows build made, read with MinGW's objdump (no wine needed):
// the library's exports by ordinal, and DLLs that the programs import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "wine/WineRunner.h"

namespace {

const char* const kObjdump = "x86_64-w64-mingw32-objdump";

// A failed run is only recorded, and the output so far still goes back to the caller. Call it
// after VORNAK_REQUIRE_WINDOWS_BUILD, which skips the test when the tool isn't on PATH.
std::string Objdump(const std::string& file) {
  const vtest::ProgramResult run = vtest::RunProgram(vtest::FindTool(kObjdump), {"-p", file}, "", 60);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself.
#define VORNAK_REQUIRE_WINDOWS_BUILD()                                                               \
  do {                                                                                               \
    if (vtest::FindTool(kObjdump).empty()) GTEST_SKIP() << "skipped: no " << kObjdump;               \
    if (!vtest::FileExists(vtest::WindowsProgram("bin/vornakw.exe")) ||                              \
        !vtest::FileExists(vtest::WindowsProgram("bin/VRKDynamicLib.dll"))) {                        \
      GTEST_SKIP() << "skipped: no Windows build in " << WINDOWS_BUILD << " (scripts/windows makes it)"; \
    }                                                                                                \
  } while (0)

TEST(WindowsBuild, TheLibraryExportsTheThreeEntriesByOrdinal) {
  VORNAK_REQUIRE_WINDOWS_BUILD();
  const std::string dump = Objdump(vtest::WindowsProgram("bin/VRKDynamicLib.dll"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(dump, m, std::regex("Ordinal Base[ \t]+([0-9]+)"))) << dump;
  const int base = std::stoi(m[1]);
  // "[Ordinal/Name Pointer] Table": each name with its index in the address
  // table, which is its ordinal less the base.
  const size_t table = dump.find("[Ordinal/Name Pointer] Table");
  // Stops the test here, as substr would throw on npos.
  ASSERT_NE(table, std::string::npos) << dump;
  std::map<std::string, int> exports;
  for (const std::string& line : vtest::SplitLines(dump.substr(table, 4096))) {
    // Lines before the first entry, such as the table's title, are passed over; after that the
    // first line of another shape ends the table.
    if (std::regex_match(line, m, std::regex("\\s*\\[\\s*([0-9]+)\\]\\s+(\\S+)\\s*"))) {
      // With base 1, index 2 gives ordinal 3.
      exports[m[2]] = std::stoi(m[1]) + base;
    } else if (!exports.empty()) {
      break;
    }
  }
  // The whole maps are compared, so an extra export fails as well as a missing or renumbered one.
  // The first name is a mangled C++ one and changes with its parameter type.
  const std::map<std::string, int> expected = {
      {"_Z18VRKApp_GetCoreInfoP9tCoreInfo", 1}, {"VRKApp_Entry", 2}, {"VRKPlugin_Entry", 3}};
  EXPECT_EQ(exports, expected) << dump.substr(table);
}

TEST(WindowsBuild, TheProgramsImportOnlyWhatEveryWindowsHas) {
  VORNAK_REQUIRE_WINDOWS_BUILD();
  // In lower case, to match the lowered import names. An imported DLL that is missing keeps a
  // program from loading at all.
  const std::vector<std::string> bound = {"sdl.dll", "lua51.dll", "freeglut.dll"};
  for (const char* file : {"bin/vornakw.exe", "bin/VRKDynamicLib.dll"}) {
    std::vector<std::string> imports;
    const std::string dump = Objdump(vtest::WindowsProgram(file));
    const std::string key = "DLL Name: ";
    for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1)) {
      const size_t start = at + key.size();
      // At the end of the dump the search gives npos, and substr then takes what is left.
      std::string name = dump.substr(start, dump.find_first_of("\r\n", start) - start);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      imports.push_back(name);
    }
    // With no imports the loop below would pass without checking a thing.
    EXPECT_FALSE(imports.empty()) << file;
    for (const std::string& name : imports) {
      EXPECT_EQ(std::count(bound.begin(), bound.end(), name), 0) << file << " imports " << name;
      for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread"}) {
        // rfind from position 0 gives 0 just when the name begins with the runtime's, so a name
        // like libgcc_s_seh-1.dll is caught whatever its suffix.
        EXPECT_NE(name.rfind(runtime, 0), 0u) << file << " imports " << name;
      }
    }
    EXPECT_EQ(std::count(imports.begin(), imports.end(), "kernel32.dll"), 1) << file;
  }
}

}  // namespace
