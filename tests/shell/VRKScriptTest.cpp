// The command-script interpreter run in the test's own process: line and
// word handling, nesting, the binary output block, the refusals and the
// statements that hand work to other parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/GDAT.h"
#include "gdat/GdatContainerTools.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullExe.h"
#include "support/ContainerBuilder.h"
#include "support/DungeonBuilder.h"
#include "support/HeadCheckRead.h"
#include "support/MediaFiles.h"
#include "mui/ShellHooks.h"
#include "shell/VRKApp_UIHooks.h"
#include "core/ScriptSource.h"
#include "shell/VRKScript.h"
#include "shell/ScriptRunner.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

using vtest::RunScriptFile;
using vtest::RunScriptText;
using vtest::ScriptOutput;

// Covers the number forms in one run: 0x1234 gives the bytes 34 12, 7 gives 07 00, 0x1g reads as
// 0x10, -1 gives FF FF, and X12 is no number and gives zero. The name in the last line has no
// ending; the interpreter adds .bin.
const char* const kFileScript =
    "file create type x\n"
    "file append w 0x1234\n"
    "file append w 7\n"
    "file append w 0x1g\n"
    "file append w -1\n"
    "file append w X12\n"
    "file end out\n";

}  // namespace

// Bad words give a value and not an error. In 0x1g the g takes the place of a zero digit, which
// makes 0x10, while a decimal number ends at its first letter, so 12ab is 12. Only a small x marks
// hexadecimal: 0X12 stops after the 0.
TEST(VRKScriptWords, CleanIntegerReadsHexAndDecimal) {
  const struct {
    const char* word;
    int value;
  } cases[] = {{"0x1234", 0x1234}, {"7", 7},   {"0x1g", 0x10},  {"-1", -1},  {"X12", 0}, {"0X12", 0},
               {"0xff", 255},      {"0xFF", 255}, {"", 0},      {"abc", 0},  {"12ab", 12}};
  for (const auto& c : cases) EXPECT_EQ(CleanInteger(c.word), c.value) << c.word;
  EXPECT_EQ(CleanInteger(nullptr), 0);
}

// Both functions drop quotation marks. CleanString also turns underscores into blanks and leaves
// backslashes alone; CleanFilename keeps underscores and reduces a doubled backslash to one.
TEST(VRKScriptWords, CleanStringAndFilename) {
  const struct {
    const char* word;
    const char* string;
    const char* filename;
  } cases[] = {{"\"MAGICAL_BOX\"", "MAGICAL BOX", "MAGICAL_BOX"},
               {"HELLO_WORLD", "HELLO WORLD", "HELLO_WORLD"},
               {"a\\\\b\\c", "a\\\\b\\c", "a\\b\\c"},
               {"\"", "", ""},
               {"", "", ""}};
  for (const auto& c : cases) {
    // Both functions work inside the buffer they are given, so each gets a copy of its own; with a
    // shared one the second would see the result of the first.
    std::string s = c.word;
    std::string f = c.word;
    EXPECT_STREQ(CleanString(&s[0]), c.string) << c.word;
    EXPECT_STREQ(CleanFilename(&f[0]), c.filename) << c.word;
  }
  EXPECT_EQ(CleanString(nullptr), nullptr);
  tImageXParams params = {{1, 1, 1}};
  EXPECT_TRUE(VRKScript__ResetImgParams(&params));
  // The three flags were set to 1 above, and their OR is zero only if all of them were cleared.
  EXPECT_EQ(params.flags[0] | params.flags[1] | params.flags[2], 0);
  EXPECT_FALSE(VRKScript__ResetImgParams(nullptr));
}

TEST(VRKScriptFile, WritesLittleEndianWordsBesideTheScript) {
  vtest::TempDir dir;
  ScriptOutput run = RunScriptText(dir, kFileScript);
  EXPECT_TRUE(run.result);
  // Each append adds two bytes, low byte first, and the file appears in the directory of the
  // script, not in the working directory.
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "out.bin")), "34 12 07 00 10 00 FF FF 00 00");
  EXPECT_EQ(run.err, "");
}

TEST(VRKScriptFile, AScriptNamedWithoutDirectoryWritesIntoTheCurrentOne) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "a.script", kFileScript);
  // A bare script name has no directory part from which to take the output's place, so the working
  // directory has to serve instead.
  vtest::ScopedChdir here(dir.path());
  ScriptOutput run = RunScriptFile("a.script");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "out.bin")), "34 12 07 00 10 00 FF FF 00 00");
}

TEST(VRKScriptFile, NothingOpenNothingWrittenAndASecondCreateDropsTheFirst) {
  vtest::TempDir dir;
  ScriptOutput run = RunScriptText(dir,
                                   "file append w 1\nfile end none\n"
                                   "file create type x\nfile append w 1\n"
                                   "file create type x\nfile append w 2\nfile end two\n"
                                   "file create type x\nfile append w 3\n");
  EXPECT_TRUE(run.result);
  EXPECT_FALSE(vtest::FileExists(dir / "none.bin"));
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "two.bin")), "02 00");
  // With no file open, append and end are refused.
  const std::string line = "ERROR:Script " + (dir / "s.script") + " line ";
  EXPECT_EQ(run.err, line + "1: file append refused: no file open (file create first)\n" + line +
                         "2: file end refused: no file open (file create first)\n");
  EXPECT_EQ(run.failed, 2);
}

TEST(VRKScriptFile, AnUnwritableOutputIsReported) {
  vtest::TempDir dir;
  // The output name is taken relative to the script, in a directory that doesn't exist. Two lines
  // are reported, one for the write and one for the statement, but the failure counts once.
  ScriptOutput run = RunScriptText(dir, "file create type x\nfile append w 1\nfile end no/such/dir\n");
  EXPECT_NE(run.err.find("ERROR:Can't write file "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 3: file end failed\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.failed, 1);
}

TEST(VRKScriptLines, BreakpointsCommentsAndOverlongLines) {
  // The limit is 1019 characters, counted before blanks are skipped: 1009 blanks and the ten
  // letters of BREAKPOINT make 1019 and run, while 1018 blanks make 1028 and don't. A comment
  // needs its dashes in the first column. An unknown word is quoted up to 40 characters, so
  // BREAKPOINT followed by many z shows 30 of them and then dots.
  const struct {
    std::string line;
    bool prints;
    std::string error;  // after "ERROR:Script <dir>/s.script line 1: "
  } cases[] = {
      {"BREAKPOINT", true, ""},
      {"BREAKPOINT and more words", true, ""},
      {"  BREAKPOINT\r", true, ""},
      {"--BREAKPOINT", false, ""},
      {"-- BREAKPOINT", false, ""},
      {"  \t\r", false, ""},
      {" -- BREAKPOINT", false, "unknown statement --"},
      {"breakpoint", false, "unknown statement breakpoint"},
      {std::string(1019, 'x') + " BREAKPOINT", false, "the line is longer than 1019 characters, not run"},
      // Leading blanks count, and so do the characters of a comment.
      {std::string(1100, ' ') + "BREAKPOINT", false, "the line is longer than 1019 characters, not run"},
      {std::string(1018, ' ') + "BREAKPOINT", false, "the line is longer than 1019 characters, not run"},
      {std::string(1009, ' ') + "BREAKPOINT", true, ""},
      {"--" + std::string(1100, '-'), false, "the line is longer than 1019 characters, not run"},
      {std::string(400, 'y') + " BREAKPOINT", false, "unknown statement " + std::string(40, 'y') + "..."},
      {"BREAKPOINT" + std::string(400, 'z'), false, "unknown statement BREAKPOINT" + std::string(30, 'z') + "..."},
  };
  for (const auto& c : cases) {
    vtest::TempDir dir;
    ScriptOutput run = RunScriptText(dir, c.line + "\n");
    EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), c.prints ? 1 : 0) << c.line.substr(0, 40);
    EXPECT_EQ(run.err, c.error.empty() ? "" : "ERROR:Script " + (dir / "s.script") + " line 1: " + c.error + "\n");
    EXPECT_EQ(run.failed, c.error.empty() ? 0 : 1);
    EXPECT_TRUE(run.result);
  }
}

TEST(VRKScriptLines, TheRestOfAnOverlongLineIsNotAStatement) {
  vtest::TempDir dir;
  // The first line has exactly the permitted length, and the line after it must still start
  // afresh. The BREAKPOINT at the end of the overlong third line doesn't run, while the last line
  // runs although no line end closes it. That makes two.
  ScriptOutput run = RunScriptText(dir, std::string(1019, 'x') + "\nBREAKPOINT\n" + std::string(1500, 'q') +
                                            " BREAKPOINT\nBREAKPOINT");
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 2);
}

// A NUL byte is no text: its line is refused, and nothing after it runs,
// however short or long the line and wherever the byte stands in it.
TEST(VRKScriptLines, ANulByteEndsTheScriptAtItsLine) {
  // Built with an explicit count, because a literal holding just a NUL would become an empty
  // string.
  const std::string nul(1, '\0');
  const struct {
    std::string text;
    int line;
    int column;
    int breakpoints;  // run before it
  } cases[] = {
      {nul + "BREAKPOINT\nBREAKPOINT\n", 1, 1, 0},
      {"BREAKPOINT\nBREAKPOINT" + nul + "\nBREAKPOINT\n", 2, 11, 1},
      {"BREAKPOINT\rfile create\rfile end o" + nul + ".dat\rBREAKPOINT", 3, 11, 1},
      {"x" + nul + std::string(1500, 'y') + "\nBREAKPOINT\n", 1, 2, 0},
      {std::string(1500, ' ') + nul + "\nBREAKPOINT\n", 1, 1501, 0},
  };
  for (const auto& c : cases) {
    vtest::TempDir dir;
    ScriptOutput run = RunScriptText(dir, c.text);
    EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), c.breakpoints) << c.line;
    EXPECT_EQ(run.err, "ERROR:Script " + (dir / "s.script") + " line " + std::to_string(c.line) + ": a NUL byte at column " +
                           std::to_string(c.column) + ", the script is no text: the rest is not run\n");
    EXPECT_EQ(run.failed, 1);
    EXPECT_TRUE(run.result);
    // Nothing is written under a name cut at the NUL byte.
    EXPECT_FALSE(vtest::FileExists(dir / "o.bin"));
  }
}

// Line numbers are 64-bit: the messages of a script past 2^31 lines name its
// lines right (the source is told of the lines before instead of reading
// them).
TEST(VRKScriptLines, LinesPastTwoToTheThirtyFirstAreNamedRight) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "s.script", "BREAKPOINT\nnosuch statement\n" + std::string(1100, 'x') + "\n");
  ScriptSource source;
  ASSERT_TRUE(source.Open((dir / "s.script").c_str()));
  // With 2147483647 lines counted as passed, the first real line is 2147483648. The two faulty
  // lines after it are then 2147483649 and 2147483650, values that a signed 32-bit counter can't
  // hold.
  source.SkipLineNumbers(2147483647);
  VRKScript script;
  script.SetMode(kScriptRunner, true);
  script.AssociateScriptSource(&source);
  CaptureStdout();
  CaptureStderr();
  EXPECT_TRUE(script.Execute());
  // Ends the capture and drops its text. GoogleTest allows one capture of a stream at a time, so
  // one left open would break the next test that starts another.
  GetCapturedStdout();
  EXPECT_EQ(vtest::StripAnsi(GetCapturedStderr()),
            "ERROR:Script " + (dir / "s.script") + " line 2147483649: unknown statement nosuch\n" +
                "ERROR:Script " + (dir / "s.script") + " line 2147483650: the line is longer than 1019 characters, not run\n");
  EXPECT_EQ(script.GetFailedStatements(), 2);
}

TEST(VRKScriptLines, OldMacLineEndsEndLines) {
  vtest::TempDir dir;
  // The create line has no type word and the append says x where other scripts say w. The result
  // is still one 16-bit word, so neither word decides the format here.
  ScriptOutput run = RunScriptText(dir, "file create\rfile append x 1\rfile end m\r");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.failed, 0);
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "m.bin")), "01 00");
}

// A script saved by a Windows editor as UTF-8 begins with a byte-order mark:
// its first statement runs as without it.
TEST(VRKScriptLines, AByteOrderMarkBeforeTheFirstStatementIsNoText) {
  vtest::TempDir dir;
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // "\xBFf" would read the f of "file" as part of the byte. The B of BREAKPOINT below needs the
  // same split.
  ScriptOutput run = RunScriptText(dir, "\xEF\xBB\xBF" "file create\r\nfile append x 1\r\nfile end m\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.failed, 0);
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "m.bin")), "01 00");
  // Further on, the mark is text: the statement it stands before is unknown.
  run = RunScriptText(dir, "BREAKPOINT\n\xEF\xBB\xBF" "BREAKPOINT\n");
  EXPECT_EQ(run.err, "ERROR:Script " + (dir / "s.script") + " line 2: unknown statement \xEF\xBB\xBF" "BREAKPOINT\n");
  EXPECT_EQ(run.failed, 1);
}

TEST(VRKScriptNesting, ASelfRunningScriptStopsAtSixteenRuns) {
  vtest::TempDir dir;
  const std::string self = dir / "self.script";
  vtest::WriteWholeFile(self, "run script " + self + "\nBREAKPOINT\n");
  ScriptOutput run = RunScriptFile(self);
  EXPECT_TRUE(run.result);
  // The breakpoint stands after the nested run, so the lines print while the runs return. Runs 1
  // to 16 each print one; the attempt at a seventeenth is refused and prints nothing.
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 16);
  // The run script line of the sixteenth run fails; the runs around it
  // count it.
  EXPECT_EQ(run.err, "ERROR:Script: scripts nested too deeply (limit 16)\n"
                     "ERROR:Script " + self + " line 1: run script failed\n");
  // Only the innermost run script line fails. The fifteen around it count as successful and pass
  // the inner count upward, so the total stays at one.
  EXPECT_EQ(run.failed, 1);
}

TEST(VRKScriptNesting, RunScriptRunsTheNamedFileAndReportsAMissingOne) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "inner.script", "BREAKPOINT\n");
  ScriptOutput run = RunScriptText(dir, "run script " + (dir / "inner.script") + "\nrun script " +
                                            (dir / "missing.script") + "\nBREAKPOINT\n");
  // One breakpoint comes from the inner script and one from the last line, so a missing script
  // fails its own line without stopping the script around it.
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 2);
  EXPECT_NE(run.err.find("ERROR:Can't open file " + (dir / "missing.script")), std::string::npos) << run.err;

  // An empty script runs nothing, and says so.
  vtest::WriteWholeFile(dir / "empty.script", "");
  run = RunScriptText(dir, "run script " + (dir / "empty.script") + "\n");
  EXPECT_EQ(run.err, "ERROR:Script " + (dir / "empty.script") + " is empty, nothing run\nERROR:Script " +
                         (dir / "s.script") + " line 1: run script failed\n");
  EXPECT_EQ(run.failed, 1);
}

TEST(VRKScriptRefusals, PreconditionsRunNothing) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "s.script", "BREAKPOINT\n");
  // A mode bit can demand a container or an executable. Neither is attached to the interpreter
  // here, so Execute has to refuse before its first line.
  const uint32_t modes[] = {kScriptNeedsContainer, kScriptNeedsExecutable};
  for (uint32_t mode : modes) {
    ZFile script;
    script.ReadFile((dir / "s.script").c_str());
    VRKScript interpreter;
    EXPECT_TRUE(interpreter.SetMode(mode | kScriptRunner, true));
    EXPECT_EQ(interpreter.GetMode(), mode | kScriptRunner);
    CaptureStdout();
    EXPECT_FALSE(interpreter.AssociateScript(nullptr));
    // There is no script yet, so this refusal doesn't concern the container or the executable. The
    // second Execute has a script and fails on the mode alone.
    EXPECT_FALSE(interpreter.Execute());
    interpreter.AssociateScript(&script);
    EXPECT_FALSE(interpreter.Execute());
    EXPECT_EQ(GetCapturedStdout(), "");
    // Clearing removes just the given bit, and the runner bit set in the same earlier call stays.
    interpreter.SetMode(mode, false);
    EXPECT_EQ(interpreter.GetMode(), kScriptRunner);
  }
}

// The container is checked before the value is looked up: no message about a missing picture may
// appear, although no file called pic exists. The script goes on with its next line.
TEST(VRKScriptRefusals, AddEntryWithoutAContainerReadsNoFile) {
  vtest::TempDir dir;
  ScriptOutput run = RunScriptText(dir,
                                   "add entry category 7 index ++ type image internal 0 0 0 value pic fliph\n"
                                   "BREAKPOINT\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.err, "ERROR:Script: no container to add entry to\n"
                     "ERROR:Script " + (dir / "s.script") + " line 1: add entry failed\n");
  EXPECT_EQ(run.failed, 1);
  EXPECT_EQ(run.err.find("Can't open file"), std::string::npos);
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 1);
}

TEST(VRKScriptExport, AMissingContainerEndsTheRunWithoutADirectory) {
  vtest::TempDir dir;
  ScriptOutput run = RunScriptText(dir, "export gdat2 " + (dir / "missing.dat") + " " + (dir / "xx") +
                                            "\nBREAKPOINT\n");
  // A failed export makes the whole run false and ends it, so the breakpoint behind it isn't
  // reached. A failed run script or add entry, in contrast, is counted and the script continues.
  EXPECT_FALSE(run.result);
  EXPECT_FALSE(vtest::FileExists(dir / "xx"));
  EXPECT_NE(run.err.find("Can't open file"), std::string::npos);
  EXPECT_EQ(vtest::Occurrences(run.out, "Breakpoint"), 0);
}

TEST(VRKScriptTools, ToolsOnInputsThatAreNotThere) {
  vtest::TempDir dir;
  ScriptOutput run = RunScriptText(dir,
                                   "extract datapack somewhere any lol\n"
                                   "extract datapack\n"
                                   "unmerge gdat2 a.dat b.dat static cat7\n"
                                   "set variable name value\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(vtest::Occurrences(run.out, "extracting..\n"), 1);
  const std::string line = "ERROR:Script " + (dir / "s.script") + " line ";
  EXPECT_EQ(run.err,
            "ERROR:Can't enter directory somewhere\n" + line + "1: extract datapack failed\n"
            "ERROR:Can't open file a.dat\n" + line + "3: unmerge gdat2 failed\n");
  EXPECT_EQ(run.failed, 2);
  EXPECT_FALSE(vtest::FileExists(dir / "b.dat"));
}

TEST(VRKScriptHooks, TheShellRunsScriptsForTheFrontEnd) {
  // The hooks are shared by the whole process, so the earlier set is kept and installed again at
  // the end.
  tShellHooks saved = ShellHooks::Get();
  VRKApp_InstallUIHooks();
  tShellHooks hooks = ShellHooks::Get();
  ASSERT_NE(hooks.RunScript, nullptr);
  ZFile script;
  script.WriteString("BREAKPOINT\n");
  // Ends the writing side of the in-memory file, after which the interpreter can read it as a
  // script.
  script.EndWrite();
  CaptureStdout();
  EXPECT_TRUE(hooks.RunScript(&script));
  EXPECT_EQ(vtest::StripAnsi(GetCapturedStdout()), "Script: Breakpoint intercepted\n");
  ShellHooks::Install(saved);
}

TEST(VRKScriptDungeon, ASecondGameDungeonRoundTrips) {
  vtest::TempDir dir;
  auto fixture = dm2test::MakeLayoutFixture();
  const std::string bytes = dm2test::SaveToBytes(*fixture);
  // Without this check an empty fixture could pass unnoticed: empty expected bytes would equal the
  // content of an empty output.
  ASSERT_FALSE(bytes.empty());
  vtest::WriteWholeFile(dir / "d.dat", bytes);
  ScriptOutput run = RunScriptText(dir, "use dng2 " + (dir / "d.dat") + "\nend dng2 " + (dir / "d2.dat") +
                                            "\nend dng2 " + (dir / "d3.dat") + "\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "d2.dat"), bytes);
  // The dungeon stays with the interpreter: a second end writes it again.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "d3.dat"), bytes);
}

// A dungeon or an executable file larger than it can be is refused from its
// first bytes by the statement that reads it: one line names it, and the
// output of the block is not written.
TEST(VRKScriptDungeon, LargeInputsAreRefusedFromTheirHead) {
  // 64 << 20 is 67108864, the size quoted in the refusals. The file is sparse, with just its head
  // written, so the test doesn't have to produce 64 MB of data.
  const uint64_t kLarge = 64ull << 20;
  const std::string dm1 = vtest::SampleDungeonBytes();
  const std::string dm2 = dm2test::SaveToBytes(*dm2test::MakeLayoutFixture());
  struct Case {
    std::string head;
    std::string statements;  // %s: the large file
    std::string refusal;
  } cases[] = {
      {dm1, "convert dungeon big.dat o.dat dm1 dm2\n",
       "ERROR:File: big.dat declares a dungeon of " + std::to_string(dm1.size()) + " bytes, but has 67108864\n"},
      {"", "convert dungeon big.dat o.dat dm1 dm2\n",
       "ERROR:File: big.dat declares a dungeon of 46 bytes, but has 67108864\n"},
      {dm2, "use dng2 big.dat\nend dng2 o.dat\n",
       "ERROR:File: big.dat declares a dungeon of " + std::to_string(dm2.size()) + " bytes, but has 67108864\n"},
      {"MZ", "use skull_exe big.dat\nend skull_exe o.dat\n",
       "ERROR:SkullExe: big.dat is 67108864 bytes, more than an executable holds (at most 16777216)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    vtest::TempDir dir;
    // Running inside the directory lets the scripts and the messages use the bare name big.dat.
    vtest::ScopedChdir in(dir.path());
    vtest::WriteSparseFile(dir / "big.dat", c.head, kLarge);
    ScriptOutput run = RunScriptText(dir, c.statements);
    EXPECT_GT(run.failed, 0);
    EXPECT_EQ(vtest::Occurrences(run.err, c.refusal), 1) << run.err;
    // The name may occur once in the whole error text, so the later lines about the failed
    // statements must not repeat it.
    EXPECT_EQ(vtest::Occurrences(run.err, "big.dat"), 1) << run.err;
    EXPECT_FALSE(vtest::FileExists(dir / "o.dat"));
  }
}

TEST(VRKScriptDungeon, ADungeonNotReadOrNotLoadedIsNotWritten) {
  vtest::TempDir dir;
  auto fixture = dm2test::MakeLayoutFixture();
  // Sixty bytes are enough for the header to declare a size but not for the dungeon itself, so
  // this case fails while loading and the missing file fails while opening.
  vtest::WriteWholeFile(dir / "cut.dat", dm2test::SaveToBytes(*fixture).substr(0, 60));
  // The outputs exist beforehand with known content. That catches a file that was opened and
  // emptied as well as one that was overwritten.
  vtest::WriteWholeFile(dir / "keep1.dat", "OLD");
  vtest::WriteWholeFile(dir / "keep2.dat", "OLD");
  ScriptOutput run = RunScriptText(dir, "use dng2 " + (dir / "missing.dat") + "\nend dng2 " + (dir / "keep1.dat") +
                                            "\nuse dng2 " + (dir / "cut.dat") + "\nend dng2 " +
                                            (dir / "keep2.dat") + "\nend dng2\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(vtest::ReadWholeFile(dir / "keep1.dat"), "OLD");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "keep2.dat"), "OLD");
  EXPECT_NE(run.err.find("ERROR:Can't open file " + (dir / "missing.dat") + "\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 60, its header declares "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("ERROR:Script: " + (dir / "keep1.dat") + " not written: its input failed\n"),
            std::string::npos);
  EXPECT_NE(run.err.find("ERROR:Script: " + (dir / "keep2.dat") + " not written: its input failed\n"),
            std::string::npos);
  // The script ends with a bare end dng2 after the failed block. It has no output name, so it adds
  // no third message of this kind.
  EXPECT_EQ(vtest::Occurrences(run.err, "not written"), 2);
}

namespace {

// All zeros, so a byte that is not zero in an output must come from an edit. The length reaches
// exactly to the end of the spell table: its 34 records of 8 bytes start at 0x76612 and end at
// 0x76722.
std::string ExeImage() { return std::string(0x76722, '\0'); }

}  // namespace

TEST(VRKScriptExecutable, EditsTheTablesAndWritesTheImageBack) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "exe.bin", ExeImage());
  ScriptOutput run = RunScriptText(dir, "use skull_exe " + (dir / "exe.bin") +
                                            "\nmodify ai ** hp 0\nmodify ai 3 armor 3\nmodify ai 3 binchar36 5\n"
                                            "modify spell ** flush\n"
                                            "modify spell 5 s2 zo difficulty 7 type missile\n"
                                            "end skull_exe " + (dir / "exe2.bin") + "\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.err, "");
  const std::string before = ExeImage();
  const std::string after = vtest::ReadWholeFile(dir / "exe2.bin");
  ASSERT_EQ(after.size(), before.size());
  int differences = 0;
  for (size_t i = 0; i < after.size(); i++) differences += after[i] != before[i] ? 1 : 0;
  // The sum of the edits: hp has a minimum of 1, so one byte changes in each of the 62 AI records.
  // Armor in record 3 adds one, and the symbol, difficulty and type of spell 5 add three: 62 + 1 +
  // 3 = 66. The field binchar36 lies outside the 36-byte record, and flushing a zero table changes
  // nothing.
  EXPECT_EQ(differences, 66);
  // The AI table starts at 0x72778, and hp is the 16-bit value at offset 4 of a record. The next
  // check is the armor of record 3, at 0x72778 + 3 * 36 + 2 = 0x727E6, where 3 was raised to the
  // minimum of 10.
  EXPECT_EQ(vtest::ToHex(after.substr(0x7277C, 2)), "01 00");
  EXPECT_EQ(vtest::ToHex(after.substr(0x727E6, 1)), "0A");
  EXPECT_EQ(vtest::ToHex(after.substr(0x7663A, 8)), "00 00 6B 00 07 00 02 00");
}

TEST(VRKScriptExecutable, FieldRules) {
  ZFile file;
  const std::string image = ExeImage();
  file.WriteFrom(image.data(), static_cast<uint32_t>(image.size()));
  file.EndWrite();
  SkullExe exe;
  ASSERT_TRUE(exe.Load(&file));
  VRKScript script;
  // Without an attached executable ModifyAI returns false, and ModifySpell has to return without
  // touching a table.
  EXPECT_FALSE(script.ModifyAI(0, "hp", 5, false));
  script.ModifySpell(true, 0, "", "flush", "", "", "", "", "");
  ASSERT_TRUE(script.AssociateExe(&exe));

  // Here hp is raised to at least 1, so -5 becomes 1, and otherwise keeps its low 16 bits, so
  // 0x12345 becomes 0x2345. Armor is raised to at least 10 and then keeps its low byte, so 300 is
  // stored as 44.
  EXPECT_TRUE(script.ModifyAI(7, "hp", -5, false));
  EXPECT_EQ(exe.GetAI(7)[4] | exe.GetAI(7)[5] << 8, 1);
  EXPECT_TRUE(script.ModifyAI(7, "hp", 0x12345, false));
  EXPECT_EQ(exe.GetAI(7)[4] | exe.GetAI(7)[5] << 8, 0x2345);
  EXPECT_TRUE(script.ModifyAI(7, "armor", 3, false));
  EXPECT_EQ(exe.GetAI(7)[2], 10);
  EXPECT_TRUE(script.ModifyAI(7, "armor", 300, false));
  EXPECT_EQ(exe.GetAI(7)[2], 300 & 0xFF);
  EXPECT_TRUE(script.ModifyAI(7, "str", -1, false));
  EXPECT_EQ(exe.GetAI(7)[6], 0xFF);
  EXPECT_TRUE(script.ModifyAI(7, "binchar35", 9, false));
  EXPECT_EQ(exe.GetAI(7)[35], 9);
  EXPECT_TRUE(script.ModifyAI(7, "binchar0", 4, false));
  EXPECT_EQ(exe.GetAI(7)[0], 4);
  // Byte 36 of record 7 would be byte 0 of record 8. The call returns true but writes nothing,
  // which the check on record 8 below confirms.
  EXPECT_TRUE(script.ModifyAI(7, "binchar36", 5, false));
  EXPECT_TRUE(script.ModifyAI(7, "speed", 5, false));
  EXPECT_EQ(exe.GetAI(8)[0], 0);
  EXPECT_FALSE(script.ModifyAI(62, "hp", 5, false));
  EXPECT_FALSE(script.ModifyAI(-1, "hp", 5, false));

  // The symbols are stored in reverse order: s4 goes into byte 0, s3 into byte 1 and s2 into byte
  // 2. So neta, oh and zo read 75 68 6B.
  script.ModifySpell(false, 2, "", "s2", "zo", "s3", "oh", "s4", "neta");
  EXPECT_EQ(vtest::ToHex(std::string(reinterpret_cast<char*>(exe.GetSpell(2)), 3)), "75 68 6B");
  // Neither s1 nor an unknown symbol name changes anything: the first three bytes stay as they
  // were, and only the skill in byte 5 is new.
  script.ModifySpell(false, 2, "", "s1", "ven", "s2", "nope", "skill", "wizard_water");
  EXPECT_EQ(vtest::ToHex(std::string(reinterpret_cast<char*>(exe.GetSpell(2)), 6)), "75 68 6B 00 00 13");
  // Bytes 6 and 7 form one 16-bit value, with the type in the low four bits and the result above
  // them. Result 63 is 0x3F0 and summon is 4, together 0x3F4, stored as F4 03. The difficulty
  // keeps its low byte, 300 & 0xFF = 0x2C.
  exe.GetSpell(2)[6] = 0xF0;
  script.ModifySpell(false, 2, "", "type", "summon", "result", "63", "difficulty", "300");
  EXPECT_EQ(vtest::ToHex(std::string(reinterpret_cast<char*>(exe.GetSpell(2)), 8)), "75 68 6B 00 2C 13 F4 03");
  // The unknown type name leaves the 4 in place, while result 1 replaces the earlier 63: 0x010 + 4
  // = 0x14.
  script.ModifySpell(false, 2, "", "type", "other", "result", "1", "skill", "priest");
  EXPECT_EQ(vtest::ToHex(std::string(reinterpret_cast<char*>(exe.GetSpell(2)), 8)), "75 68 6B 00 2C 02 14 00");
  // The last spell is 33, so this call must do nothing. Byte 4 of each spell is then set so that
  // the flush has something to clear.
  script.ModifySpell(false, 34, "", "difficulty", "1", "", "", "", "");
  for (int i = 0; i < SkullExe::kSpellCount; i++) exe.GetSpell(i)[4] = 1;
  script.ModifySpell(true, 0, "", "flush", "", "", "", "", "");
  for (int i = 0; i < SkullExe::kSpellCount; i++)
    EXPECT_EQ(vtest::ToHex(std::string(reinterpret_cast<char*>(exe.GetSpell(i)), 8)), "00 00 00 00 00 00 00 00") << i;
}

TEST(VRKScriptExecutable, IndexWordsAndAnImageNotReadOrTooShort) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "exe.bin", ExeImage());
  // One hundred bytes can't hold the tables, so this image fails after it was opened, and its
  // block must not write, just like the block of the missing one.
  vtest::WriteWholeFile(dir / "short.bin", std::string(100, '\0'));
  vtest::WriteWholeFile(dir / "keep1.bin", "OLD");
  vtest::WriteWholeFile(dir / "keep2.bin", "OLD");
  ScriptOutput run = RunScriptText(
      dir, "use skull_exe " + (dir / "missing.exe") + "\nmodify ai 1 hp 5\nend skull_exe " + (dir / "keep1.bin") +
               "\nuse skull_exe " + (dir / "short.bin") + "\nend skull_exe " + (dir / "keep2.bin") +
               "\nuse skull_exe " + (dir / "exe.bin") +
               "\nmodify ai ++ str 1\nmodify ai ++ str 2\nmodify ai .. str 3\nmodify ai 0x0a str 4\n"
               "modify ai ** binchar01 7\nmodify ai .. binchar08 8\nmodify ai ++ binchar09 9\n"
               "end skull_exe " + (dir / "out.bin") + "\n");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "keep1.bin"), "OLD");
  EXPECT_EQ(vtest::ReadWholeFile(dir / "keep2.bin"), "OLD");
  EXPECT_EQ(vtest::Occurrences(run.err, "not written: its input failed"), 2);
  const std::string out = vtest::ReadWholeFile(dir / "out.bin");
  ASSERT_EQ(out.size(), ExeImage().size());
  // Reads one byte of an AI record in the written image. The str field of record 10 is at 0x72778
  // + 10 * 36 + 6 = 0x728E6. The cast to uint8_t keeps values above 127 from turning negative.
  auto ai = [&](int record, int offset) { return static_cast<int>(static_cast<uint8_t>(out[0x72778 + record * 36 + offset])); };
  // The index of the modify ai line before the failed image counts: ++ gives 2.
  EXPECT_EQ(ai(1, 6), 0);
  EXPECT_EQ(ai(2, 6), 1);
  // The second ++ moves to record 3 and stores 2, then .. stays there and overwrites it with 3.
  EXPECT_EQ(ai(3, 6), 3);
  EXPECT_EQ(ai(10, 6), 4);
  EXPECT_EQ(ai(61, 1), 7);
  // After a ** line, .. reaches the last record as well. The counter itself is not moved by **: it
  // still stands at 10 from the 0x0a line, so the ++ that follows gives record 11.
  EXPECT_EQ(ai(61, 8), 8);
  EXPECT_EQ(ai(11, 9), 9);
  EXPECT_EQ(ai(12, 9), 0);
}

// A record index that the table does not have is refused with the field:
// no record changes, and the value words keep their low-byte reading.
TEST(VRKScriptExecutable, AnIndexTheTableDoesNotHaveIsRefused) {
  // The cases stand on both sides of each limit: 62 is refused and 61 runs, 0x22 is 34 and is
  // refused while 33 runs. The message gives the word as written and the number it was read as.
  const struct {
    const char* line;
    const char* refusal;  // empty: run
  } cases[] = {
      {"modify ai 62 hp 5", "modify ai refused: the index (word 3, \"62\") is 62, the AI table has records 0 to 61"},
      {"modify ai -1 hp 5", "modify ai refused: the index (word 3, \"-1\") is -1, the AI table has records 0 to 61"},
      {"modify spell 0x22 difficulty 1",
       "modify spell refused: the index (word 3, \"0x22\") is 34, the spell table has records 0 to 33"},
      {"modify ai 61 armor 300", ""},
      {"modify spell 33 difficulty 300", ""},
  };
  for (const auto& c : cases) {
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "exe.bin", ExeImage());
    ScriptOutput run = RunScriptText(dir, "use skull_exe " + (dir / "exe.bin") + "\n" + c.line + "\nend skull_exe " +
                                              (dir / "out.bin") + "\n");
    const std::string out = vtest::ReadWholeFile(dir / "out.bin");
    if (c.refusal[0] == '\0') {
      EXPECT_EQ(run.failed, 0) << c.line << run.err;
      // The value 300 is stored as 44 in both tables, which is not zero, so a successful edit must
      // make the image differ.
      EXPECT_NE(out, ExeImage()) << c.line;
      continue;
    }
    EXPECT_EQ(run.failed, 1) << c.line;
    EXPECT_EQ(vtest::Occurrences(run.err, std::string("line 2: ") + c.refusal + ", nothing changed\n"), 1) << run.err;
    // The block still writes its output after a refused line; just the change itself is left out.
    // A fastbuild behaves differently and writes no container when one of its lines fails.
    EXPECT_EQ(out, ExeImage()) << c.line;
  }
}

TEST(VRKScriptConvert, AFirstGameDungeonBecomesASecondGameOne) {
  vtest::TempDir dir;
  auto fixture = vtest::BuildSmallDungeon(2, true);
  vtest::WriteWholeFile(dir / "dm1.dat", vtest::SaveDungeonBytes(*fixture));
  vtest::WriteWholeFile(dir / "keep.dat", "OLD");
  vtest::WriteWholeFile(dir / "cut.dat", vtest::SaveDungeonBytes(*fixture).substr(0, 60));
  // Of the four conversions the first succeeds. The second asks for a target that isn't known and
  // leaves no file; the last two read a missing and a cut input, and both name keep.dat as output,
  // so the refusal is expected twice.
  ScriptOutput run = RunScriptText(dir, "convert dungeon " + (dir / "dm1.dat") + " " + (dir / "dm2.dat") +
                                            " dm1 dm2\nconvert dungeon " + (dir / "dm1.dat") + " " +
                                            (dir / "no.dat") + " dm1 dm3\nconvert dungeon " + (dir / "missing.dat") +
                                            " " + (dir / "keep.dat") + " dm1 dm2\nconvert dungeon " +
                                            (dir / "cut.dat") + " " + (dir / "keep.dat") + " dm1 dm2\n");
  EXPECT_TRUE(run.result);
  EXPECT_NE(run.out.find("Converted Creature = 1"), std::string::npos) << run.out;
  EXPECT_FALSE(vtest::FileExists(dir / "no.dat"));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "keep.dat"), "OLD");
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: " + (dir / "keep.dat") + " not written: its input failed\n"), 2);
  // The output is read back as a second-game dungeon, which shows that it is a complete file of
  // that format and that both maps came across.
  auto converted = std::make_unique<SkullkeepDungeon>();
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "dm2.dat").c_str()));
  EXPECT_TRUE(converted->Load(&file, false));
  EXPECT_EQ(converted->GetNumberOfMaps(), 2);
}

namespace {

// The parts of a small container beside its script: a picture 4 x 2 (left
// half white, right half black), a tone and a raw block.
void WriteParts(const vtest::TempDir& dir) {
  vtest::BmpSpec spec;
  spec.width = 4;
  spec.height = 2;
  const std::vector<uint32_t> row = {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000};
  vtest::WriteWholeFile(dir / "pic.bmp", vtest::MakeBmp(spec, vtest::BmpRows(24, {row, row})));
  std::string samples;
  // A square wave of 64 samples: four at 0x40, then four at 0xC0, repeated every eight.
  for (int i = 0; i < 64; i++) samples += static_cast<char>(i % 8 < 4 ? 0x40 : 0xC0);
  vtest::WriteWholeFile(dir / "tone.wav", vtest::MakeWav(6000, 8, samples));
  vtest::WriteWholeFile(dir / "blob.bin", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  // The values name their files without an ending; the interpreter looks beside the script and
  // tries the endings that suit the type. The index starts before zero, so the first ++ gives 0,
  // the picture gets 1, .. puts the tone on the same 1, and the last two get 2 and 3.
  vtest::WriteWholeFile(dir / "parts.script",
                        "add entry category 7 index ++ type text internal 0 0 0 value HELLO_WORLD\n"
                        "add entry category 7 index ++ type image internal 0 0 0 value pic fliph\n"
                        "add entry category 7 index .. type sound internal 0 0 0 value tone\n"
                        "add entry category 7 index ++ type raw7 internal 0 0 0 value blob\n"
                        "add entry category 7 index ++ type b16 internal 0 0 0 value 0x1234\n");
}

}  // namespace

TEST(VRKScriptContainer, FastbuildThenExport) {
  vtest::TempDir dir;
  WriteParts(dir);
  ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "parts.script") + " " + (dir / "b.dat") +
                                            "\nexport gdat2 " + (dir / "b.dat") + " " + (dir / "x") +
                                            "\nBREAKPOINT\n");
  EXPECT_TRUE(run.result) << run.err;
  EXPECT_NE(run.out.find("Importing text = (HELLO WORLD)\n"), std::string::npos);
  // The export ends the run even when it succeeds, so the breakpoint behind it is never reached.
  EXPECT_EQ(vtest::Occurrences(run.out, "Breakpoint"), 0);
  EXPECT_EQ(vtest::ToHex(vtest::ReadWholeFile(dir / "b.dat").substr(0, 2)), "05 80");
  // Stored parts are numbered from 3: the text is 3, the picture 4, the tone 5 and the raw block
  // 6. The b16 value takes no number, because it is kept in its entry.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "x/data/data00006.data"), vtest::ReadWholeFile(dir / "blob.bin"));
  const std::vector<std::string> entries = vtest::SplitLines(vtest::ReadWholeFile(dir / "x/data00000.ent1"));
  std::vector<std::string> keys;
  // The eight characters from position 7 are the category, the index and the type in hexadecimal,
  // so 07;01;02 is the tone that shares index 1 with the picture.
  for (const std::string& entry : entries) keys.push_back(entry.substr(7, 8));
  EXPECT_EQ(keys, (std::vector<std::string>{"07;00;05", "07;01;01", "07;01;02", "07;02;07", "07;03;0b"}));
  ASSERT_EQ(entries.size(), 5u);
  // A line ends with the entry's value as six decimal digits: 0x1234 is 4660.
  EXPECT_EQ(entries[4].substr(entries[4].size() - 6), "004660");

  // The picture, mirrored left to right, and the text in the tree.
  std::string bmp;
  std::string text;
  // The tree is searched by file ending, so the test doesn't depend on the directory names inside
  // it.
  for (const auto& item : std::filesystem::recursive_directory_iterator(dir / "x/PACK")) {
    if (item.path().extension() == ".bmp") bmp = vtest::ReadWholeFile(item.path().string());
    if (item.path().extension() == ".txt") text = vtest::ReadWholeFile(item.path().string());
  }
  const std::vector<uint32_t> row = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF};
  // A BMP header of the usual kind takes 54 bytes; the check has to come before the reads at fixed
  // offsets below.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(18, 8), vtest::Le32(4) + vtest::Le32(2));
  // Byte 10 is the low byte of the offset at which the pixels start, which is enough while that
  // offset is below 256. The row has changed sides because the entry was imported with fliph.
  EXPECT_EQ(bmp.substr(static_cast<uint8_t>(bmp[10])), vtest::BmpRows(24, {row, row}));
  EXPECT_EQ(text, "HELLO WORLD\n");
}

TEST(VRKScriptRefusals, OutputsOfFailedInputsAreNotWritten) {
  vtest::TempDir dir;
  auto fixture = dm2test::MakeLayoutFixture();
  vtest::WriteWholeFile(dir / "cut.dat", dm2test::SaveToBytes(*fixture).substr(0, 60));
  for (int i = 1; i <= 5; i++) vtest::WriteWholeFile(dir / ("keep" + std::to_string(i) + ".dat"), "OLD");
  auto p = [&](const std::string& name) { return dir / name; };
  // One failure after another in a single script, each with an output of its own, so that a failed
  // input can't affect the message or the file of a later block. The export stands last because
  // its failure ends the run.
  ScriptOutput run = RunScriptText(
      dir, "add entry category 1 index 1 type raw7 internal 0 0 0 value blob\n"
           "use dng2 " + p("missing.dat") + "\nend dng2 " + p("keep1.dat") +
           "\nuse skull_exe " + p("missing.exe") + "\nend skull_exe " + p("keep2.dat") +
           "\nconvert dungeon " + p("missing.dat") + " " + p("keep3.dat") + " dm1 dm2" +
           "\nfastbuild gdat2 " + p("missing.script") + " " + p("keep4.dat") +
           "\nuse dng2 " + p("cut.dat") + "\nend dng2 " + p("keep5.dat") +
           "\ncreate gdat2 " + p("e.dat") + "\nend gdat2\nexport gdat2 " + p("missing.dat") + " " + p("xx") + "\n");
  EXPECT_FALSE(run.result);
  for (int i = 1; i <= 5; i++) {
    const std::string keep = p("keep" + std::to_string(i) + ".dat");
    EXPECT_EQ(vtest::ReadWholeFile(keep), "OLD") << keep;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: " + keep + " not written: its input failed\n"), 1) << keep;
  }
  // The container was created and ended without a single entry, so there is nothing to write and
  // no file appears.
  EXPECT_FALSE(vtest::FileExists(p("e.dat")));
  EXPECT_FALSE(vtest::FileExists(p("xx")));
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: no container to add entry to\n"), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 60, "), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:GDAT: no elements to write\n"), 1);
  // Three statements read missing.dat: use dng2, convert dungeon and export gdat2. The other two
  // missing files are read once each.
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + p("missing.dat") + "\n"), 3);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + p("missing.exe") + "\n"), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + p("missing.script") + "\n"), 1);
  // Five, one for each keep file. The empty container and the failed export use other words.
  EXPECT_EQ(vtest::Occurrences(run.err, "not written"), 5);
}

TEST(VRKScriptContainer, ImportsThatFindNoUsableFile) {
  vtest::TempDir dir;
  WriteParts(dir);
  vtest::WriteWholeFile(dir / "photo.jpg", "not a picture");
  vtest::WriteWholeFile(dir / "shot.png", "\x89PNG");
  vtest::WriteWholeFile(dir / "bad.bmp", "BMxx");
  vtest::WriteWholeFile(dir / "noise.wav", "RIFF");
  vtest::WriteWholeFile(dir / "empty.bin", "");
  vtest::WriteWholeFile(dir / "other.bin", "XY");
  // Three lines that work, mixed with six that don't in the first run. They show that good parts
  // can't save a container: one failed line is enough to keep it from being written.
  const std::string good =
      "add entry category 2 index 5 type other internal 1 2 3 value other\n"
      "add entry category ++ index 0x10 type c16 internal 0 0 0 value 77\n"
      "add entry category .. index ?? type text internal 0 0 0 value \"MAGICAL_BOX\"\n";
  vtest::WriteWholeFile(dir / "in.script",
                        "set format pc9821\n"
                        "add entry category 2 index 0 type image internal 0 0 0 value photo\n"
                        "add entry category 2 index 1 type image internal 0 0 0 value shot\n"
                        "add entry category 2 index 2 type image internal 0 0 0 value bad\n"
                        "add entry category 2 index 3 type sound internal 0 0 0 value noise\n"
                        "add entry category 2 index 4 type sound internal 0 0 0 value nothing\n"
                        "add entry category 2 index 6 type raw8 internal 0 0 0 value empty\n" +
                            good);
  // A container that lacks a part is not written.
  ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "in.script") + " " + (dir / "in.dat") + "\n");
  // A picture name is tried with several endings. Three are missing before photo.jpg is found and
  // one before shot.png. Both files open but hold no picture, so each then gets a message of its
  // own.
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + (dir / "photo.")), 3);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + (dir / "shot.")), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file " + (dir / "nothing.wav")), 1);
  for (const char* name : {"photo.jpg", "shot.png", "noise.wav"})
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: " + (dir / name) + " can't be used, no entry added\n"), 1) << name;
  // A BMP is refused by the reader's own check of its headers.
  EXPECT_EQ(vtest::Occurrences(run.err, "bad.bmp"), 1) << run.err;
  EXPECT_EQ(vtest::Occurrences(run.err,
                               "ERROR:BMP " + (dir / "bad.bmp") + ": the file ends inside its headers (4 bytes)\n"),
            1)
      << run.err;
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: " + (dir / "empty.bin") + " is empty, no entry added\n"), 1);
  EXPECT_NE(run.err.find("ERROR:Script: " + (dir / "in.dat") + " not written: 6 statements of " + (dir / "in.script") +
                         " failed\n"),
            std::string::npos)
      << run.err;
  // Six lines fail inside the parts script, and the fastbuild that ran it counts as the seventh.
  EXPECT_EQ(run.failed, 7);
  EXPECT_FALSE(vtest::FileExists(dir / "in.dat"));

  // The parts that are there make their entries.
  vtest::WriteWholeFile(dir / "in.script", good);
  run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "in.script") + " " + (dir / "in.dat") + "\nexport gdat2 " +
                               (dir / "in.dat") + " " + (dir / "x") + "\n");
  EXPECT_TRUE(run.result) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Importing text = (MAGICAL BOX)\n"), std::string::npos);
  EXPECT_NE(run.out.find("Intercept!\n"), std::string::npos);
  const std::vector<std::string> entries = vtest::SplitLines(vtest::ReadWholeFile(dir / "x/data00000.ent1"));
  std::vector<std::string> keys;
  for (const std::string& entry : entries) keys.push_back(entry.substr(7));
  EXPECT_EQ(keys, (std::vector<std::string>{"02;05;08;01;02;03;000003", "03;10;05;00;00;00;000004",
                                            "03;10;0c;00;00;00;000077"}));
}

// A part larger than any item the container can make of it is refused by
// its size, before it is read: one line names it, its size and the limit,
// and no entry is added. A raw part as large as an element is taken.
// A BMP picture is bounded by what its headers declare, as every BMP read
// is: a larger file is refused before it is read whole.
TEST(VRKScriptContainer, APictureLargerThanItsHeadersDeclareIsRefused) {
  vtest::TempDir dir;
  vtest::BmpSpec spec;
  spec.width = 4;
  spec.height = 2;
  const std::vector<uint32_t> row = {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000};
  const std::string bmp = vtest::MakeBmp(spec, vtest::BmpRows(24, {row, row}));
  // The reader allows 64 KiB beyond what the headers declare. The file is one byte larger than
  // that, so the test sits exactly on the limit.
  const uint64_t room = bmp.size() + 64 * 1024;
  vtest::WriteSparseFile(dir / "big.bmp", bmp, room + 1);
  vtest::WriteWholeFile(dir / "in.script", "add entry category 2 index 0 type image internal 0 0 0 value big\n");
  ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "in.script") + " " + (dir / "in.dat") + "\n");
  EXPECT_GT(run.failed, 0);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:BMP " + (dir / "big.bmp") + ": its headers declare at most " +
                                            std::to_string(room) + " bytes, the file has " +
                                            std::to_string(room + 1) + ": not read\n"),
            1)
      << run.err;
  // After the refusal no other ending may be tried for the same name, as that would add further
  // lines naming it.
  EXPECT_EQ(vtest::Occurrences(run.err, "big."), 1) << run.err;
  EXPECT_FALSE(vtest::FileExists(dir / "in.dat"));
}

TEST(VRKScriptContainer, PartsLargerThanAnItemAreRefusedByTheirSize) {
  struct Case {
    const char* type;
    const char* file;
    uint64_t largest;
  } cases[] = {{"sound", "big.wav", 2265751}, {"raw8", "big.bin", 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    vtest::TempDir dir;
    // One byte more than the largest part, in a sparse file of zeros. The refusal has to come from
    // the size, before the content could be found to be no sound.
    vtest::WriteSparseFile(dir / c.file, "", c.largest + 1);
    vtest::WriteWholeFile(dir / "in.script", std::string("add entry category 2 index 0 type ") + c.type +
                                                 " internal 0 0 0 value big\n");
    ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "in.script") + " " + (dir / "in.dat") + "\n");
    EXPECT_GT(run.failed, 0);
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: " + (dir / c.file) + " is " + std::to_string(c.largest + 1) +
                                              " bytes, more than a container item can be made from (at most " +
                                              std::to_string(c.largest) + ")\n"),
              1)
        << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "big."), 1) << run.err;
  }
  vtest::TempDir dir;
  // Exactly the largest size. Together with the case of 65536 bytes above, this fixes the limit
  // from both sides.
  vtest::WriteWholeFile(dir / "big.bin", std::string(65535, '\x11'));
  vtest::WriteWholeFile(dir / "in.script", "add entry category 2 index 0 type raw8 internal 0 0 0 value big\n");
  ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "in.script") + " " + (dir / "in.dat") +
                                            "\nexport gdat2 " + (dir / "in.dat") + " " + (dir / "x") + "\n");
  EXPECT_TRUE(run.result) << run.err;
  EXPECT_EQ(vtest::Occurrences(vtest::ReadWholeFile(dir / "x/data00000.ent1"), "02;00;08;00;00;00;"), 1);
}

// The number fields keep their reading (the category's low byte, "..",
// "++", "??", hexadecimal), but a line whose category or index is one that
// the entry table can't hold is refused with the parts script, the line and
// the field: nothing is imported, the fastbuild fails and writes nothing. So
// no part is stored that no entry reaches.
TEST(VRKScriptContainer, AnEntryTheTableCantHoldIsRefused) {
  // The three numbers after internal are reduced to their low bytes: 300 becomes 44, -1 becomes
  // 255 and 65536 becomes 0. They appear like that in the accepted entry with category 254.
  const std::string blob = " type raw7 internal 300 -1 65536 value blob\n";
  const std::string value = " type b16 internal 0 0 0 value 7\n";
  // The category is reduced before it is checked, so 0x1FF is refused as 255 while 0x107 passes as
  // 7 and -256 as 0. The index is checked as read: 0x100 is 256 and refused, .. on the first line
  // is still -1, and ++ after 255 gives 256. In the last case both lines name category 0 and index
  // 0, and the table ends up with a single entry.
  const struct {
    std::string parts;
    std::string refusal;  // after "ERROR:Script <parts script> "; empty: built
    std::vector<vtest::Entry> entries;
  } cases[] = {
      {"add entry category -1 index 70000" + blob,
       "line 1: add entry refused: the category (word 4, \"-1\") is 255, which the entry table can't hold (0 to 254): "
       "255 marks a removed entry, no entry added\n", {}},
      {"add entry category 255 index 255" + value, "line 1: add entry refused: the category (word 4, \"255\") is 255", {}},
      {"add entry category 0x1FF index 0" + value, "line 1: add entry refused: the category (word 4, \"0x1FF\") is 255", {}},
      {"add entry category 7 index 70000" + blob,
       "line 1: add entry refused: the index (word 6, \"70000\") is 70000, which the entry table can't hold (0 to "
       "255), no entry added\n", {}},
      {"add entry category 7 index -1" + value, "line 1: add entry refused: the index (word 6, \"-1\") is -1", {}},
      {"add entry category 7 index 0x100" + value, "line 1: add entry refused: the index (word 6, \"0x100\") is 256", {}},
      {"add entry category 7 index .." + value, "line 1: add entry refused: the index (word 6, \"..\") is -1", {}},
      {"add entry category 7 index 255" + value + "add entry category 7 index ++" + value,
       "line 2: add entry refused: the index (word 6, \"++\") is 256", {}},
      {"add entry category 254 index 255" + blob, "", {vtest::Entry{254, 255, 7, 44, 255, 0, 3}}},
      {"add entry category 0x107 index 0x0FF" + value + "add entry category -256 index 0" + value, "",
       {vtest::Entry{0, 0, 11, 0, 0, 0, 7}, vtest::Entry{7, 255, 11, 0, 0, 0, 7}}},
      {"add entry category ++ index ++" + value + "add entry category .. index ??" + value, "",
       {vtest::Entry{0, 0, 11, 0, 0, 0, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts);
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "blob.bin", std::string(256, '\x5A'));
    vtest::WriteWholeFile(dir / "parts.script", c.parts);
    ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "parts.script") + " " + (dir / "out.dat") + "\n");
    if (!c.refusal.empty()) {
      EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script " + (dir / "parts.script") + " " + c.refusal), 1)
          << run.err;
      // A part announces itself when it is imported, so the absence of that word shows that the
      // line was refused before its file was used.
      EXPECT_EQ(run.out.find("Importing"), std::string::npos);
      EXPECT_GT(run.failed, 0);
      EXPECT_FALSE(vtest::FileExists(dir / "out.dat"));
      continue;
    }
    EXPECT_EQ(run.failed, 0) << run.err;
    GDAT built;
    ASSERT_TRUE(vtest::LoadContainer(built, vtest::ReadWholeFile(dir / "out.dat")));
    EXPECT_EQ(vtest::EntriesOf(built), c.entries);
    // Every part stored is reached by an entry: element 3 is the first
    // and, with the blob, the only one.
    const bool part = c.entries.size() == 1 && std::get<2>(c.entries[0]) == 7;
    EXPECT_EQ(vtest::ElementOf(built, 3), part ? std::string(256, '\x5A') : std::string());
  }
}

// flush gdat2 takes a category that the table can hold, or nothing.
TEST(VRKScriptContainer, AFlushOfACategoryTheTableCantHoldIsRefused) {
  // Unlike add entry, flush doesn't reduce the number first: 300 is refused as 300 and not taken
  // as 44.
  for (const char* category : {"-1", "255", "300"}) {
    vtest::TempDir dir;
    ScriptOutput run = RunScriptText(dir, "create gdat2 " + (dir / "f.dat") + "\nflush gdat2 category " + category + "\n");
    EXPECT_EQ(run.failed, 1) << category;
    EXPECT_NE(run.err.find(std::string("flush gdat2 refused: the category (word 4, \"") + category + "\") is " +
                           category + ", which the entry table can't hold (0 to 254)"),
              std::string::npos)
        << run.err;
  }
}

TEST(VRKScriptContainer, CreatedContainersMergeFlushAndWrite) {
  vtest::TempDir dir;
  WriteParts(dir);
  // The second create drops the container of the first, so first.dat never appears. The next
  // blocks write m.dat and f.dat, and the merge and end after them stand outside any block and
  // leave the run successful.
  ScriptOutput run = RunScriptText(
      dir, "fastbuild gdat2 " + (dir / "parts.script") + " " + (dir / "parts.dat") +
               "\ncreate gdat2 " + (dir / "first.dat") + "\ncreate gdat2 " + (dir / "m.dat") +
               "\nadd entry category 7 index 9 type b16 internal 0 0 0 value 1\n"
               "merge gdat2 " + (dir / "parts.dat") + "\nflush gdat2 category 8\nset format pc9821\nend gdat2\n"
               "create gdat2 " + (dir / "f.dat") + "\nmerge gdat2 " + (dir / "parts.dat") +
               " static\nflush gdat2 category 7\nflush gdat2 7\nend gdat2\n"
               "merge gdat2 " + (dir / "parts.dat") + "\nend gdat2\n"
               "export gdat2 " + (dir / "m.dat") + " " + (dir / "x") + " html\n");
  EXPECT_TRUE(run.result);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: no container to add entry to\n"), 1);
  EXPECT_FALSE(vtest::FileExists(dir / "first.dat"));
  // The sizes are equal, so m.dat holds the merged parts without the entry from the add entry
  // line. Flushing category 8 removes nothing, because the parts are all in category 7.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "m.dat").size(), vtest::ReadWholeFile(dir / "parts.dat").size());
  EXPECT_EQ(vtest::ReadWholeFile(dir / "x/index.html"), "<html>\n<body>\n</body>\n</html>\n");
  EXPECT_TRUE(vtest::FileExists(dir / "f.dat"));
  // Flushing category 7 removes what the merge brought in, which leaves a smaller container that
  // can still be written.
  EXPECT_LT(vtest::ReadWholeFile(dir / "f.dat").size(), vtest::ReadWholeFile(dir / "parts.dat").size());
}

// A merge that runs out of room fails, and the container it went into is
// not written.
TEST(VRKScriptContainer, AContainerAMergeFailedIntoIsNotWritten) {
  vtest::TempDir dir;
  std::vector<vtest::EntrySpec> entries;
  // Makes one entry more than the table can hold. The number is split over two key bytes, so 300
  // gives category 1 and index 44. The keys have to differ, since a repeated key wouldn't need a
  // new place.
  for (int i = 0; i <= GDAT::kEntryCapacity; i++) {
    entries.push_back({static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 11, 0, 0, 0, 1});
  }
  vtest::WriteWholeFile(dir / "many.dat", vtest::BuildPack(vtest::PackLayout::C,
                                                            {vtest::PackItem(vtest::EntryTableBytes(entries))}));
  ScriptOutput run = RunScriptText(dir, "create gdat2 " + (dir / "new.dat") + "\nmerge gdat2 " + (dir / "many.dat") +
                                            "\nend gdat2\n");
  EXPECT_NE(run.out.find(" ... failed.\n"), std::string::npos) << run.out;
  const std::string line = "ERROR:Script " + (dir / "s.script") + " line ";
  EXPECT_EQ(run.err, "ERROR:GDAT: entry table is full\n" + line + "2: merge gdat2 failed\nERROR:Script: " +
                         (dir / "new.dat") + " not written: a merge into it failed\n" + line + "3: end gdat2 failed\n");
  // The failed merge and the refused end count separately, because the failure is remembered until
  // the container is ended.
  EXPECT_EQ(run.failed, 2);
  EXPECT_FALSE(vtest::FileExists(dir / "new.dat"));
}

TEST(VRKScriptContainer, SetFormatInsideAFastbuildChoosesThePictureCoding) {
  // The format line stands before the picture in the parts script and has to take effect for it.
  // The refused format counts as a failed line, so no container is written; the export then finds
  // no file, which is why the result of the run is false for amiga.
  const struct {
    const char* format;
    const char* coding;  // null: the format is refused and no container written
  } cases[] = {{"pc9821", "as IMG3"}, {"pcdos", "as IMG9"}, {"amiga", nullptr}};
  for (const auto& c : cases) {
    vtest::TempDir dir;
    WriteParts(dir);
    vtest::WriteWholeFile(dir / "f.script", std::string("set format ") + c.format +
                                                "\nadd entry category 7 index 0 type image internal 0 0 0 value pic\n");
    ScriptOutput run = RunScriptText(dir, "fastbuild gdat2 " + (dir / "f.script") + " " + (dir / "f.dat") +
                                              "\nexport gdat2 " + (dir / "f.dat") + " " + (dir / "x") + "\n");
    EXPECT_EQ(run.result, c.coding != nullptr) << c.format;
    if (c.coding != nullptr) {
      EXPECT_NE(run.out.find(c.coding), std::string::npos) << c.format;
    } else {
      EXPECT_NE(run.err.find("set format refused: the format is pcdos or pc9821, not amiga\n"), std::string::npos)
          << run.err;
      EXPECT_FALSE(vtest::FileExists(dir / "f.dat"));
    }
  }
}

// A word longer than its buffer refuses its statement, which then does
// nothing; the same word fits where its buffer is larger.
TEST(VRKScriptRefusals, WordsLongerThanTheirBuffers) {
  // Words count from 1, so the category value is word 4 and the entry's value word 14. The limits
  // differ by place: 7 for the category, 127 for the value, 63 for the option after it. The case
  // with 63 characters runs and shows that the limit itself still fits.
  const struct {
    std::string line;
    std::string error;  // empty: the line runs
  } cases[] = {
      {"add entry category 0x0000000F index 1 type b16 internal 0 0 0 value 7",
       "add entry refused: word 4 is 10 characters long, the limit is 7"},
      {"add entry category 15 index 1 type b16 internal 0 0 0 value " + std::string(128, '1'),
       "add entry refused: word 14 is 128 characters long, the limit is 127"},
      {"add entry category 15 index 1 type b16 internal 0 0 0 value 7 " + std::string(64, 'f'),
       "add entry refused: word 15 is 64 characters long, the limit is 63"},
      {"add entry category 15 index 1 type b16 internal 0 0 0 value 7 " + std::string(63, 'f'), ""},
      {"set variable " + std::string(64, 'n') + " v", "set variable refused: word 3 is 64 characters long, the limit is 63"},
      {"run script " + std::string(256, 'p'), "run script refused: word 3 is 256 characters long, the limit is 255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    vtest::TempDir dir;
    vtest::WriteWholeFile(dir / "parts.script", c.line + "\n");
    // An add entry line needs a container, so it is run as a parts script through fastbuild. The
    // other statements run directly.
    ScriptOutput run = RunScriptText(dir, c.line.rfind("add", 0) == 0 ? "fastbuild gdat2 " + (dir / "parts.script") + " " +
                                                                          (dir / "out.dat") + "\n"
                                                                    : c.line + "\n");
    const bool parts = c.line.rfind("add", 0) == 0;
    const std::string script = parts ? "parts.script" : "s.script";
    // A container that lacks a part is not written, and its fastbuild fails.
    const std::string unwritten = parts ? "ERROR:Script: " + (dir / "out.dat") + " not written: 1 statement of " +
                                              (dir / "parts.script") + " failed\nERROR:Script " + (dir / "s.script") +
                                              " line 1: fastbuild gdat2 failed\n"
                                        : "";
    EXPECT_EQ(run.err, c.error.empty() ? "" : "ERROR:Script " + (dir / script) + " line 1: " + c.error + "\n" + unwritten);
    // A refused parts line counts itself and the fastbuild around it, which makes two; a refused
    // direct line is just one.
    EXPECT_EQ(run.failed, c.error.empty() ? 0 : parts ? 2 : 1);
    EXPECT_EQ(vtest::FileExists(dir / "out.dat"), parts && c.error.empty());
  }

  // In the executable block the field words are short.
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "exe.bin", ExeImage());
  ScriptOutput run = RunScriptText(dir, "use skull_exe " + (dir / "exe.bin") + "\nmodify ai 3 " +
                                            std::string(32, 'h') + " 5\nend skull_exe " + (dir / "exe2.bin") + "\n");
  EXPECT_EQ(run.err, "ERROR:Script " + (dir / "s.script") +
                         " line 2: modify ai refused: word 4 is 32 characters long, the limit is 31\n");
  // The refused line changes nothing, but the block still writes its image, which therefore equals
  // the input.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "exe2.bin"), ExeImage());
}

// What a job read, or was told to read, is never its output: the write is
// refused with the role the file has, and the file keeps its bytes. A job is
// a statement, or a block with its statements (use ... end). An output of the
// job is no input until a statement reads it, and a later job may write over
// what an earlier one read.
TEST(VRKScriptRefusals, NoStatementWritesOverAFileTheJobReads) {
  const std::string build = "fastbuild gdat2 @/parts.script @/c.dat\n";
  // Both sides of the rule. A file is recognised by its identity and not by its spelling:
  // @/./dm1.dat is the same file as @/dm1.dat, though the message keeps the spelling of the
  // script. An open use block holds its input against other statements too, such as convert
  // dungeon or file end. The three cases without a role read and write the same files in separate
  // jobs and must run.
  const struct {
    std::string script;  // "@" stands for the test's directory
    std::string output;  // the output refused, as the script spells it; empty: none
    const char* role;
  } cases[] = {
      {"use dng2 @/d.dat\nend dng2 @/d.dat\n", "@/d.dat", "the dungeon of use dng2"},
      {"use dng2 @/d.dat\nconvert dungeon @/dm1.dat @/d.dat dm1 dm2\n", "@/d.dat", "the dungeon of use dng2"},
      {"convert dungeon @/dm1.dat @/./dm1.dat dm1 dm2\n", "@/./dm1.dat", "the dungeon of convert dungeon"},
      {"use skull_exe @/exe.bin\nend skull_exe @/exe.bin\n", "@/exe.bin", "the executable of use skull_exe"},
      {"use skull_exe @/exe.bin\nfile create type x\nfile append w 1\nfile end exe\n", "@/exe.bin",
       "the executable of use skull_exe"},
      {"create gdat2 @/c.dat\nmerge gdat2 @/c.dat\nend gdat2\n", "@/c.dat", "a container of merge gdat2"},
      {"unmerge gdat2 @/c.dat @/u.dat cat7\nunmerge gdat2 @/u.dat @/c.dat cat7\n", "", nullptr},
      {"run script @/n.script\nconvert dungeon @/dm1.dat @/n.script dm1 dm2\n", "", nullptr},
      {"fastbuild gdat2 @/parts.script @/pic.bmp\n", "@/pic.bmp", "a part of parts.script"},
      {"fastbuild gdat2 @/parts.script @/parts.script\n", "@/parts.script", "the parts script of fastbuild gdat2"},
      {build + "unmerge gdat2 @/c.dat @/u.dat cat7\nfastbuild gdat2 @/parts.script @/u.dat\n", "", nullptr},
  };
  for (const auto& c : cases) {
    vtest::TempDir dir;
    // Takes its text by value, so the case keeps its @ signs and just the copy gets the directory.
    auto here = [&](std::string text) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) text.replace(at, 1, dir.path());
      return text;
    };
    SCOPED_TRACE(c.script);
    WriteParts(dir);
    vtest::WriteWholeFile(dir / "d.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
    vtest::WriteWholeFile(dir / "dm1.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)));
    vtest::WriteWholeFile(dir / "exe.bin", ExeImage());
    vtest::WriteWholeFile(dir / "n.script", "BREAKPOINT\n");
    // c.dat is built in a run of its own, so none of the files it used count as inputs of the job
    // under test.
    ASSERT_EQ(RunScriptText(dir, here(build)).failed, 0);
    const std::string output = here(c.output);
    // Kept for the comparison at the end: the refusal has to come before the output is opened, or
    // the input would already have been emptied.
    const std::string before = c.role != nullptr ? vtest::ReadWholeFile(output) : "";
    ScriptOutput run = RunScriptText(dir, here(c.script));
    if (c.role == nullptr) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.failed, 0);
      continue;
    }
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:" + output + " is an input of this job (" + c.role + "): not written\n"),
              1)
        << run.err;
    EXPECT_EQ(run.failed, 1) << run.err;
    EXPECT_EQ(vtest::ReadWholeFile(output), before);
  }
}
