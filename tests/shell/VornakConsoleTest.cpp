#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/SkullkeepDungeon.h"
#include "shell/QuickLoadTools.h"
#include "shell/VornakRunner.h"
#include "support/DungeonBuilder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::StripAnsi;
using vtest::SplitLines;

// The lines printed after the run version.
std::vector<std::string> LinesAfterStartUp(const std::string& out) {
  std::vector<std::string> lines = SplitLines(StripAnsi(out));
  auto running = std::find(lines.begin(), lines.end(), "Running VRK as version 0.90.epsilon.");
  if (running == lines.end()) return {"(no run version)"};
  return std::vector<std::string>(running + 1, lines.end());
}

const std::vector<std::string> kNoLoopLines = {
    "GFX Service can't start.", "Audio Service can't start.", "VRK:>Cleaning up ... ",
    "GFX Service stopped.",     "Audio Service stopped.",     "done.",
    "Goodbye!"};

TEST(VornakConsole, WithoutTheLoopTheServicesStartAndStopAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"-m", "cnsl", "-soff"}, "", 0},
      {{"-m", "cnsl", "-soff", "-sin", "missing.script"}, "ERROR:Can't open file missing.script\n", 1},
      // Not waited on.
      {{"-m", "cnsl", "-soff", "-sin", "pipe"}, "ERROR:Can't open file pipe: it is a pipe, not a file\n", 1},
      {{"-m", "cnsl", "-soff", "-sin", "empty.script"}, "ERROR:Script empty.script is empty, nothing run\n", 1},
  };
  for (const Case& c : cases) {
    vtest::PackagesDirectory run;
    ASSERT_EQ(mkfifo((run.dir / "pipe").c_str(), 0600), 0);
    vtest::WriteWholeFile(run.dir / "empty.script", "");
    vtest::ProgramResult result = vtest::RunProgram(VORNAK_EXE, c.args, run.dir.path(), 60);
    EXPECT_EQ(result.exitStatus, c.status) << c.args.size();
    EXPECT_EQ(LinesAfterStartUp(result.out), kNoLoopLines) << result.out;
    EXPECT_EQ(StripAnsi(result.err), c.err);
  }
}

TEST(VornakConsole, ColoursOfTheServicesAndTheCleanUp) {
  vtest::PackagesDirectory run;
  vtest::ProgramResult result =
      vtest::RunProgramOnTerminal(VORNAK_EXE, {"-m", "cnsl", "-soff"}, run.dir.path());
  for (const char* coloured : {"\x1b[1;31;40mGFX Service can't start.\n",
                               "\x1b[1;31;40mAudio Service can't start.\n",
                               "\x1b[1;37;40mVRK:>\x1b[1;37;40mCleaning up ... \n",
                               "\x1b[1;33;40mAudio Service stopped.\n",
                               "\x1b[1;32;40mdone.\n\x1b[0;37;40m"}) {
    EXPECT_NE(result.out.find(coloured), std::string::npos) << coloured;
  }
}

// The console mode run in the directory with the input given and closed.
vtest::ProgramResult RunConsole(const vtest::PackagesDirectory& run, const std::string& input) {
  return vtest::RunProgramWithInput(VORNAK_EXE, {"-m", "cnsl"}, run.dir.path(), input, 60,
                                    {"SDL_VIDEODRIVER=dummy"});
}

// The dungeon that "ui SaveCurrentSK" wrote in the directory; null when it
// can't be read.
std::unique_ptr<SkullkeepDungeon> SavedDungeon(const vtest::PackagesDirectory& run) {
  ZFile saved;
  auto dungeon = std::make_unique<SkullkeepDungeon>();
  if (!saved.ReadFile((run.dir / "work/dungeon.dat").c_str(), true) || !dungeon->Load(&saved, false)) {
    return nullptr;
  }
  return dungeon;
}

// Each text is looked for after the one before it.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& text : texts) {
    size_t found = out.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << text << "\n" << out;
    at = found + text.size();
  }
}

TEST(VornakConsole, CommandsRunUntilQuitThenEverythingStops) {
  vtest::PackagesDirectory run;
  vtest::ProgramResult result = RunConsole(run, "version\nquit\n");
  EXPECT_EQ(result.exitStatus, 0);
  ExpectInOrder(StripAnsi(result.out),
                {"UI Service started.\n", "VRK:>Ready Master.\n",
                 "Vornak 0.90.epsilon (Build 0005) on Linux ", "UI Service stopped.\n",
                 "VRK:>Cleaning up ... \n", "done.\n", "Goodbye!\n"});
  EXPECT_EQ(result.err, "");
}

// The scripts that the console runs count like the start-up script: one
// that can't be read, or whose statement fails, makes the run exit 1.
TEST(VornakConsole, AConsoleScriptThatFailsMakesTheRunFail) {
  const struct {
    const char* input;
    const char* err;
  } cases[] = {
      {"run script\nversion\nquit\n", "ERROR:Can't open file eob_extract.script\n"},
      {"open map dm1\nquit\n",
       "ERROR:Can't open file gamedata/dm1/pc/pcdm_master.dat\n"
       "ERROR:Script (in memory) line 2: quickload dungeon failed\n"},
  };
  for (const auto& c : cases) {
    vtest::PackagesDirectory run;
    vtest::ProgramResult result = RunConsole(run, c.input);
    EXPECT_EQ(result.exitStatus, 1) << c.input;
    EXPECT_EQ(StripAnsi(result.err), c.err);
    EXPECT_NE(StripAnsi(result.out).find("Goodbye!\n"), std::string::npos);
  }
}

TEST(VornakConsole, TheEndOfTheInputEndsTheProgram) {
  vtest::PackagesDirectory run;
  vtest::ProgramResult result = vtest::RunProgram(VORNAK_EXE, {"-m", "cnsl"}, run.dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  std::vector<std::string> lines = SplitLines(StripAnsi(result.out));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Goodbye!");
  ExpectInOrder(StripAnsi(result.out), {"UI Service stopped.\n", "VRK:>Cleaning up ... \n"});
}

// The console's "run script" reads its file line by line, as -sin does: old
// Mac text runs, and a NUL byte stops the script and fails the run.
TEST(VornakConsole, RunScriptReadsItsFileLineByLine) {
  const struct {
    std::string script;
    int status;
    const char* err;
  } cases[] = {
      {"file create\rfile append x 1\rfile end m\r", 0, ""},
      {"file create\nfile append x 1\nfile end m" + std::string(1, '\0') + "\n", 1,
       "ERROR:Script eob_extract.script line 3: a NUL byte at column 11, the script is no text: the rest is not run\n"},
  };
  for (const auto& c : cases) {
    vtest::PackagesDirectory run;
    vtest::WriteWholeFile(run.dir / "eob_extract.script", c.script);
    vtest::ProgramResult result = RunConsole(run, "run script\nquit\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(StripAnsi(result.err), c.err);
    EXPECT_EQ(vtest::FileExists(run.dir / "m.bin"), c.status == 0);
  }
}

TEST(VornakConsole, EditorCommandsRunByNameAndSayHowTheyWent) {
  // No "work" directory: the save makes it.
  vtest::PackagesDirectory run;
  vtest::ProgramResult result = RunConsole(run, "ui CreateBlank\nui CreateNewMap\nui SaveCurrentSK\nui Nonesuch\n");
  // The unknown command fails the session.
  EXPECT_EQ(result.exitStatus, 1);
  std::string out = StripAnsi(result.out);
  size_t done = 0;
  for (size_t at = out.find("VRK:>done.\n"); at != std::string::npos;
       at = out.find("VRK:>done.\n", at + 1)) {
    done++;
  }
  EXPECT_EQ(done, 3u) << out;
  EXPECT_EQ(out.find("failed."), std::string::npos) << out;
  EXPECT_EQ(StripAnsi(result.err), "ERROR:Unknown editor command Nonesuch\n");

  std::unique_ptr<SkullkeepDungeon> dungeon = SavedDungeon(run);
  ASSERT_NE(dungeon, nullptr);
  EXPECT_EQ(dungeon->GetNumberOfMaps(), 2);
  EXPECT_EQ(dungeon->GetMapWidth(1), 32);
}

// The editor commands work on the dungeon that "open map" shows: a Dungeon
// Master II dungeon is saved, a first-game one is not.
TEST(VornakConsole, SaveCurrentSKWritesTheDungeonOfOpenMapWhenItIsADungeonMasterIIDungeon) {
  vtest::PackagesDirectory run;
  std::filesystem::create_directories(run.dir / "gamedata/dm1/pc");
  vtest::WriteWholeFile(run.dir / "gamedata/dm1/pc/pcdm_master.dat", vtest::SampleDungeonBytes());
  vtest::ProgramResult result = RunConsole(run, "open map dm1\nui SaveCurrentSK\n");
  EXPECT_EQ(result.exitStatus, 1);
  std::string out = StripAnsi(result.out);
  EXPECT_NE(out.find("VRK:>failed.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("VRK:>done.\n"), std::string::npos) << out;
  EXPECT_NE(StripAnsi(result.err)
                .find("ERROR:work/dungeon.dat not written: the dungeon is not a Dungeon Master II "
                      "dungeon\n"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(run.dir / "work"));

  // Three maps, the window on the last: a map is added to the dungeon shown,
  // which is then saved.
  auto second = std::make_unique<SkullkeepDungeon>();
  for (int m = 0; m < 3; m++) second->CreateNewMap(20, 10);
  ZFile bytes;
  ASSERT_TRUE(second->Save(&bytes, false));
  bytes.EndWrite();
  std::filesystem::create_directories(run.dir / "gamedata/dm2sk/pc");
  ASSERT_TRUE(bytes.WriteFile((run.dir / "gamedata/dm2sk/pc/pcsk_skullkeep.dat").c_str()));
  result = RunConsole(run, "open map dm2\nui JumpToLastMap\nui CreateNewMap\nui SaveCurrentSK\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::unique_ptr<SkullkeepDungeon> reloaded = SavedDungeon(run);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetNumberOfMaps(), 4);
  EXPECT_EQ(reloaded->GetMapWidth(2), 20);
  EXPECT_EQ(reloaded->GetMapWidth(3), 32);
}

// A command with nothing to act on, a file that can't be read and a word
// that names no game are failures: each says so, and the session exits 1.
TEST(VornakConsole, CommandsThatCanNotDoTheirWorkFailTheSession) {
  const struct {
    const char* input;
    const char* answer;  // in the output, or "" for none
    const char* err;
  } cases[] = {
      {"ui LoadCurrentSK\n", "VRK:>failed.\n", "ERROR:Can't open file work/dungeon.dat\n"},
      {"ui ShowNextMap\n", "VRK:>failed.\n", "ERROR:ShowNextMap: the map window shows no dungeon\n"},
      {"ui CreateNewMap\n", "VRK:>failed.\n", "ERROR:CreateNewMap: no dungeon is shown or loaded\n"},
      {"open map nosuch\n", "",
       "ERROR:open map: no game is named \"nosuch\"; the words are dm1, csb, dm2, eob1, eob2, "
       "lol\n"},
      {"open map\n", "",
       "ERROR:open map: no game is named \"\"; the words are dm1, csb, dm2, eob1, eob2, lol\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    vtest::PackagesDirectory run;
    vtest::ProgramResult result = RunConsole(run, std::string(c.input) + "version\nquit\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(StripAnsi(result.err), c.err);
    const std::string out = StripAnsi(result.out);
    if (*c.answer != '\0') {
      EXPECT_NE(out.find(c.answer), std::string::npos) << out;
    }
    // No window was opened for a word that names no game.
    EXPECT_EQ(out.find("Set video mode"), std::string::npos) << out;
    EXPECT_NE(out.find("Vornak 0.90.epsilon"), std::string::npos) << out;
  }
}

// Without a display and without a video driver chosen by the user, "open map"
// opens no window: one line says there is no display, the console goes on
// (it answers "version" after), and nothing is drawn over the terminal.
TEST(VornakConsole, OpenMapWithoutADisplayIsRefusedAndTheConsoleGoesOn) {
  vtest::PackagesDirectory run;
  std::filesystem::create_directories(run.dir / "gamedata/dm1/pc");
  vtest::WriteWholeFile(run.dir / "gamedata/dm1/pc/pcdm_master.dat", vtest::SampleDungeonBytes());
  const vtest::ProgramResult result = vtest::RunProgramWithInput(
      VORNAK_EXE, {"-m", "cnsl"}, run.dir.path(), "open map dm1\nversion\nquit\n", 60, {"DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "ERROR:SRVGFX: No display to open the 800x600 window on: neither DISPLAY nor SDL_VIDEODRIVER is set\n"
            "ERROR:Script (in memory) line 1: use vornak failed\n");
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Set video mode"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Vornak 0.90.epsilon"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Goodbye!\n"), std::string::npos) << result.out;
}

// A line is run as typed or refused whole: one over 511 characters is never
// cut to a shorter command that runs. It fails the session, as an unknown
// command does.
TEST(VornakConsole, ALineOverItsLimitIsRefusedWholeAndFailsTheSession) {
  const struct {
    const char* what;
    std::string line;
    int status;
    const char* err;
    bool saved;  // work/dungeon.dat written
  } cases[] = {
      {"514 characters", "ui" + std::string(496, ' ') + "SaveCurrentSKfoo", 1,
       "ERROR:Console: the line is 514 characters long, the limit is 511: not run\n", false},
      {"511 characters", "ui" + std::string(496, ' ') + "SaveCurrentSK", 0, "", true},
      {"512 characters of open map", "open map" + std::string(500, ' ') + "dm1x", 1,
       "ERROR:Console: the line is 512 characters long, the limit is 511: not run\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::PackagesDirectory run;
    std::filesystem::create_directories(run.dir / "gamedata/dm1/pc");
    vtest::WriteWholeFile(run.dir / "gamedata/dm1/pc/pcdm_master.dat", vtest::SampleDungeonBytes());
    vtest::ProgramResult result = RunConsole(run, "ui CreateBlank\n" + c.line + "\nquit\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(StripAnsi(result.err), c.err);
    EXPECT_EQ(vtest::FileExists(run.dir / "work/dungeon.dat"), c.saved);
    // Nothing opened the map window.
    EXPECT_EQ(StripAnsi(result.out).find("Set video mode"), std::string::npos) << result.out;
  }
}

// Standard input that is no text, /dev/zero, ends the console at its first
// byte: the run ends by itself and fails.
TEST(VornakConsole, ANulByteOnTheInputEndsTheRunAsAFailure) {
  vtest::PackagesDirectory run;
  const vtest::ProgramResult result = vtest::RunProgram(
      "/bin/sh", {"-c", std::string("exec timeout 10 '") + VORNAK_EXE + "' -m cnsl < /dev/zero"}, run.dir.path(), 60);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(StripAnsi(result.err), "ERROR:Console: a NUL byte on standard input, which is no text: the console ends\n");
  EXPECT_NE(StripAnsi(result.out).find("UI Service stopped.\n"), std::string::npos);
  EXPECT_NE(StripAnsi(result.out).find("Goodbye!\n"), std::string::npos);
}

// An escape voids its line, as the Esc key or an arrow key typed into it
// sends one: nothing of the line runs, and the console goes on with the next.
TEST(VornakConsole, ALineHoldingAnEscapeRunsNothing) {
  const struct {
    const char* input;
    size_t versions;
    size_t voided;
  } cases[] = {
      {"ui CreateBlank \x1b[A\n", 0, 1},
      {"version \x1b ui CreateBlank\n", 0, 1},
      {"\x1bOPui CreateBlank\nversion\n", 1, 1},
      {"version\n", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    vtest::PackagesDirectory run;
    const vtest::ProgramResult result = RunConsole(run, c.input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    const std::string out = StripAnsi(result.out);
    EXPECT_EQ(out.find("VRK:>done."), std::string::npos) << out;
    EXPECT_EQ(vtest::Occurrences(out, "VRK:>Vornak 0.90.epsilon (Build 0005) on "), c.versions) << out;
    EXPECT_EQ(vtest::Occurrences(out, "Console: the line holds an escape (ESC, as the Esc and arrow keys send): not run\n"),
              c.voided)
        << out;
    EXPECT_NE(out.find("Goodbye!\n"), std::string::npos) << out;
  }
}

// Input saved by a Windows editor ends its lines with CR LF.
TEST(VornakConsole, CrLfLineEndsRunTheirCommands) {
  vtest::PackagesDirectory run;
  const vtest::ProgramResult result = RunConsole(run, "version\r\nquit\r\nversion\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  const std::string out = StripAnsi(result.out);
  EXPECT_EQ(vtest::Occurrences(out, "VRK:>Vornak 0.90.epsilon (Build 0005) on "), 1u) << out;
  ExpectInOrder(out, {"Vornak 0.90.epsilon", "UI Service stopped.\n", "Goodbye!\n"});
}

// A dungeon description with a line too long for the reader, or a number the
// dungeon can't hold, is refused at that line: the command fails, and the
// dungeon made before stays current (the save writes it).
TEST(VornakConsole, ADescriptionRefusedAtALineLeavesTheCurrentDungeon) {
  const struct {
    std::string line;
    std::string why;
  } cases[] = {
      {"REM " + std::string(1026, 'x'), "the line is longer than 1023 characters"},
      {"CHANGE MAP 300", "word 3 \"300\": map 300 is outside 0-254"},
      {"CHANGE MAP -1", "word 3 \"-1\": map -1 is outside 0-254"},
      {"TILE FLOOR X 4294967297 Y 2", "word 4 \"4294967297\": the number does not fit an int"},
      {"TILE FLOOR X 40 Y 0", "word 4 \"40\": X 40 is outside 0-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    vtest::PackagesDirectory run;
    std::filesystem::create_directories(run.dir / "vrk");
    vtest::WriteWholeFile(run.dir / "vrk/master.script", "CHANGE MAP 4\nTILE PIT X 1 Y 1\n" + c.line +
                                                             "\nCHANGE MAP 6\nTILE PIT X 2 Y 2\n");
    const vtest::ProgramResult result =
        RunConsole(run, "ui CreateBlank\nui LoadDMScripted\nui SaveCurrentSK\nquit\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(StripAnsi(result.err),
              "ERROR:Dungeon description vrk/master.script line 3: " + c.why + ", the rest is not read\n");
    ExpectInOrder(StripAnsi(result.out), {"VRK:>done.\n", "VRK:>failed.\n", "VRK:>done.\n"});
    std::unique_ptr<SkullkeepDungeon> saved = SavedDungeon(run);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetNumberOfMaps(), 1);
  }
  // An unknown tile word is a wall and a word without a number reads 0: the
  // description loads.
  vtest::PackagesDirectory run;
  std::filesystem::create_directories(run.dir / "vrk");
  vtest::WriteWholeFile(run.dir / "vrk/master.script", "\xEF\xBB\xBF" "CHANGE MAP\nTILE LAVA X 3 Y\nTILE PIT X Y 2\n");
  const vtest::ProgramResult result = RunConsole(run, "ui LoadDMScripted\nquit\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(StripAnsi(result.out).find("VRK:>done.\n"), std::string::npos) << result.out;
}

// The dungeons that the editor commands replace are released: under the
// AddressSanitizer build a leak fails the run with a report.
TEST(VornakConsole, ReplacedDungeonsLeaveNoLeak) {
  vtest::PackagesDirectory run;
  std::filesystem::create_directories(run.dir / "gamedata/dm1/pc");
  vtest::WriteWholeFile(run.dir / "gamedata/dm1/pc/pcdm_master.dat", vtest::SampleDungeonBytes());
  for (const char* input :
       {"open map dm1\nui CreateBlank\nui CreateBlank\nui CreateBlank\nui CreateBlank\nquit\n",
        "ui CreateBlank\nui CreateBlank\nui LoadCurrentSK\nui CreateBlank\nopen map dm1\nopen "
        "map dm1\nui LoadDMScripted\nquit\n"}) {
    SCOPED_TRACE(input);
    vtest::ProgramResult result = RunConsole(run, input);
    EXPECT_EQ(result.err.find("LeakSanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("AddressSanitizer"), std::string::npos) << result.err;
    EXPECT_NE(StripAnsi(result.out).find("Goodbye!\n"), std::string::npos);
  }
}

}  // namespace
