// Command scripts run by the program as a user runs them: the scripts lie in
// t/ and run from its parent, which links the repository's "packages" and
// "vrk", as "vornak -m cnsl -soff -sin t/x.script".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon/Dm2Fixtures.h"
#include "support/DungeonBuilder.h"
#include "support/MediaFiles.h"
#include "support/RunProgram.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

struct ScriptRun {
  int status = -1;
  std::string out;
  std::string err;
};

class ScriptDirectory {
 public:
  ScriptDirectory() {
    std::filesystem::create_directory(root_ / "t");
    // The tilesets, the lookup tables and the map view's pictures.
    vtest::LinkDirectories(std::string(VORNAK_PACKAGES) + "/..", root_.path(), {"packages", "vrk", "vrkdata", "data"});
  }

  std::string operator/(const std::string& name) const { return root_ / ("t/" + name); }
  const std::string& root() const { return root_.path(); }

  void Write(const std::string& name, const std::string& bytes) const { vtest::WriteWholeFile(*this / name, bytes); }
  std::string Read(const std::string& name) const { return vtest::ReadWholeFile(*this / name); }
  bool Exists(const std::string& name) const { return vtest::FileExists(*this / name); }

  // Runs t/<script> from the root, or the script by its bare name from t/.
  ScriptRun Script(const std::string& script, bool fromInside = false) const {
    const std::string cwd = fromInside ? root_ / "t" : root_.path();
    vtest::ProgramResult result =
        vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl", "-soff", "-sin", fromInside ? script : "t/" + script}, cwd, 60,
                          {"SDL_VIDEODRIVER=dummy"});
    return ScriptRun{result.exitStatus, vtest::StripAnsi(result.out), vtest::StripAnsi(result.err)};
  }

 private:
  vtest::TempDir root_;
};

bool NoSanitizerReport(const ScriptRun& run) {
  return run.err.find("Sanitizer") == std::string::npos && run.err.find("runtime error") == std::string::npos;
}

// Two parts of a container beside their script: pic.bmp, a 4 x 2 picture
// (two white columns, two black), and blob.bin, a raw block.
void WritePictureAndBlob(const ScriptDirectory& t) {
  vtest::BmpSpec spec;
  spec.width = 4;
  spec.height = 2;
  const std::vector<uint32_t> row = {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000};
  t.Write("pic.bmp", vtest::MakeBmp(spec, vtest::BmpRows(24, {row, row})));
  t.Write("blob.bin", "blob of seven");
}

}  // namespace

TEST(VornakScripts, FileBlockWritesWordsBesideTheScript) {
  ScriptDirectory t;
  t.Write("a.script",
          "file create type x\nfile append w 0x1234\nfile append w 7\nfile append w 0x1g\n"
          "file append w -1\nfile append w X12\nfile end out\n");
  ScriptRun run = t.Script("a.script");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  EXPECT_EQ(vtest::ToHex(t.Read("out.bin")), "34 12 07 00 10 00 FF FF 00 00");
  std::filesystem::remove(t / "out.bin");
  run = t.Script("a.script", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(vtest::ToHex(t.Read("out.bin")), "34 12 07 00 10 00 FF FF 00 00");
}

TEST(VornakScripts, BreakpointsCommentsAndLongLines) {
  ScriptDirectory t;
  t.Write("bp.script", "BREAKPOINT\n--BREAKPOINT\n" + std::string(1019, 'x') + " BREAKPOINT\n" +
                           std::string(400, 'w') + " script t/none\n");
  ScriptRun run = t.Script("bp.script");
  // The overlong line is refused whole; the next one is an unknown statement.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 1);
  EXPECT_EQ(run.err,
            "ERROR:Script t/bp.script line 3: the line is longer than 1019 characters, not run\n"
            "ERROR:Script t/bp.script line 4: unknown statement " + std::string(40, 'w') + "...\n");
}

TEST(VornakScripts, ASelfRunningScriptStopsAtSixteen) {
  ScriptDirectory t;
  t.Write("self.script", "run script t/self.script\nBREAKPOINT\n");
  ScriptRun run = t.Script("self.script");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 16);
  EXPECT_EQ(run.err,
            "ERROR:Script: scripts nested too deeply (limit 16)\n"
            "ERROR:Script t/self.script line 1: run script failed\n");
}

TEST(VornakScripts, BuildAndExport) {
  ScriptDirectory t;
  t.Write("parts.script",
          "add entry category 7 index ++ type text internal 0 0 0 value HELLO_WORLD\n"
          "add entry category 7 index ++ type image internal 0 0 0 value pic fliph\n"
          "add entry category 7 index .. type sound internal 0 0 0 value tone\n"
          "add entry category 7 index ++ type raw7 internal 0 0 0 value blob\n"
          "add entry category 7 index ++ type b16 internal 0 0 0 value 0x1234\n");
  WritePictureAndBlob(t);
  std::string samples;
  for (int i = 0; i < 64; i++) samples += static_cast<char>(i % 8 < 4 ? 0x40 : 0xC0);
  t.Write("tone.wav", vtest::MakeWav(6000, 8, samples));
  t.Write("b.script", "fastbuild gdat2 t/parts.script t/b.dat\nexport gdat2 t/b.dat t/x\nBREAKPOINT\n");
  ScriptRun run = t.Script("b.script");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  EXPECT_NE(run.out.find("Importing text = (HELLO WORLD)"), std::string::npos);
  EXPECT_EQ(vtest::Occurrences(run.out, "Breakpoint"), 0);
  EXPECT_EQ(vtest::ToHex(t.Read("b.dat").substr(0, 2)), "05 80");
  const std::vector<std::string> entries = vtest::SplitLines(t.Read("x/data00000.ent1"));
  std::vector<std::string> keys;
  for (const std::string& entry : entries) keys.push_back(entry.substr(7, 8));
  EXPECT_EQ(keys, (std::vector<std::string>{"07;00;05", "07;01;01", "07;01;02", "07;02;07", "07;03;0b"}));
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[4].substr(entries[4].size() - 6), "004660");
  EXPECT_EQ(t.Read("x/data/data00006.data"), t.Read("blob.bin"));
  std::string bmp;
  std::string text;
  for (const auto& item : std::filesystem::recursive_directory_iterator(t / "x")) {
    if (item.path().extension() == ".bmp") bmp = vtest::ReadWholeFile(item.path().string());
    if (item.path().extension() == ".txt") text = vtest::ReadWholeFile(item.path().string());
  }
  const std::vector<uint32_t> mirrored = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF};
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(static_cast<uint8_t>(bmp[10])), vtest::BmpRows(24, {mirrored, mirrored}));
  EXPECT_EQ(text, "HELLO WORLD\n");
}


TEST(VornakScripts, Refusals) {
  ScriptDirectory t;
  for (int i = 1; i <= 5; i++) t.Write("keep" + std::to_string(i) + ".dat", "OLD");
  auto fixture = dm2test::MakeLayoutFixture();
  t.Write("cut.dat", dm2test::SaveToBytes(*fixture).substr(0, 60));
  t.Write("r.script",
          "add entry category 1 index 1 type raw7 internal 0 0 0 value blob\n"
          "use dng2 t/missing.dat\nend dng2 t/keep1.dat\n"
          "use skull_exe t/missing.exe\nend skull_exe t/keep2.dat\n"
          "convert dungeon t/missing.dat t/keep3.dat dm1 dm2\n"
          "fastbuild gdat2 t/missing.script t/keep4.dat\n"
          "use dng2 t/cut.dat\nend dng2 t/keep5.dat\n"
          "create gdat2 t/e.dat\nend gdat2\n"
          "export gdat2 t/missing.dat t/xx\n");
  ScriptRun run = t.Script("r.script");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  // Each refused line is named once, with its number.
  for (int line : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script t/r.script line " + std::to_string(line) + ": "), 1) << line;
  }
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script t/r.script line 10: "), 0);
  for (int i = 1; i <= 5; i++) {
    const std::string keep = "keep" + std::to_string(i) + ".dat";
    EXPECT_EQ(t.Read(keep), "OLD") << keep;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: t/" + keep + " not written: its input failed\n"), 1) << keep;
  }
  EXPECT_FALSE(t.Exists("e.dat"));
  EXPECT_FALSE(t.Exists("xx"));
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Script: no container to add entry to\n"), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file t/missing.dat\n"), 3);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file t/missing.exe\n"), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't open file t/missing.script\n"), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:File: unexpected end of file: cut.dat: the dungeon ends at byte 60, "), 1);
  EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:GDAT: no elements to write\n"), 1);
}


TEST(VornakScripts, ExecutableTables) {
  ScriptDirectory t;
  const std::string zeros(0x76722, '\0');
  t.Write("exe.bin", zeros);
  t.Write("x.script",
          "use skull_exe t/exe.bin\nmodify ai ** hp 0\nmodify ai 3 armor 3\nmodify ai 3 binchar36 5\n"
          "modify spell ** flush\nmodify spell 5 s2 zo difficulty 7 type missile\nend skull_exe t/exe2.bin\n");
  ScriptRun run = t.Script("x.script");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string after = t.Read("exe2.bin");
  ASSERT_EQ(after.size(), zeros.size());
  int differences = 0;
  for (size_t i = 0; i < after.size(); i++) differences += after[i] != zeros[i] ? 1 : 0;
  EXPECT_EQ(differences, 66);
  EXPECT_EQ(vtest::ToHex(after.substr(0x7277C, 2)), "01 00");
  EXPECT_EQ(vtest::ToHex(after.substr(0x727E6, 1)), "0A");
  EXPECT_EQ(vtest::ToHex(after.substr(0x7663A, 8)), "00 00 6B 00 07 00 02 00");
}

TEST(VornakScripts, DungeonsConvertRoundTripAndQuickLoad) {
  ScriptDirectory t;
  auto dm1 = vtest::BuildSmallDungeon(2, true);
  const std::string bytes = vtest::SaveDungeonBytes(*dm1);
  ASSERT_FALSE(bytes.empty());
  t.Write("dm1.dat", bytes);
  t.Write("d.script",
          "convert dungeon t/dm1.dat t/dm2.dat dm1 dm2\n"
          "use dng2 t/dm2.dat\nend dng2 t/dm2b.dat\n"
          "use vornak\nquickload dungeon t/dm2.dat sk\nend vornak\n");
  ScriptRun run = t.Script("d.script");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  EXPECT_NE(run.out.find("Converted Creature = 1"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
  ASSERT_TRUE(t.Exists("dm2.dat"));
  EXPECT_EQ(t.Read("dm2.dat"), t.Read("dm2b.dat"));

  // The console's open map runs a quickload script of its own.
  std::filesystem::create_directories(t.root() + "/gamedata/dm1/pc");
  vtest::WriteWholeFile(t.root() + "/gamedata/dm1/pc/pcdm_master.dat", bytes);
  const vtest::ProgramResult console = vtest::RunProgramWithInput(VORNAK_EXE, {"-m", "cnsl"}, t.root(),
                                                                 "open map dm1\nquit\n", 60, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(console.exitStatus, 0);
  EXPECT_EQ(vtest::StripAnsi(console.err).find("ERROR:"), std::string::npos) << console.err;
}

// Every statement that fails or is refused makes the run exit 1 with a line
// naming the script line; the script goes on after it.
TEST(VornakScripts, AFailedStatementMakesTheRunFail) {
  const std::string longName(300, 'y');
  const struct {
    std::string statement;
    std::string error;
  } cases[] = {
      {"convert dungeon t/missing.dat t/o.dat dm1 dm2", "ERROR:Can't open file t/missing.dat\n"},
      {"convert dungeon t/missing.dat t/o.dat dm1 dm2", "ERROR:Script t/s.script line 2: convert dungeon failed\n"},
      {"export gdat2 /nonexist.dat t/o html", "ERROR:Script t/s.script line 2: export gdat2 failed\n"},
      {"frobnicate now", "ERROR:Script t/s.script line 2: unknown statement frobnicate\n"},
      {"convert dungeon t/dm1.dat t/" + longName + ".dat dm1 dm2",
       "ERROR:Script t/s.script line 2: convert dungeon refused: word 4 is 306 characters long, the limit is 255\n"},
      {"convert dungeon t/dm1.dat t/o.dat",
       "ERROR:Script t/s.script line 2: convert dungeon refused: missing words, the form is convert dungeon "
       "<input> <output> dm1 dm2\n"},
      {"quickload dungeon t/dm1.dat", "ERROR:Script t/s.script line 2: quickload dungeon refused: outside use "
                                      "vornak ... end vornak\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement.substr(0, 60));
    ScriptDirectory t;
    t.Write("dm1.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)));
    t.Write("s.script", "-- the statement comes second\n" + c.statement + "\nBREAKPOINT\n");
    ScriptRun run = t.Script("s.script");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, c.error), 1) << run.err;
    // The run goes on after the failed statement; export gdat2 ends it.
    const bool ends = c.statement.rfind("export", 0) == 0;
    EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), ends ? 0 : 1);
    EXPECT_FALSE(t.Exists("o.dat"));
  }

  ScriptDirectory t;
  ScriptRun missing = t.Script("none.script");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ERROR:Can't open file t/none.script\n");
}

// A line that is no text or too long runs nothing and fails the run with one
// line naming the script; old Mac text runs line by line.
TEST(VornakScripts, LinesThatAreNoTextOrTooLong) {
  const std::string nul(1, '\0');
  const std::string convert = "convert dungeon t/dm1.dat t/o.dat dm1 dm2";
  const struct {
    std::string text;
    std::string error;  // the one line of stderr; empty for none
  } cases[] = {
      {nul + convert + "\n",
       "ERROR:Script t/s.script line 1: a NUL byte at column 1, the script is no text: the rest is not run\n"},
      {std::string(1100, ' ') + convert + "\n",
       "ERROR:Script t/s.script line 1: the line is longer than 1019 characters, not run\n"},
      {"convert dungeon t/dm1.dat t/dm2.dat dm1 dm2\nuse dng2 t/dm2.dat\nend dng2 t/o" + nul + ".dat\n",
       "ERROR:Script t/s.script line 3: a NUL byte at column 13, the script is no text: the rest is not run\n"},
      {"file create\rfile append x 1\rfile end o\r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    ScriptDirectory t;
    t.Write("dm1.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)));
    t.Write("s.script", c.text);
    ScriptRun run = t.Script("s.script");
    EXPECT_EQ(run.status, c.error.empty() ? 0 : 1);
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(t.Exists("o.bin"), c.error.empty());
    // Nothing under the name cut at the NUL byte, nor under the statement's.
    EXPECT_FALSE(t.Exists("o"));
    EXPECT_FALSE(t.Exists("o.dat"));
  }
}

// A script of 2 GB of NUL bytes is refused at its first line, as the
// start-up script and from a script, without being read whole.
TEST(VornakScripts, AHugeScriptOfNulBytesIsRefusedAtItsFirstLine) {
  ScriptDirectory t;
  t.Write("big.dat", "");
  std::filesystem::resize_file(t / "big.dat", 2ull << 30);
  t.Write("s.script", "run script t/big.dat\nBREAKPOINT\n");
  const std::string refusal = ": a NUL byte at column 1, the script is no text: the rest is not run\n";
  ScriptRun run = t.Script("big.dat");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ERROR:Script t/big.dat line 1" + refusal);
  run = t.Script("s.script");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ERROR:Script t/big.dat line 1" + refusal);
  EXPECT_EQ(vtest::Occurrences(run.out, "Script: Breakpoint intercepted\n"), 1);
}

// A word longer than its buffer is not cut to another name: the statement
// does nothing.
TEST(VornakScripts, AnOverlongPathOverwritesNothing) {
  ScriptDirectory t;
  t.Write("dm1.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)));
  const std::string stem(250, 'x');
  // What the path would have been cut to at 255 characters.
  t.Write(stem + "_su", "precious");
  t.Write("s.script", "convert dungeon t/dm1.dat t/" + stem + "_suffix.dat dm1 dm2\n");
  ScriptRun run = t.Script("s.script");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(t.Read(stem + "_su"), "precious");
  EXPECT_FALSE(t.Exists(stem + "_suffix.dat"));
  EXPECT_EQ(run.err, "ERROR:Script t/s.script line 1: convert dungeon refused: word 4 is 263 characters long, "
                     "the limit is 255\n");
}

// No statement writes over its own input, and a block name stays beside its
// script.
TEST(VornakScripts, InputsAndWhatIsBesideTheScriptAreKept) {
  ScriptDirectory t;
  const std::string dungeon = vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false));
  t.Write("a.dat", dungeon);
  std::filesystem::create_directory(t / "sub");
  t.Write("sub/s.script",
          "convert dungeon t/a.dat t/a.dat dm1 dm2\n"
          "convert dungeon t/a.dat t/./a.dat dm1 dm2\n"
          "fastbuild gdat2 t/sub/s.script t/sub/s.script\n"
          "file create type x\nfile append w 1\nfile end ../x\n"
          "file create type x\nfile append w 1\nfile end /tmp/x\n"
          "file create type x\nfile append w 1\nfile end in/../../x\n"
          "file create type x\nfile append w 1\nfile end kept\n");
  const std::string script = t.Read("sub/s.script");
  ScriptRun run = t.Script("sub/s.script");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
  EXPECT_EQ(t.Read("a.dat"), dungeon);
  EXPECT_EQ(t.Read("sub/s.script"), script);
  const std::string line = "ERROR:Script t/sub/s.script line ";
  EXPECT_EQ(run.err,
            "ERROR:t/a.dat is an input of this job (the dungeon of convert dungeon): not written\n"
            "ERROR:t/./a.dat is an input of this job (the dungeon of convert dungeon): not written\n"
            "ERROR:t/sub/s.script is an input of this job (the -sin script): not written\n" +
                line + "6: file end refused: \"../x\" is no block name beside the script\n" + line +
                "9: file end refused: \"/tmp/x\" is no block name beside the script\n" + line +
                "12: file end refused: \"in/../../x\" is no block name beside the script\n");
  EXPECT_FALSE(t.Exists("x.bin"));
  EXPECT_FALSE(vtest::FileExists(t.root() + "/x.bin"));
  EXPECT_EQ(vtest::ToHex(t.Read("sub/kept.bin")), "01 00");
}

namespace {

// A statement block that gives a Dungeon Master II dungeon in t/dm2.dat and
// a container in t/in.dat, from the first-game dungeon t/dm1.dat.
const char* const kMakeInputs =
    "convert dungeon t/dm1.dat t/dm2.dat dm1 dm2\n"
    "fastbuild gdat2 t/parts.script t/in.dat\n";

void WriteInputs(const ScriptDirectory& t) {
  t.Write("dm1.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)));
  t.Write("parts.script", "add entry category 7 index 1 type b16 internal 0 0 0 value 0x1234\n");
}

// The parts of a container beside their script, as the parts directory of
// the demo holds them: a picture and a raw block.
void WriteParts(const ScriptDirectory& t) {
  WritePictureAndBlob(t);
  t.Write("parts.script",
          "add entry category 7 index ++ type image internal 0 0 0 value pic\n"
          "add entry category 7 index ++ type raw7 internal 0 0 0 value blob\n");
}

}  // namespace

// Every statement that writes a file refuses a pipe or a device by its kind,
// at once: one line names it, the statement fails, and nothing waits.
TEST(VornakScripts, APipeOrADeviceForAnOutputIsRefusedAndNeverWaitedOn) {
  const struct {
    std::string statements;
    std::string target;  // made a pipe, unless it is a device already
    std::string kind;
  } cases[] = {
      {"convert dungeon t/dm1.dat t/o.dat dm1 dm2\n", "t/o.dat", "a pipe, not a file"},
      {"convert dungeon t/dm1.dat /dev/null dm1 dm2\n", "/dev/null", "a device, not a file"},
      {"unmerge gdat2 t/in.dat t/o.dat cat7\n", "t/o.dat", "a pipe, not a file"},
      {"file create type x\nfile append w 1\nfile end o\n", "t/o.bin", "a pipe, not a file"},
      {"use dng2 t/dm2.dat\nend dng2 t/o.dat\n", "t/o.dat", "a pipe, not a file"},
      {"create gdat2 t/o.dat\nmerge gdat2 t/in.dat\nend gdat2\n", "t/o.dat", "a pipe, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    ScriptDirectory t;
    WriteInputs(t);
    const std::string target = c.target[0] == '/' ? c.target : t.root() + "/" + c.target;
    if (c.target[0] != '/') {
      ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    }
    t.Write("s.script", std::string(kMakeInputs) + c.statements);
    ScriptRun run = t.Script("s.script");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(NoSanitizerReport(run)) << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't write file " + c.target + ": it is " + c.kind + "\n"), 1u)
        << run.err;
    EXPECT_EQ(std::filesystem::status(target).type(), c.target[0] == '/' ? std::filesystem::file_type::character
                                                                         : std::filesystem::file_type::fifo);
  }
}

// The editor's save refuses a pipe at work/dungeon.dat by its kind.
TEST(VornakScripts, TheEditorsSaveRefusesAPipe) {
  ScriptDirectory t;
  std::filesystem::create_directory(t.root() + "/work");
  ASSERT_EQ(mkfifo((t.root() + "/work/dungeon.dat").c_str(), 0600), 0);
  const vtest::ProgramResult run = vtest::RunProgramWithInput(
      VORNAK_EXE, {"-m", "cnsl"}, t.root(), "ui CreateBlank\nui CreateNewMap\nui SaveCurrentSK\n", 60,
      {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(vtest::StripAnsi(run.err), "ERROR:Can't write file work/dungeon.dat: it is a pipe, not a file\n");
  EXPECT_NE(vtest::StripAnsi(run.out).find("VRK:>failed.\n"), std::string::npos) << run.out;
}

// A disk that is full: each statement that writes fails with the system's
// reason, the file it was to replace keeps its bytes, and no file is left
// empty.
TEST(VornakScripts, AFullDiskKeepsTheOutputsThatWereThere) {
  vtest::SmallDisk disk(300 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ScriptDirectory t;
  WriteInputs(t);
  t.Write("first.script", std::string(kMakeInputs) + "convert dungeon t/dm1.dat " + disk / "out.dat" + " dm1 dm2\n");
  ASSERT_EQ(t.Script("first.script").status, 0);
  const std::string before = vtest::ReadWholeFile(disk / "out.dat");
  ASSERT_FALSE(before.empty());
  // A larger dungeon, which no longer fits.
  t.Write("big.dat", vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(4, true)));
  // The file block is written beside its script, on the full disk.
  vtest::WriteWholeFile(disk / "f.script", "file create type x\nfile append w 1\nfile end block\n");
  disk.Fill();

  const struct {
    std::string statements;
    std::string output;
  } cases[] = {
      {"convert dungeon t/big.dat " + disk / "out.dat" + " dm1 dm2\n", disk / "out.dat"},
      {"fastbuild gdat2 t/parts.script " + disk / "c.dat" + "\n", disk / "c.dat"},
      {"use dng2 t/dm2.dat\nend dng2 " + disk / "d.dat" + "\n", disk / "d.dat"},
      {"run script " + disk / "f.script" + "\n", disk / "block.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    t.Write("s.script", c.statements);
    ScriptRun run = t.Script("s.script");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:Can't write file " + c.output + ": No space left on device\n"), 1u)
        << run.err;
  }
  EXPECT_EQ(vtest::ReadWholeFile(disk / "out.dat"), before);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(disk.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f.script", "filler", "out.dat"}));
}

// Run in the parts directory: no output of fastbuild is one of its parts or
// scripts, whatever the spelling.
TEST(VornakScripts, AFastbuildNeverWritesOverItsPartsOrScripts) {
  const struct {
    const char* output;
    const char* role;
  } cases[] = {
      {"blob.bin", "a part of parts.script"},
      {"./pic.bmp", "a part of parts.script"},
      {"parts.script", "the parts script of fastbuild gdat2"},
      {"b.script", "the -sin script"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ScriptDirectory t;
    WriteParts(t);
    t.Write("b.script", std::string("fastbuild gdat2 parts.script ") + c.output + "\n");
    const std::vector<std::string> names = {"pic.bmp", "blob.bin", "parts.script", "b.script"};
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(t.Read(name));
    ScriptRun run = t.Script("b.script", true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("ERROR:") + c.output + " is an input of this job (" + c.role + "): not written\n");
    for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(t.Read(names[i]), before[i]) << names[i];
  }
}

// A container that lacks a part or a merge is not written: a good file of
// that name keeps its bytes, and the statement fails.
TEST(VornakScripts, AContainerIsWrittenWholeOrNotAtAll) {
  const struct {
    const char* bad;  // what stands at bad.bin
    const char* script;
    const char* err;  // a line of what the run says
  } cases[] = {
      {"missing", "fastbuild gdat2 bad.script out.dat\n", "ERROR:Can't open file ./bad.bin\n"},
      {"directory", "fastbuild gdat2 bad.script out.dat\n", "ERROR:Can't open file ./bad.bin: it is a directory\n"},
      {"pipe", "fastbuild gdat2 bad.script out.dat\n", "ERROR:Can't open file ./bad.bin: it is a pipe, not a file\n"},
      {"empty", "fastbuild gdat2 bad.script out.dat\n", "ERROR:Script: ./bad.bin is empty, no entry added\n"},
      {"missing", "create gdat2 out.dat\nmerge gdat2 good.dat\nmerge gdat2 bad.bin\nend gdat2\n",
       "ERROR:Script: out.dat not written: a merge into it failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bad) + ": " + c.script);
    ScriptDirectory t;
    WriteParts(t);
    t.Write("good.script", "fastbuild gdat2 parts.script out.dat\nfastbuild gdat2 parts.script good.dat\n");
    ASSERT_EQ(t.Script("good.script", true).status, 0);
    const std::string good = t.Read("out.dat");
    ASSERT_FALSE(good.empty());
    t.Write("bad.script", t.Read("parts.script") + "add entry category 7 index ++ type raw8 internal 0 0 0 value bad\n");
    const std::string bad = c.bad;
    if (bad == "directory") std::filesystem::create_directory(t / "bad.bin");
    if (bad == "pipe") {
      ASSERT_EQ(mkfifo((t / "bad.bin").c_str(), 0600), 0);
    }
    if (bad == "empty") t.Write("bad.bin", "");
    t.Write("s.script", c.script);
    ScriptRun run = t.Script("s.script", true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "out.dat not written"), 1) << run.err;
    EXPECT_EQ(t.Read("out.dat"), good);
  }
}

// The name of file end stays inside the script's directory once links are
// followed: through a linked directory, a linked file or a link to nothing.
TEST(VornakScripts, FileEndFollowsLinksAndStaysBesideTheScript) {
  ScriptDirectory t;
  namespace fs = std::filesystem;
  const std::string outside = t.root() + "/outside";
  fs::create_directory(outside);
  fs::create_directory(t / "in");
  fs::create_directory_symlink(outside, t / "lk");
  fs::create_directory_symlink(t / "in", t / "inlk");
  vtest::WriteWholeFile(outside + "/file.bin", "theirs");
  fs::create_symlink(outside + "/file.bin", t / "f.bin");
  fs::create_symlink(outside + "/new.bin", t / "dangling.bin");
  const std::string block = "file create type x\nfile append w 1\nfile end ";
  t.Write("s.script", block + "lk/x\n" + block + "f\n" + block + "dangling\n" + block + "inlk/y\n");
  ScriptRun run = t.Script("s.script");
  EXPECT_EQ(run.status, 1);
  const std::string real = fs::canonical(outside).string();
  const std::string line = "ERROR:Script t/s.script line ";
  EXPECT_EQ(run.err, line + "3: file end refused: \"lk/x\" is no block name beside the script: it leads to " + real +
                         "/x.bin\n" + line + "6: file end refused: \"f\" is no block name beside the script: it leads to " +
                         real + "/file.bin\n" + line +
                         "9: file end refused: \"dangling\" is no block name beside the script: it leads to " + real +
                         "/new.bin\n");
  EXPECT_EQ(vtest::ReadWholeFile(outside + "/file.bin"), "theirs");
  EXPECT_FALSE(vtest::FileExists(outside + "/x.bin"));
  EXPECT_FALSE(vtest::FileExists(outside + "/new.bin"));
  // A link that stays inside is followed.
  EXPECT_EQ(vtest::ToHex(t.Read("in/y.bin")), "01 00");
}

// The map view writes its report output/pcdm_master.rep: a quick-load of that
// very file is refused before the report is written, and so is one whose
// report would go into a pipe, which would leave the view waiting for a reader.
TEST(VornakScripts, AQuickloadWhoseReportCantBeWrittenIsRefused) {
  const std::string dungeon = vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false));
  const struct {
    bool pipe;
    const char* dungeon;
    const char* refusal;
  } cases[] = {
      {false, "output/pcdm_master.rep",
       "ERROR:output/pcdm_master.rep is an input of this job (the dungeon of quickload dungeon): not written\n"},
      {true, "d.dat", "ERROR:Can't write file output/pcdm_master.rep: it is a pipe, not a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dungeon);
    ScriptDirectory t;
    std::filesystem::create_directory(t.root() + "/output");
    const std::string report = t.root() + "/output/pcdm_master.rep";
    if (c.pipe) {
      ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
    }
    vtest::WriteWholeFile(t.root() + "/" + c.dungeon, dungeon);
    t.Write("q.script", std::string("use vornak\nquickload dungeon ") + c.dungeon + " dm\nend vornak\n");
    ScriptRun run = t.Script("q.script");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(c.refusal) + "ERROR:Script t/q.script line 2: quickload dungeon failed\n");
    if (!c.pipe) {
      EXPECT_EQ(vtest::ReadWholeFile(report), dungeon);
    }
  }
}

// The report is written when the view first draws the dungeon: a write that
// fails then (output is a file, the disk is full) fails the quick-load and the
// job, and leaves an older report as it was. The map is shown all the same.
TEST(VornakScripts, AQuickloadWhoseReportIsNotWrittenFails) {
  const std::string dungeon = vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false));
  const std::string failed = "ERROR:Script t/q.script line 2: quickload dungeon failed\n";
  {
    SCOPED_TRACE("output is a file");
    ScriptDirectory t;
    vtest::WriteWholeFile(t.root() + "/output", "a file");
    t.Write("d.dat", dungeon);
    t.Write("q.script", "use vornak\nquickload dungeon t/d.dat dm\nend vornak\n");
    ScriptRun run = t.Script("q.script");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ERROR:Can't write file output/pcdm_master.rep: Not a directory\n" + failed);
    EXPECT_EQ(vtest::ReadWholeFile(t.root() + "/output"), "a file");
  }
  {
    SCOPED_TRACE("a full disk");
    vtest::SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ScriptDirectory t;
    t.Write("d.dat", dungeon);
    // The job runs on the small disk, where its report goes.
    vtest::LinkDirectories(std::string(VORNAK_PACKAGES) + "/..", disk.path(), {"packages", "vrk", "vrkdata", "data"});
    std::filesystem::create_directory(disk / "t");
    std::filesystem::create_symlink(t / "d.dat", disk / "t/d.dat");
    t.Write("q.script", "use vornak\nquickload dungeon t/d.dat dm\nend vornak\n");
    std::filesystem::create_symlink(t / "q.script", disk / "t/q.script");
    vtest::ProgramResult first = vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl", "-soff", "-sin", "t/q.script"},
                                                   disk.path(), 60, {"SDL_VIDEODRIVER=dummy"});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const std::string before = vtest::ReadWholeFile(disk / "output/pcdm_master.rep");
    ASSERT_NE(before.find("MAP REPORT"), std::string::npos);
    disk.Fill();
    vtest::ProgramResult run = vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl", "-soff", "-sin", "t/q.script"},
                                                 disk.path(), 60, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(vtest::StripAnsi(run.err),
              "ERROR:Can't write file output/pcdm_master.rep: No space left on device\n" + failed);
    EXPECT_EQ(vtest::ReadWholeFile(disk / "output/pcdm_master.rep"), before);
  }
}

// The log is never written over the -fin file or the -sin script: the job is
// refused before anything is printed to it.
TEST(VornakScripts, TheLogIsNeverAnInputOfTheJob) {
  const struct {
    std::vector<std::string> args;
    const char* role;
  } cases[] = {
      {{"-m", "dm2x", "-fin", "logfile.txt", "-dout", "o", "-log"}, "the -fin file"},
      {{"-m", "cnsl", "-soff", "-sin", "logfile.txt", "-log"}, "the -sin script"},
      {{"-log", "-m", "cnsl", "-soff", "-sin", "./logfile.txt"}, "the -sin script"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.role);
    vtest::TempDir dir;
    const std::string old = "BREAKPOINT\nan older log\n";
    vtest::WriteWholeFile(dir / "logfile.txt", old);
    vtest::ProgramResult r = vtest::RunProgram(VORNAK_EXE, c.args, dir.path(), 60, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(vtest::StripAnsi(r.err), std::string("ERROR:logfile.txt is an input of this job (") + c.role +
                                           "): not written\n");
    EXPECT_EQ(vtest::ReadWholeFile(dir / "logfile.txt"), old);
    // Nothing of the job ran.
    EXPECT_EQ(r.out.find("Breakpoint"), std::string::npos);
    EXPECT_FALSE(vtest::FileExists(dir / "o"));
  }
}

// The log is written in place: a log that is a symbolic link (even one that
// leads nowhere yet) or a second name of a file is refused before any job
// runs, and the file behind keeps its bytes.
TEST(VornakScripts, TheLogIsNeverWrittenThroughALinkNorOntoAFileOfOtherNames) {
  const struct {
    const char* name;
    int (*make)(const char* logPath, const char* target);
    const char* target;
    const char* reason;
  } cases[] = {
      {"a link to a dungeon", [](const char* log, const char* to) { return symlink(to, log); }, "keep.dat",
       "it is a symbolic link"},
      {"a link to nothing", [](const char* log, const char* to) { return symlink(to, log); }, "none.dat",
       "it is a symbolic link"},
      {"a second name of a dungeon", [](const char* log, const char* to) { return link(to, log); }, "keep.dat",
       "it has 2 hard links"},
  };
  const std::vector<std::vector<std::string>> jobs = {{"-m", "eobx", "-log"},
                                                      {"-log", "-m", "cnsl", "-soff", "-sin", "t/bp.script"}};
  const std::string dungeon = vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false));
  for (const auto& c : cases) {
    for (const auto& args : jobs) {
      SCOPED_TRACE(std::string(c.name) + ", " + args[1]);
      ScriptDirectory t;
      t.Write("bp.script", "BREAKPOINT\n");
      const std::string keep = t.root() + "/keep.dat";
      vtest::WriteWholeFile(keep, dungeon);
      const std::string log = t.root() + "/logfile.txt";
      ASSERT_EQ(c.make(log.c_str(), (t.root() + "/" + c.target).c_str()), 0);
      vtest::ProgramResult r = vtest::RunProgram(VORNAK_EXE, args, t.root(), 60, {"SDL_VIDEODRIVER=dummy"});
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(vtest::StripAnsi(r.err), std::string("ERROR:Can't write file logfile.txt: ") + c.reason + "\n");
      EXPECT_EQ(vtest::ReadWholeFile(keep), dungeon);
      EXPECT_FALSE(vtest::FileExists(t.root() + "/none.dat"));
      // Nothing of the job ran.
      EXPECT_EQ(r.out.find("Running EOB Extractor"), std::string::npos);
      EXPECT_EQ(r.out.find("Breakpoint"), std::string::npos);
    }
  }
}

// Under -log, a statement that would read the log or write over it is
// refused, naming the log, whatever the spelling; the log goes on.
TEST(VornakScripts, AStatementThatTouchesTheLogIsRefused) {
  const struct {
    std::string statements;
    std::string refusal;
  } cases[] = {
      {"convert dungeon logfile.txt t/o.dat dm1 dm2\n", "logfile.txt is the log of this job: not read\n"},
      {"convert dungeon t/dm1.dat t/dm2.dat dm1 dm2\nuse dng2 t/dm2.dat\nend dng2 logfile.txt\n",
       "logfile.txt is the log of this job: not written\n"},
      {"convert dungeon t/dm1.dat ./logfile.txt dm1 dm2\n",
       "./logfile.txt is logfile.txt, the log of this job: not written\n"},
      {"run script logfile.txt\n", "logfile.txt is the log of this job: not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    ScriptDirectory t;
    WriteInputs(t);
    t.Write("s.script", c.statements + "BREAKPOINT\n");
    vtest::ProgramResult r = vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl", "-soff", "-sin", "t/s.script", "-log"},
                                               t.root(), 60, {"SDL_VIDEODRIVER=dummy"});
    const std::string err = vtest::StripAnsi(r.err);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(err.rfind("ERROR:" + c.refusal, 0), 0u) << err;
    EXPECT_FALSE(t.Exists("o.dat"));
    // The log is the one the job began, and it goes on to the end.
    const std::string log = vtest::ReadWholeFile(t.root() + "/logfile.txt");
    EXPECT_EQ(log.rfind("Application Core", 0), 0u) << log;
    EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    EXPECT_NE(log.find("Script: Breakpoint intercepted\n"), std::string::npos) << log;
  }
}

// A log that fills the disk fails the job, not the job's work: the job runs
// to its end, one line names the log and the system's reason, and the run
// exits 1.
TEST(VornakScripts, ALogThatFillsTheDiskFailsTheRun) {
  vtest::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  // 8 kB left free.
  vtest::WriteWholeFile(disk / "filler", std::string(56 * 1024, 'f'));
  ScriptDirectory t;
  std::string breakpoints;
  for (int i = 0; i < 1000; i++) breakpoints += "BREAKPOINT\n";
  t.Write("bp.script", breakpoints);
  vtest::ProgramResult r = vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl", "-sin", t / "bp.script", "-soff", "-log"},
                                             disk.path(), 60, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(vtest::StripAnsi(r.err), "ERROR:Can't write file logfile.txt: No space left on device\n");
  EXPECT_EQ(vtest::Occurrences(r.out, "Script: Breakpoint intercepted\n"), 1000u);
  EXPECT_LE(std::filesystem::file_size(disk / "logfile.txt"), 8u * 1024);
}
