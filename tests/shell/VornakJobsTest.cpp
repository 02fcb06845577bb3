// What a job may write over, as a user meets it: each case runs once as a
// -sin script (with its "ui" commands typed into the console after it) and
// once typed into one console session, whose "run script" runs the file
// eob_extract.script, rewritten between the commands. A job is one statement,
// one console or "ui" command, or one block ("use ..." to "end ..."): it never
// writes over what it reads, and a later job may.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "eob/EOBPack.h"
#include "platform/ZPlatform.h"
#include "support/DungeonBuilder.h"
#include "support/EobInfBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/EobMediaBuilder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;

const int kTimeoutMs = 60000;

struct JobRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A folder to run in: the repository's tables linked (only read), and copies
// of the tilesets and pictures that a quick-load reads, so that a write that
// should be refused can never reach the repository's own.
class JobDirectory {
 public:
  JobDirectory() {
    const fs::path repository = fs::path(VORNAK_PACKAGES).parent_path();
    vtest::LinkDirectories(repository.string(), root_.path(), {"vrk", "data"});
    fs::copy(repository / "packages", root_ / "packages", fs::copy_options::recursive);
    fs::copy(repository / "vrkdata", root_ / "vrkdata");
  }

  std::string operator/(const std::string& name) const { return root_ / name; }
  const std::string& root() const { return root_.path(); }
  void Write(const std::string& name, const std::string& bytes) const { vtest::WriteWholeFile(root_ / name, bytes); }
  std::string Read(const std::string& name) const { return vtest::ReadWholeFile(root_ / name); }

 private:
  vtest::TempDir root_;
};

// A step of a case: statements (one or more lines), or a console line of
// its own ("ui SaveCurrentSK"). "@script" stands for the script that runs
// the statements.
bool IsTyped(const std::string& step) { return step.compare(0, 3, "ui ") == 0; }

std::string Expanded(std::string text, const std::string& script) {
  for (size_t at; (at = text.find("@script")) != std::string::npos;) text.replace(at, 7, script);
  return text;
}

// The statements of every step in one -sin script, s.script; the typed lines
// then go to the console.
JobRun AsScript(const JobDirectory& d, const std::vector<std::string>& steps) {
  std::string script;
  std::string typed;
  for (const std::string& step : steps) {
    if (IsTyped(step)) typed += step + "\n";
    else script += Expanded(step, "s.script");
  }
  d.Write("s.script", script);
  const vtest::ProgramResult r = vtest::RunProgramWithInput(VORNAK_EXE, {"-m", "cnsl", "-sin", "s.script"}, d.root(),
                                                            typed + "quit\n", 60, {"SDL_VIDEODRIVER=dummy"});
  return JobRun{r.exitStatus, vtest::StripAnsi(r.out), vtest::StripAnsi(r.err)};
}

// Every step typed into one console session: statements are written to
// eob_extract.script and run by "run script". After each step "user" is
// typed, whose answer tells that the step is over before the script is
// written anew.
JobRun AsConsole(const JobDirectory& d, const std::vector<std::string>& steps) {
  vtest::ProgramRun program;
  vtest::ProgramRun::Options options;
  options.cwd = d.root();
  options.extraEnv = {"SDL_VIDEODRIVER=dummy"};
  options.inputPipe = true;
  if (!program.Start(VORNAK_EXE, {"-m", "cnsl"}, options)) return JobRun{};
  size_t done = 0;
  for (const std::string& step : steps) {
    if (IsTyped(step)) {
      program.WriteInput(step + "\n");
    } else {
      d.Write("eob_extract.script", Expanded(step, "eob_extract.script"));
      program.WriteInput("run script\n");
    }
    // "user" answers "VRK:>You are <user>".
    program.WriteInput("user\n");
    ++done;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (vtest::Occurrences(program.Out(), "VRK:>You are ") < done && program.Running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(vtest::Occurrences(program.Out(), "VRK:>You are "), done) << "step " << done << " was not answered";
  }
  program.WriteInput("quit\n");
  program.CloseInput();
  const int status = program.Wait(kTimeoutMs);
  return JobRun{status, vtest::StripAnsi(program.Out()), vtest::StripAnsi(program.Err())};
}

using Check = std::function<void(const JobDirectory&, const JobRun&, const std::string& script, const std::string& role)>;

struct Case {
  const char* name;
  // Given the name of the script that runs the statements.
  std::function<void(const JobDirectory&, const std::string& script)> prepare;
  std::vector<std::string> steps;
  Check check;
};

void RunBothWays(const Case& c) {
  for (bool console : {false, true}) {
    SCOPED_TRACE(std::string(c.name) + (console ? ", typed into the console" : ", as a -sin script"));
    JobDirectory d;
    c.prepare(d, console ? "eob_extract.script" : "s.script");
    const JobRun run = console ? AsConsole(d, c.steps) : AsScript(d, c.steps);
    c.check(d, run, console ? "eob_extract.script" : "s.script", console ? "the script of run script" : "the -sin script");
  }
}

std::string DungeonOfTheFirstGame() { return vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(1, false)); }

// An archive of the first game's layout: a picture and a text that no pass
// converts.
std::string Archive() {
  EOBPack pack(eEOBExtractMode_EOB);
  vtest::MediaBytes picture = vtest::PackedRuns(vtest::MediaBytes(64000, 3), vtest::MediaBytes(768, 20));
  const std::string text = "[REGION]\nA=1\n";
  DATA pictureItem(picture.data(), static_cast<unsigned>(picture.size()));
  DATA textItem(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
  EXPECT_TRUE(pack.AddDataObject(&pictureItem, static_cast<unsigned>(picture.size()), "X.CPS"));
  EXPECT_TRUE(pack.AddDataObject(&textItem, static_cast<unsigned>(text.size()), "REGIONA.INI"));
  ZFile file;
  EXPECT_TRUE(pack.Write(&file));
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

ino_t Inode(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

}  // namespace

// Each statement is a job: a second extraction of a folder writes again
// what the first one unpacked and converted.
TEST(VornakJobs, AFolderIsExtractedTwice) {
  RunBothWays({"extract datapack twice",
               [](const JobDirectory& d, const std::string&) {
                 fs::create_directory(d / "d");
                 d.Write("d/SCENARIO.PAK", Archive());
               },
               {"extract datapack d x eob\n", "extract datapack d x eob\n"},
               [](const JobDirectory& d, const JobRun& run, const std::string&, const std::string&) {
                 EXPECT_EQ(run.status, 0) << run.err;
                 EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
                 EXPECT_EQ(vtest::Occurrences(run.out, "Unpacking SCENARIO.PAK"), 2u) << run.out;
                 EXPECT_EQ(d.Read("d/PAK/SCENARIO.PAK/REGIONA.INI"), "[REGION]\nA=1\n");
                 EXPECT_TRUE(vtest::FileExists(d / "d/PAK/SCENARIO.PAK/output/X.CPS.BMP"));
               }});
}

// The input of the first statement is written by a later block: the user's
// round trip.
TEST(VornakJobs, ALaterBlockWritesWhatAnEarlierStatementRead) {
  RunBothWays({"convert, then use dng2 ... end dng2 over the input",
               [](const JobDirectory& d, const std::string&) { d.Write("A.dat", DungeonOfTheFirstGame()); },
               {"convert dungeon A.dat B.dat dm1 dm2\n", "use dng2 B.dat\nend dng2 A.dat\n"},
               [](const JobDirectory& d, const JobRun& run, const std::string&, const std::string&) {
                 EXPECT_EQ(run.status, 0) << run.err;
                 EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
                 ASSERT_TRUE(vtest::FileExists(d / "B.dat"));
                 EXPECT_EQ(d.Read("A.dat"), d.Read("B.dat"));
               }});
}

// A dungeon quick-loaded in a block is saved back by a later editor
// command.
TEST(VornakJobs, AnEditorCommandSavesTheDungeonAQuickLoadRead) {
  RunBothWays({"quick-load, then ui SaveCurrentSK",
               [](const JobDirectory& d, const std::string&) {
                 fs::create_directory(d / "work");
                 d.Write("work/dungeon.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
                 d.Write("before.inode", std::to_string(Inode(d / "work/dungeon.dat")));
               },
               {"use vornak\nquickload dungeon work/dungeon.dat sk\nend vornak\n", "ui SaveCurrentSK"},
               [](const JobDirectory& d, const JobRun& run, const std::string&, const std::string&) {
                 EXPECT_EQ(run.status, 0) << run.err;
                 EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
                 EXPECT_NE(run.out.find("VRK:>done."), std::string::npos) << run.out;
                 EXPECT_EQ(run.out.find("failed."), std::string::npos) << run.out;
                 // Written anew: a new file took the name.
                 EXPECT_NE(std::to_string(Inode(d / "work/dungeon.dat")), d.Read("before.inode"));
                 EXPECT_EQ(d.Read("work/dungeon.dat"), dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
               }});
}

// Within one job, nothing is written over what it reads: a statement's own
// input, a block's dungeon, the script being run, and, from a script that
// it runs, the script being run and the one running it.
TEST(VornakJobs, AJobNeverWritesOverItsOwnInputs) {
  RunBothWays(
      {"refusals",
       [](const JobDirectory& d, const std::string& script) {
         d.Write("A.dat", DungeonOfTheFirstGame());
         d.Write("inner.script", "convert dungeon A.dat inner.script dm1 dm2\nconvert dungeon A.dat " + script +
                                     " dm1 dm2\nconvert dungeon A.dat inner.bin dm1 dm2\n");
       },
       {"convert dungeon A.dat B.dat dm1 dm2\n"
        "convert dungeon A.dat A.dat dm1 dm2\n"
        "use dng2 B.dat\nend dng2 B.dat\n"
        "convert dungeon A.dat @script dm1 dm2\n"
        "run script inner.script\n"},
       [](const JobDirectory& d, const JobRun& run, const std::string& script, const std::string& role) {
         EXPECT_EQ(run.status, 1);
         EXPECT_EQ(d.Read("A.dat"), DungeonOfTheFirstGame());
         const std::string ownScript = "ERROR:" + script + " is an input of this job (" + role + "): not written\n";
         const struct {
           std::string line;
           size_t times;
         } refusals[] = {
             {"ERROR:A.dat is an input of this job (the dungeon of convert dungeon): not written\n", 1},
             {"ERROR:B.dat is an input of this job (the dungeon of use dng2): not written\n", 1},
             {ownScript, 2},
             {"ERROR:inner.script is an input of this job (the script of run script): not written\n", 1},
         };
         for (const auto& refusal : refusals) {
           EXPECT_EQ(vtest::Occurrences(run.err, refusal.line), refusal.times) << run.err;
         }
         EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), 5u) << run.err;
         EXPECT_EQ(d.Read("inner.script").find("convert dungeon A.dat inner.script dm1 dm2\n"), 0u);
         EXPECT_NE(d.Read(script).find("convert dungeon A.dat " + script + " dm1 dm2\n"), std::string::npos);
         // Each statement of the inner script is a job of its own: its last
         // one ran.
         EXPECT_TRUE(vtest::FileExists(d / "inner.bin"));
       }});
}

// The cases above in one session, in turn: what each job read is released
// when it ends, so the round trips pass after the refusals and the refusals
// after the round trips, and a quick-load's tileset is refused inside its
// block whatever came before.
TEST(VornakJobs, OneSessionHoldsEveryCaseInTurn) {
  RunBothWays(
      {"every case in one session",
       [](const JobDirectory& d, const std::string&) {
         fs::create_directory(d / "d");
         d.Write("d/SCENARIO.PAK", Archive());
         d.Write("A.dat", DungeonOfTheFirstGame());
         d.Write("C.dat", DungeonOfTheFirstGame());
         fs::create_directory(d / "work");
         d.Write("work/dungeon.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
         d.Write("before.inode", std::to_string(Inode(d / "work/dungeon.dat")));
         d.Write("tileset.before", d.Read("packages/master/stone.tileset.bmp"));
       },
       {"extract datapack d x eob\n", "extract datapack d x eob\n", "convert dungeon A.dat B.dat dm1 dm2\n",
        "use dng2 B.dat\nend dng2 A.dat\n", "convert dungeon C.dat C.dat dm1 dm2\n", "use dng2 B.dat\nend dng2 B.dat\n",
        "convert dungeon C.dat @script dm1 dm2\n",
        "use vornak\nquickload dungeon work/dungeon.dat sk\n"
        "convert dungeon C.dat packages/master/stone.tileset.bmp dm1 dm2\nend vornak\n",
        "ui SaveCurrentSK"},
       [](const JobDirectory& d, const JobRun& run, const std::string& script, const std::string& role) {
         EXPECT_EQ(run.status, 1);
         const std::string refusals[] = {
             "ERROR:C.dat is an input of this job (the dungeon of convert dungeon): not written\n",
             "ERROR:B.dat is an input of this job (the dungeon of use dng2): not written\n",
             "ERROR:" + script + " is an input of this job (" + role + "): not written\n",
             "ERROR:packages/master/stone.tileset.bmp is an input of this job (a tileset of quickload dungeon): "
             "not written\n",
         };
         for (const std::string& refusal : refusals) EXPECT_EQ(vtest::Occurrences(run.err, refusal), 1u) << run.err;
         EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), 4u) << run.err;
         EXPECT_EQ(vtest::Occurrences(run.out, "Unpacking SCENARIO.PAK"), 2u) << run.out;
         EXPECT_EQ(d.Read("d/PAK/SCENARIO.PAK/REGIONA.INI"), "[REGION]\nA=1\n");
         ASSERT_TRUE(vtest::FileExists(d / "B.dat"));
         EXPECT_EQ(d.Read("A.dat"), d.Read("B.dat"));
         EXPECT_EQ(d.Read("C.dat"), DungeonOfTheFirstGame());
         EXPECT_EQ(d.Read("packages/master/stone.tileset.bmp"), d.Read("tileset.before"));
         EXPECT_NE(run.out.find("VRK:>done."), std::string::npos) << run.out;
         EXPECT_EQ(run.out.find("failed."), std::string::npos) << run.out;
         EXPECT_NE(std::to_string(Inode(d / "work/dungeon.dat")), d.Read("before.inode"));
         EXPECT_EQ(d.Read("work/dungeon.dat"), dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
       }});
}

// Every file a quick-load reads is an input of its block: the dungeon (each
// level file of an Eye of the Beholder directory), the tilesets under
// packages/ and the map view's pictures under vrkdata/, by any spelling.
// After the block, the same write is a job of its own.
TEST(VornakJobs, AQuickLoadBlockKeepsEveryFileItRead) {
  const struct {
    const char* quickload;
    const char* output;
    const char* role;
  } cases[] = {
      {"work/dungeon.dat sk", "packages/master/stone.tileset.bmp", "a tileset of quickload dungeon"},
      {"work/dungeon.dat sk", "packages/master/../master/stone.tileset.bmp", "a tileset of quickload dungeon"},
      {"work/dungeon.dat sk", "packages/skullkeep/cave.tileset.bmp", "a tileset of quickload dungeon"},
      {"work/dungeon.dat sk", "vrkdata/arrow.bmp", "a picture of the map view"},
      {"work/dungeon.dat sk", "./vrkdata/spot.bmp", "a picture of the map view"},
      {"work/dungeon.dat sk", "work/dungeon.dat", "the dungeon of quickload dungeon"},
      {"eob/level1.maz eob", "eob/LEVEL2.MAZ", "a level file of the dungeon"},
      {"eob/level1.maz eob", "eob/LEVEL1.INF", "a level file of the dungeon"},
      {"eob/level1.maz eob", "packages/beholder/brick.tileset.bmp", "a tileset of quickload dungeon"},
  };
  auto prepare = [](const JobDirectory& d) {
    fs::create_directory(d / "work");
    d.Write("work/dungeon.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
    fs::create_directory(d / "eob");
    const std::vector<uint8_t> maze = vtest::MazeBuilder().Faces(9, 9, 0, 0, 0, 0).Build();
    const std::vector<uint8_t> script = vtest::EobInfBuilder().Wallset("brick").Build();
    d.Write("eob/LEVEL1.MAZ", std::string(maze.begin(), maze.end()));
    d.Write("eob/LEVEL1.INF", std::string(script.begin(), script.end()));
    d.Write("eob/LEVEL2.MAZ", std::string(maze.begin(), maze.end()));
    d.Write("eob/LEVEL2.INF", std::string(script.begin(), script.end()));
    d.Write("A.dat", DungeonOfTheFirstGame());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    JobDirectory d;
    prepare(d);
    const std::string before = d.Read(c.output);
    const JobRun run = AsScript(d, {std::string("use vornak\nquickload dungeon ") + c.quickload + "\n" +
                                    "convert dungeon A.dat " + c.output + " dm1 dm2\nend vornak\n"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(vtest::Occurrences(run.err, std::string("ERROR:") + c.output + " is an input of this job (" + c.role +
                                              "): not written\n"),
              1u)
        << run.err;
    EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:"), 1u) << run.err;
    EXPECT_EQ(d.Read(c.output), before);
  }
  // Once the block has ended, a later statement may.
  JobDirectory d;
  prepare(d);
  const JobRun run = AsScript(d, {"use vornak\nquickload dungeon eob/level1.maz eob\nend vornak\n"
                                  "convert dungeon A.dat eob/LEVEL2.MAZ dm1 dm2\n"
                                  "convert dungeon A.dat converted.dat dm1 dm2\n"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(d.Read("eob/LEVEL2.MAZ"), d.Read("converted.dat"));
}

// The output onto an input of the same job is refused by every spelling of
// its name: the same name, with "." and "..", doubled slashes, '\', its
// absolute path, a symbolic link and a second hard link.
TEST(VornakJobs, EverySpellingOfAnInputIsRefused) {
  const char* const spellings[] = {"B.dat",      "./B.dat",       "sub/../B.dat", ".//B.dat",
                                   "sub\\..\\B.dat", "@abs/B.dat", "link.dat",     "hard.dat"};
  for (const char* spelling : spellings) {
    SCOPED_TRACE(spelling);
    JobDirectory d;
    fs::create_directory(d / "sub");
    std::string name = spelling;
    if (name.compare(0, 4, "@abs") == 0) name = d.root() + name.substr(4);
    // The statement's own input, then the dungeon of its block.
    for (const std::string& statements :
         {"convert dungeon B.dat " + name + " dm1 dm2\n", "use dng2 B.dat\nend dng2 " + name + "\n"}) {
      SCOPED_TRACE(statements);
      fs::remove(d / "link.dat");
      fs::remove(d / "hard.dat");
      d.Write("B.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
      fs::create_symlink("B.dat", d / "link.dat");
      fs::create_hard_link(d / "B.dat", d / "hard.dat");
      const std::string before = d.Read("B.dat");
      const JobRun run = AsScript(d, {statements});
      EXPECT_EQ(run.status, 1);
      // Named with the system's separator.
      EXPECT_EQ(vtest::Occurrences(run.err, "ERROR:" + ZPlatform::ShownPath(name) + " is an input of this job ("), 1u)
          << run.err;
      EXPECT_EQ(d.Read("B.dat"), before);
    }
  }
}
