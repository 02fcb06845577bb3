/*
 * Turns argument lists into a start-up record and checks its fields. Parsed makes both calls,
 * VRKApp_InitParam and then VRKApp_ProcessArgs, in its constructor and frees the record's strings
 * in its destructor, so a test names the options and reads the result. The defaults come first,
 * then a table of options with good, odd and absent values. The log option is tested apart because
 * it changes the console, which outlives the record, and that test has to put the console back
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZConsole.h"
#include "shell/VRKApp.h"
#include "support/TempDir.h"

namespace {

// Holds an argument list and a record parsed from it.
struct Parsed {
  // argv points into the characters of these strings, so the list must not change once argv is
  // filled.
  std::vector<std::string> words;
  std::vector<char*> argv;
  tApp_Param param;
  bool result;

  explicit Parsed(std::vector<std::string> args) : words(std::move(args)) {
    // The first word stands where main gets the program name, so the options start at index 1. It
    // is inserted before the pointers are taken, because the insertion moves the other strings.
    words.insert(words.begin(), "vornak");
    for (std::string& w : words) argv.push_back(w.data());
    VRKApp_InitParam(&param, static_cast<int>(argv.size()), argv.data());
    result = VRKApp_ProcessArgs(&param);
  }
  ~Parsed() {
    // The strings the parser stores belong to the caller. Options that weren't given leave null,
    // which free accepts.
    for (char** s : {&param.sMode, &param.sInputFile, &param.sOutputDir, &param.sSpare,
                     &param.sScript}) {
      free(*s);
    }
  }
  // A std::string can't be made from a null pointer; this text lets the table tell an unset string
  // from an empty one.
  static std::string Str(const char* s) { return s != nullptr ? s : "<null>"; }
};

TEST(VRKAppProcessArgs, Defaults) {
  Parsed p({});
  EXPECT_TRUE(p.result);
  EXPECT_EQ(p.param.sMode, nullptr);
  EXPECT_EQ(p.param.iImageScale, 1);
  EXPECT_EQ(p.param.uBackgroundColor, 0x87581900u);
  EXPECT_FALSE(p.param.bBackgroundGiven);
  EXPECT_FALSE(p.param.bNoLoop);
  EXPECT_FALSE(p.param.bDSB);
  EXPECT_EQ(p.param.iSizeA, 480);
  EXPECT_EQ(p.param.iSizeB, 640);
}

TEST(VRKAppProcessArgs, EveryOption) {
  // Each row gives the whole expected record, so an option that touches a field of another one
  // shows up. A version is split at the dot: "0.89" gives 0 and 89, "2" gives 2 and 0. A colour
  // without "#" keeps the default but still counts as given. The scale is one digit after a small
  // x: "-x5" gives 5, while "-x0", "-x10", "-xa" and "-X3" leave 1 and are no error.
  struct Case {
    std::vector<std::string> args;
    bool result;
    std::string mode, in, out, script;
    int major, minor, scale;
    unsigned int color;
    bool colorGiven, noLoop, dsb;
  } cases[] = {
      {{"-m", "dm2x"}, true, "dm2x", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      {{"-fin", "g.dat", "-dout", "out"}, true, "<null>", "g.dat", "out", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      {{"-sin", "start.vrk", "-soff"}, true, "<null>", "<null>", "<null>", "start.vrk", 0, 0, 1, 0x87581900u, false, true, false},
      {{"-v", "0.89"}, true, "<null>", "<null>", "<null>", "<null>", 0, 89, 1, 0x87581900u, false, false, false},
      {{"-v", "2"}, true, "<null>", "<null>", "<null>", "<null>", 2, 0, 1, 0x87581900u, false, false, false},
      {{"-bg", "#1A2B3C"}, true, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x1A2B3Cu, true, false, false},
      {{"-bg", "1A2B3C"}, true, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, true, false, false},
      {{"-x5"}, true, "<null>", "<null>", "<null>", "<null>", 0, 0, 5, 0x87581900u, false, false, false},
      {{"-x0", "-x10", "-xa", "-X3", "stray", "-unknown"}, true, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      {{"-dsb"}, true, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, true},
      // A value may begin with '-'.
      {{"-m", "-fin"}, true, "-fin", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      // The last repeat wins.
      {{"-m", "a", "-x2", "-m", "b", "-x7"}, true, "b", "<null>", "<null>", "<null>", 0, 0, 7, 0x87581900u, false, false, false},
      // A value option at the end: false, and what was read stays.
      {{"-m", "dm2x", "-fin"}, false, "dm2x", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      {{"-x3", "-m"}, false, "<null>", "<null>", "<null>", "<null>", 0, 0, 3, 0x87581900u, false, false, false},
      {{"-v"}, false, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
      {{"-bg"}, false, "<null>", "<null>", "<null>", "<null>", 0, 0, 1, 0x87581900u, false, false, false},
  };
  for (const Case& c : cases) {
    Parsed p(c.args);
    std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(p.result, c.result) << label;
    EXPECT_EQ(Parsed::Str(p.param.sMode), c.mode) << label;
    EXPECT_EQ(Parsed::Str(p.param.sInputFile), c.in) << label;
    EXPECT_EQ(Parsed::Str(p.param.sOutputDir), c.out) << label;
    EXPECT_EQ(Parsed::Str(p.param.sScript), c.script) << label;
    // No option in the table fills this string.
    EXPECT_EQ(p.param.sSpare, nullptr) << label;
    EXPECT_EQ(p.param.iVersionMajor, c.major) << label;
    EXPECT_EQ(p.param.iVersionMinor, c.minor) << label;
    EXPECT_EQ(p.param.iImageScale, c.scale) << label;
    EXPECT_EQ(p.param.uBackgroundColor, c.color) << label;
    EXPECT_EQ(p.param.bBackgroundGiven, c.colorGiven) << label;
    EXPECT_EQ(p.param.bNoLoop, c.noLoop) << label;
    EXPECT_EQ(p.param.bDSB, c.dsb) << label;
  }
}

// "-log" takes no value and leaves the record alone: it switches the console's
// mirror to "logfile.txt" on, in the current directory, from here on.
TEST(VRKAppProcessArgs, LogTurnsOnTheMirror) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  // A log that an earlier case of this process left open is not this one's.
  ZConsole::CloseLogFile();
  testing::internal::CaptureStdout();
  ZConsole::UseLogFile(false);
  ZConsole::Print("before\n");
  // With the mirror off, printing doesn't even create the file.
  EXPECT_FALSE(vtest::FileExists("logfile.txt"));
  {
    // The log option stands between two others to show that parsing goes on after it.
    Parsed p({"-x2", "-log", "-m", "eobx"});
    EXPECT_TRUE(p.result);
    EXPECT_EQ(Parsed::Str(p.param.sMode), "eobx");
    EXPECT_EQ(p.param.iImageScale, 2);
  }
  // The record is gone by now, yet the mirror is still on: the switch lives in the console.
  ZConsole::Print("mirrored\n");
  ZConsole::UseLogFile(false);
  testing::internal::GetCapturedStdout();
  // The file is closed before it is read, so that its text is complete and later tests don't write
  // to it. "before" is absent because it was printed ahead of the option.
  ZConsole::CloseLogFile();
  EXPECT_EQ(vtest::ReadWholeFile("logfile.txt"), "mirrored\n");
}

}  // namespace
