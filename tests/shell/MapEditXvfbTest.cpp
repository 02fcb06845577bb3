// Editing in the map window as a user does it, under a private Xvfb server:
// the pointer is moved and clicked with xdotool over the window of "open
// map". The real Dungeon Master PC dungeon and Eye of the Beholder II levels
// when VORNAK_REAL_DATA names them, else dungeons written by our writers.
//
// Most cases run the console, the event loop and the window in the test
// program, so that the dungeons can be read after the clicks: each in a
// child process of its own (vtest::RunInChild), since the window, once
// open, stays connected to the X server of its case for the rest of its
// process. One case runs the program twice and sets its windows side by
// side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/Dungeon.h"
#include "dungeon/MasterDungeon.h"
#include "mui/MuiTestTools.h"
#include "mui/SDLLock.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/MapWindowTools.h"
#include "shell/QuickLoadTools.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VRKProject.h"
#include "shell/VornakCore.h"
#include "support/DungeonBuilder.h"
#include "support/EobInfBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/InChild.h"
#include "support/RealData.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "support/XServer.h"
#include "support/XwdImage.h"

namespace {

namespace fs = std::filesystem;

const std::string kRepository = std::string(VORNAK_PACKAGES) + "/..";

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The files that "open map dm1" and "open map eob2" read, in dir, and as
// "open map csb" a fixture of three maps of 8 x 6, 10 x 7 and 12 x 8 cells,
// walls round floor.
void PutGameFiles(const vtest::TempDir& dir) {
  fs::create_directories(dir / "gamedata/dm1/pc");
  fs::create_directories(dir / "gamedata/eob2ldm/am");
  vtest::WriteWholeFile(dir / "gamedata/dm1/pc/pcdm_chaos.dat",
                        vtest::SaveDungeonBytes(*vtest::BuildSmallDungeon(3, false)));
  if (!vtest::RealDataDir().empty()) {
    fs::copy_file(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT"),
                  dir / "gamedata/dm1/pc/pcdm_master.dat");
    for (int n = 1; n <= 5; n++) {
      for (const char* kind : {".MAZ", ".INF"}) {
        const std::string name = "LEVEL" + std::to_string(n) + kind;
        fs::copy_file(vtest::RealDataFile("eob2/" + name), dir / ("gamedata/eob2ldm/am/" + name));
      }
    }
    return;
  }
  // Map 0 is 8 x 6 cells, walls round floor: a click that lands where it
  // should not shows on its border. Unplaced texts and weapons raise their
  // category bars, which a second panel drawn over this one would not hide.
  auto master = vtest::BuildSmallDungeon(2, false);
  master->objectLists[2].used = 700;
  master->objectLists[5].used = 400;
  vtest::WriteWholeFile(dir / "gamedata/dm1/pc/pcdm_master.dat", vtest::SaveDungeonBytes(*master));
  vtest::MazeBuilder level1;
  for (int x = 3; x < 12; x++) {
    for (int y = 4; y < 9; y++) level1.Faces(x, y, 0, 0, 0, 0);
  }
  vtest::WriteWholeFile(dir / "gamedata/eob2ldm/am/level1.maz", Bytes(level1.Build()));
  vtest::WriteWholeFile(dir / "gamedata/eob2ldm/am/level1.inf",
                        Bytes(vtest::EobInfBuilder().Wallset("drow").Build()));
  vtest::WriteWholeFile(dir / "gamedata/eob2ldm/am/level2.maz", Bytes(vtest::MazeBuilder().Build()));
}

// The panel and its dungeon are read under the SDL lock, which the event loop
// and the console's commands hold while they change them.

// Every tile byte and mark of every map of the grid.
std::vector<int> Everything(const Dungeon& d) {
  SDLLock lock;
  std::vector<int> cells;
  for (int m = 0; m < d.GetNumberOfMaps(); m++) {
    for (int x = 0; x < 32; x++) {
      for (int y = 0; y < 32; y++) {
        cells.push_back(d.maps[m].tiles[x * 256 + y]);
        cells.push_back(d.GetMarkOnTile(m, x, y));
      }
    }
  }
  return cells;
}

// A wall cell of map 0 of the dungeon, within the map's own size.
bool FindWall(const Dungeon& d, int* cx, int* cy) {
  SDLLock lock;
  for (int y = 0; y < d.GetMapHeight(0); y++) {
    for (int x = 0; x < d.GetMapWidth(0); x++) {
      if ((d.maps[0].tiles[x * 256 + y] >> 5) == DM_TILE_WALL) {
        *cx = x;
        *cy = y;
        return true;
      }
    }
  }
  return false;
}

int TileType(const Dungeon& d, int x, int y, int map = 0) {
  SDLLock lock;
  return d.maps[map].tiles[x * 256 + y] >> 5;
}

int PanelParam(const UIElement* panel, const char* name) {
  SDLLock lock;
  return GetIntParam(panel, name);
}

Dungeon* PanelDungeon(const UIElement* panel) {
  SDLLock lock;
  return vtest::DungeonOf(panel);
}

// The centre of a cell of the map picture, in window pixels.
int CellCentreX(int cell) { return vtest::kMapAreaX + 16 * cell + 8; }
int CellCentreY(int cell) { return vtest::kMapAreaY + 16 * cell + 8; }

class MapEditUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tools_.Found()) GTEST_SKIP() << "needs Xvfb, xwd and xdotool (packages xvfb, x11-apps, xdotool)";
    std::string error;
    ASSERT_TRUE(server_.Start(tools_.xvfb, &error)) << error;
    vtest::LinkDirectories(kRepository, dir_.path(), {"packages", "vrkdata", "data"});
    PutGameFiles(dir_);
  }

  std::string Xdotool(const std::vector<std::string>& args) {
    return vtest::RunXdotool(tools_, server_.Display(), args);
  }

  vtest::XTools tools_;
  vtest::XServer server_;
  vtest::TempDir dir_;
};

// The console, the event loop and the window of this process; the console
// reads what the test writes.
class ConsoleInThisProcess {
 public:
  // What the console prints goes to logfile.txt of the current directory
  // too, from Capture on.
  void Capture() { ZConsole::UseLogFile(true); }
  // Writes a line and waits until the console has answered it: a "version"
  // after it has been answered. Needs Capture before the console starts.
  bool Answer(const std::string& line) {
    if (!Write(line + "\nversion\n")) return false;
    answered_ += line == "version" ? 2 : 1;
    return vtest::WaitUntil([&] {
      return vtest::Occurrences(vtest::ReadWholeFile("logfile.txt"), "Vornak 0.90") >= answered_;
    });
  }
  bool Start(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEO_WINDOW_POS", "0,0", 1);
    int fds[2];
    if (pipe(fds) != 0) return false;
    dup2(fds[0], 0);
    close(fds[0]);
    input_ = fds[1];
    VRKApp_InstallUIHooks();
    ServerUI::Init();
    VornakCore::GetStartupScreen();
    loop_ = std::thread([] { ServerUI::RunStart(); });
    return vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); });
  }
  bool Write(const std::string& line) {
    return write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  ~ConsoleInThisProcess() {
    if (input_ >= 0) {
      Write("quit\n");
      close(input_);
    }
    if (loop_.joinable()) loop_.join();
    // No thread of the service outlives the test.
    ServerUI::RunStop();
    ZConsole::UseLogFile(false);
  }

 private:
  int input_ = -1;
  std::thread loop_;
  size_t answered_ = 0;
};

// The map element of the start-up screen, once one shows a dungeon of the
// kind (within 60 s); null when none does.
UIElement* WaitForPanel(int kind) {
  UIScreen* screen = VornakCore::GetStartupScreen();
  UIElement* found = nullptr;
  vtest::WaitUntil(
      [&] {
        SDLLock lock;
        std::vector<int> slots = vtest::MapElementSlots(screen);
        if (slots.size() != 1) return false;
        UIElement* e = screen->GetElement(slots[0]);
        Dungeon* d = vtest::DungeonOf(e);
        if (d == nullptr || static_cast<int>(d->kind) != kind || d->GetNumberOfMaps() == 0) return false;
        found = e;
        return true;
      },
      60000);
  return found;
}

// Starts the console of this process with its output mirrored to
// logfile.txt and opens the three-map fixture ("open map csb"); the map
// element once it shows it and the window is found, else null.
UIElement* OpenThreeMaps(const vtest::XTools& tools, const std::string& display,
                         ConsoleInThisProcess* console, std::string* window) {
  console->Capture();
  if (!console->Start(display) || !console->Answer("open map csb")) return nullptr;
  UIElement* panel = WaitForPanel(Dungeon::KIND_MASTER);
  *window = vtest::FindVornakWindow(tools.xdotool, display);
  return window->empty() ? nullptr : panel;
}

// The cases whose body InChild runs in a child process: in the test
// directory, the console of the child with the three-map fixture open on its
// window (OpenThreeMaps).
class ThreeMapsUnderXvfb : public MapEditUnderXvfb {
 protected:
  void InChild(const std::function<void()>& body) {
    vtest::RunInChild([&] {
      // Left last: the console ends before the directory is left.
      vtest::ScopedChdir in(dir_.path());
      ConsoleInThisProcess console;
      console_ = &console;
      panel_ = OpenThreeMaps(tools_, server_.Display(), console_, &window_);
      ASSERT_NE(panel_, nullptr);
      body();
    });
  }

  // In the child, while the body runs.
  ConsoleInThisProcess* console_ = nullptr;
  std::string window_;
  UIElement* panel_ = nullptr;
};

TEST_F(MapEditUnderXvfb, ClicksBesideTheMapChangeNothingAndASecondDungeonTakesThePanel) {
  vtest::RunInChild([&] {
    vtest::ScopedChdir in(dir_.path());
    ConsoleInThisProcess console;
    ASSERT_TRUE(console.Start(server_.Display()));
    ASSERT_TRUE(console.Write("open map dm1\n"));
    UIElement* panel = WaitForPanel(Dungeon::KIND_MASTER);
    ASSERT_NE(panel, nullptr) << "no panel of the first game";
    Dungeon* master = PanelDungeon(panel);
    const std::string window = vtest::FindVornakWindow(tools_.xdotool, server_.Display());
    ASSERT_FALSE(window.empty());
    const std::vector<int> before = Everything(*master);
    int wallX = 0, wallY = 0;
    ASSERT_TRUE(FindWall(*master, &wallX, &wallY));

    // Over the map list, right of the map picture and over the header, with
    // each button. The cursor follows to the nearest cell, which tells that the
    // pointer's move was taken before the button is pressed.
    const struct {
      int x, y, cx, cy;
    } kBeside[] = {{20, 152, 0, 5}, {590, 300, 31, 14}, {300, 30, 15, 0}};
    for (const auto& b : kBeside) {
      SCOPED_TRACE(std::to_string(b.x) + "," + std::to_string(b.y));
      ASSERT_EQ(Xdotool({"mousemove", std::to_string(b.x), std::to_string(b.y)}), "");
      ASSERT_TRUE(vtest::WaitUntil([&] {
        return PanelParam(panel, "CURSORX") == b.cx && PanelParam(panel, "CURSORY") == b.cy;
      }));
      ASSERT_EQ(Xdotool({"click", "3"}), "");
      ASSERT_EQ(Xdotool({"click", "1"}), "");
    }
    // A left click on a wall of the map makes it floor. Events are taken in
    // order, so once it shows, the clicks before it have been taken too.
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(CellCentreX(wallX)), std::to_string(CellCentreY(wallY))}), "");
    ASSERT_TRUE(vtest::WaitUntil([&] { return PanelParam(panel, "CURSORX") == wallX && PanelParam(panel, "CURSORY") == wallY; }));
    ASSERT_EQ(Xdotool({"click", "1"}), "");
    ASSERT_TRUE(vtest::WaitUntil([&] { return TileType(*master, wallX, wallY) == DM_TILE_FLOOR; }))
        << "the wall at " << wallX << "," << wallY << " stayed";
    std::vector<int> after = Everything(*master);
    std::vector<int> expected = before;
    expected[2 * (wallX * 32 + wallY)] = (expected[2 * (wallX * 32 + wallY)] & 0x1F) | (DM_TILE_FLOOR << 5);
    EXPECT_EQ(after, expected) << "a cell besides the one clicked changed";

    // The window shows the map as the model holds it, the cursor on the cell
    // clicked.
    GImage picture;
    {
      SDLLock lock;
      vtest::DrawPanelMap(&picture, master, 0, vtest::ProjectOf(panel)->GetTileset(0), wallX, wallY);
    }
    EXPECT_EQ(vtest::WaitForMapArea(tools_, server_.Display(), window, dir_ / "window.xwd", picture), "");

    // The Beholder levels take the panel's place; a click edits them.
    ASSERT_TRUE(console.Write("open map eob2\n"));
    UIElement* beholder = WaitForPanel(Dungeon::KIND_BEHOLDER);
    ASSERT_NE(beholder, nullptr) << "no panel of the Beholder levels";
    Dungeon* levels = PanelDungeon(beholder);
    ASSERT_TRUE(FindWall(*levels, &wallX, &wallY));
    ASSERT_EQ(Xdotool({"mousemove", std::to_string(CellCentreX(wallX)), std::to_string(CellCentreY(wallY))}), "");
    ASSERT_EQ(Xdotool({"click", "1"}), "");
    EXPECT_TRUE(vtest::WaitUntil([&] { return TileType(*levels, wallX, wallY) == DM_TILE_FLOOR; }))
        << "the wall at " << wallX << "," << wallY << " of the Beholder levels stayed";
    SDLLock lock;
    EXPECT_EQ(vtest::MapElementSlots(VornakCore::GetStartupScreen()).size(), 1u);
  });
}

// Runs the program with the console lines and reads its window once every
// line has been answered (the prompt of the next line shows).
std::string ShotOfRun(const vtest::XTools& tools, const vtest::XServer& server,
                      const vtest::TempDir& dir, const std::vector<std::string>& lines,
                      vtest::XwdImage* shot) {
  vtest::ProgramRun program;
  vtest::ProgramRun::Options options;
  options.cwd = dir.path();
  options.extraEnv = {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER", "SDL_VIDEO_WINDOW_POS=0,0"};
  options.inputPipe = true;
  if (!program.Start(VORNAK_EXE, {"-m", "cnsl"}, options)) return "not started";
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  program.WriteInput(input);
  // "VRK:>Ready Master.", then a prompt before each line and one after the last.
  const size_t prompts = lines.size() + 2;
  bool answered = vtest::WaitUntil(
      [&] { return vtest::Occurrences(vtest::StripAnsi(program.Out()), "VRK:>") >= prompts; }, 60000);
  if (!answered) return "no answer:\n" + program.Out() + program.Err();
  std::string window = vtest::FindVornakWindow(tools.xdotool, server.Display());
  if (window.empty()) return "no window";
  std::string error = vtest::TakeShot(tools, server.Display(), window, dir / "window.xwd", shot);
  program.CloseInput();
  if (program.Wait(60000) != 0) error += "the program did not end well:\n" + program.Err();
  return error;
}

TEST_F(MapEditUnderXvfb, AfterTwoOpenMapsTheWindowIsThatOfTheSecondAlone) {
  // The pointer rests in the window beside the panel.
  ASSERT_EQ(Xdotool({"mousemove", "700", "500"}), "");
  vtest::XwdImage both, alone;
  ASSERT_EQ(ShotOfRun(tools_, server_, dir_, {"open map dm1", "open map eob2"}, &both), "");
  ASSERT_EQ(ShotOfRun(tools_, server_, dir_, {"open map eob2"}, &alone), "");
  ASSERT_EQ(alone.Width(), 800);
  ASSERT_EQ(alone.Height(), 600);
  // The category bars stand at x 624 to 784, y 444 to 594.
  EXPECT_EQ(vtest::CompareShots(both, alone), "");
  // Something is drawn: the map picture is not black.
  EXPECT_NE(alone.Pixel(vtest::kMapAreaX + 8, vtest::kMapAreaY + 8), (vtest::Rgb{0, 0, 0}));
}

// The pixel of a cell's centre, as strings for xdotool.
std::vector<std::string> MoveToCell(int x, int y) {
  return {"mousemove", std::to_string(CellCentreX(x)), std::to_string(CellCentreY(y))};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Waits until the panel's cursor is on the cell: every event before the
// pointer reached it has been handled then.
bool CursorOn(UIElement* panel, int x, int y) {
  return vtest::WaitUntil(
      [&] { return PanelParam(panel, "CURSORX") == x && PanelParam(panel, "CURSORY") == y; });
}

// The panel's tile bytes and marks with one cell's type set, to compare with
// Everything().
std::vector<int> WithType(std::vector<int> cells, int map, int x, int y, int type) {
  int& tile = cells[static_cast<size_t>(2 * ((map * 32 + x) * 32 + y))];
  tile = (tile & 0x1F) | (type << 5);
  return cells;
}

// "" when two results of Everything() are alike; else the first cell that
// differs.
std::string FirstDifference(const std::vector<int>& got, const std::vector<int>& want) {
  if (got.size() != want.size()) return "sizes differ";
  for (size_t i = 0; i < got.size(); i++) {
    if (got[i] == want[i]) continue;
    const size_t cell = i / 2;
    return "map " + std::to_string(cell / 1024) + " cell " + std::to_string(cell / 32 % 32) + "," +
           std::to_string(cell % 32) + (i % 2 ? " mark " : " tile ") + std::to_string(got[i]) +
           ", not " + std::to_string(want[i]);
  }
  return std::string();
}

// Forty pointer moves over the panel's margin, then a click on wall cell A and
// a move to wall cell B, all sent at once: the events queue up before the
// loop takes them. The click is taken where it was made: A, and only A,
// becomes floor.
TEST_F(ThreeMapsUnderXvfb, AClickBehindQueuedMotionEditsTheCellItWasMadeOn) {
  InChild([&] {
    Dungeon* d = PanelDungeon(panel_);
    ASSERT_EQ(d->GetMapWidth(0), 8);
    // Pairs of wall cells of map 0's border (8 x 6).
    const int kPairs[6][4] = {{1, 0, 6, 0}, {3, 0, 0, 4}, {5, 0, 7, 1},
                              {0, 2, 4, 5}, {7, 3, 0, 1}, {2, 5, 7, 4}};
    for (const auto& pair : kPairs) {
      const int ax = pair[0], ay = pair[1], bx = pair[2], by = pair[3];
      SCOPED_TRACE(testing::Message() << "A " << ax << "," << ay << " B " << bx << "," << by);
      ASSERT_EQ(TileType(*d, ax, ay), DM_TILE_WALL);
      ASSERT_EQ(TileType(*d, bx, by), DM_TILE_WALL);
      const std::vector<int> before = Everything(*d);
      std::vector<std::string> args;
      for (int i = 0; i < 40; i++) {
        // Left of the map picture, between x 8 and 47 of the window, and below
        // the map's rows: the cursor follows to cells of column 0 that no B
        // is on.
        args.insert(args.end(), {"mousemove", std::to_string(8 + (i * 7) % 40),
                                 std::to_string(240 + (i * 37) % 300)});
      }
      args = Joined({args, MoveToCell(ax, ay), {"click", "1"}, MoveToCell(bx, by)});
      ASSERT_EQ(Xdotool(args), "");
      ASSERT_TRUE(CursorOn(panel_, bx, by));
      EXPECT_EQ(FirstDifference(Everything(*d), WithType(before, 0, ax, ay, DM_TILE_FLOOR)), "");
    }
    // A plain click, press and release at once, edits its cell.
    const std::vector<int> before = Everything(*d);
    ASSERT_EQ(Xdotool(Joined({MoveToCell(4, 0), {"click", "1"}, MoveToCell(6, 5)})), "");
    ASSERT_TRUE(CursorOn(panel_, 6, 5));
    EXPECT_EQ(FirstDifference(Everything(*d), WithType(before, 0, 4, 0, DM_TILE_FLOOR)), "");
  });
}

// Keys typed while the right button is held on a wall set no button: the
// wall is not painted as floor, and nothing else changes.
TEST_F(ThreeMapsUnderXvfb, KeysTypedWithTheRightButtonHeldChangeNoCell) {
  InChild([&] {
    Dungeon* d = PanelDungeon(panel_);
    const std::vector<int> before = Everything(*d);
    ASSERT_EQ(TileType(*d, 3, 0), DM_TILE_WALL);
    ASSERT_EQ(Xdotool(Joined({MoveToCell(3, 0), {"mousedown", "3"}})), "");
    ASSERT_TRUE(CursorOn(panel_, 3, 0));
    for (const char* key : {"shift", "x", "7"}) ASSERT_EQ(Xdotool({"key", key}), "");
    ASSERT_EQ(Xdotool({"mouseup", "3"}), "");
    // Away from the map, with no button: every event before has been taken.
    ASSERT_EQ(Xdotool(Joined({{"mousemove", "20", "590"}})), "");
    ASSERT_TRUE(CursorOn(panel_, 0, 31));
    EXPECT_EQ(FirstDifference(Everything(*d), before), "");
  });
}

// The console's map commands and page down step the one map number of the
// window, within the three maps of the dungeon it shows; the window shows
// each map.
TEST_F(ThreeMapsUnderXvfb, TheConsoleAndPageDownStepTheMapTheWindowShows) {
  InChild([&] {
    Dungeon* d = PanelDungeon(panel_);
    ASSERT_EQ(d->GetNumberOfMaps(), 3);
    // The pointer rests over the panel_, beside the map picture.
    ASSERT_EQ(Xdotool({"mousemove", "20", "100"}), "");
    ASSERT_TRUE(CursorOn(panel_, 0, 2));
    auto shows = [&](int map) {
      EXPECT_EQ(PanelParam(panel_, "MAP"), map);
      GImage picture;
      {
        SDLLock lock;
        vtest::DrawPanelMap(&picture, d, map, vtest::ProjectOf(panel_)->GetTileset(0),
                            GetIntParam(panel_, "CURSORX"), GetIntParam(panel_, "CURSORY"));
      }
      return vtest::WaitForMapArea(tools_, server_.Display(), window_, dir_ / "window.xwd", picture);
    };
    for (int expected : {1, 2, 2}) {
      ASSERT_TRUE(console_->Answer("ui ShowNextMap"));
      EXPECT_EQ(shows(expected), "") << "ShowNextMap to " << expected;
    }
    ASSERT_TRUE(console_->Answer("ui JumpToFirstMap"));
    EXPECT_EQ(shows(0), "");
    ASSERT_EQ(Xdotool({"key", "Next"}), "");
    ASSERT_TRUE(vtest::WaitUntil([&] { return PanelParam(panel_, "MAP") == 1; }));
    EXPECT_EQ(shows(1), "") << "page down";
    ASSERT_TRUE(console_->Answer("ui ShowPreviousMap"));
    EXPECT_EQ(shows(0), "") << "ShowPreviousMap after page down";
    ASSERT_TRUE(console_->Answer("ui JumpToLastMap"));
    EXPECT_EQ(shows(2), "") << "JumpToLastMap";
  });
}

// 2,000 random actions (clicks, drags, the wheel, keys and console lines)
// on the window of a three-map dungeon. The event loop and the console run
// in this process, built with AddressSanitizer in the test build. The test
// follows the map number the way the window must (page keys and the wheel
// over the panel_, the console's map commands) and notes every cell under a
// pressed button. At the end every changed cell is one of those.
TEST_F(ThreeMapsUnderXvfb, AStormOfInputChangesOnlyCellsThatWerePressed) {
  InChild([&] {
    Dungeon* d = PanelDungeon(panel_);
    const int maps = d->GetNumberOfMaps();
    const std::vector<int> before = Everything(*d);

    std::mt19937 random(20261213);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::set<std::tuple<int, int, int>> pressed;
    int map = 0;
    bool placed = false;  // the pointer is on the panel
    // The cell under a pixel of the window, when the pixel is on the grid.
    auto press = [&](int x, int y) {
      const int cx = (x - vtest::kMapAreaX) / 16, cy = (y - vtest::kMapAreaY) / 16;
      if (x >= vtest::kMapAreaX && y >= vtest::kMapAreaY && cx < 32 && cy < 32) {
        pressed.insert(std::make_tuple(map, cx, cy));
      }
    };
    const char* const kKeys[] = {"a", "q", "z", "shift", "7", "0", "Next", "Prior"};
    const char* const kLines[] = {"ui ShowNextMap", "ui ShowPreviousMap", "ui JumpToFirstMap",
                                  "ui JumpToLastMap", "ui ControlMapViewer", "version", "user"};
    // Two places beside the map picture whose cursor cells, (0, 31) and
    // (31, 31), no random move reaches: a batch ends on one, and the cursor
    // there tells that the loop has taken the batch.
    const int kSync[2][4] = {{20, 590, 0, 31}, {600, 590, 31, 31}};
    int actions = 0, batches = 0;
    while (actions < 2000) {
      if (pick(8) == 0) {
        const std::string line = kLines[pick(7)];
        ASSERT_TRUE(console_->Answer(line)) << line;
        if (line == "ui ShowNextMap") map = std::min(map + 1, maps - 1);
        if (line == "ui ShowPreviousMap") map = std::max(map - 1, 0);
        if (line == "ui JumpToFirstMap") map = 0;
        if (line == "ui JumpToLastMap") map = maps - 1;
        ASSERT_EQ(PanelParam(panel_, "MAP"), map) << "after " << line << ", action " << actions;
        actions++;
        continue;
      }
      std::vector<std::string> args;
      for (int n = 1 + pick(20); n > 0 && actions < 2000; n--, actions++) {
        // Over the panel_, above the sync cells.
        const int x = 4 + pick(600), y = 4 + pick(556);
        switch (pick(6)) {
          case 0:
            args = Joined({args, {"mousemove", std::to_string(x), std::to_string(y)}});
            placed = true;
            break;
          case 1: {
            const char* button = pick(2) == 0 ? "1" : "3";
            args = Joined({args, {"mousemove", std::to_string(x), std::to_string(y), "click", button}});
            placed = true;
            press(x, y);
            break;
          }
          case 2: {
            const char* button = pick(2) == 0 ? "1" : "3";
            const int tx = 4 + pick(600), ty = 4 + pick(556);
            args = Joined({args, {"mousemove", std::to_string(x), std::to_string(y), "mousedown", button,
                                  "mousemove", std::to_string(tx), std::to_string(ty), "mouseup", button}});
            press(x, y);
            press(tx, ty);
            placed = true;
            break;
          }
          case 3: {
            const bool up = pick(2) == 0;
            args = Joined({args, {"mousemove", std::to_string(x), std::to_string(y), "click", up ? "4" : "5"}});
            placed = true;
            map = up ? std::max(map - 1, 0) : std::min(map + 1, maps - 1);
            break;
          }
          default: {
            // Keys go to the element under the pointer: the pointer is on the
            // panel once it has moved.
            const std::string key = kKeys[pick(8)];
            if (!placed) {
              args = Joined({args, {"mousemove", std::to_string(x), std::to_string(y)}});
            placed = true;
            }
            args = Joined({args, {"key", key}});
            if (key == "Next") map = std::min(map + 1, maps - 1);
            if (key == "Prior") map = std::max(map - 1, 0);
            break;
          }
        }
      }
      const int* sync = kSync[batches++ % 2];
      args = Joined({args, {"mousemove", std::to_string(sync[0]), std::to_string(sync[1])}});
      placed = true;
      ASSERT_EQ(Xdotool(args), "") << "batch " << batches;
      ASSERT_TRUE(CursorOn(panel_, sync[2], sync[3])) << "batch " << batches;
      ASSERT_EQ(PanelParam(panel_, "MAP"), map) << "batch " << batches;
    }
    std::cout << "storm: " << actions << " actions in " << batches << " batches, " << pressed.size()
              << " cells pressed\n";
    const std::vector<int> after = Everything(*d);
    int changed = 0;
    for (int m = 0; m < maps; m++) {
      for (int x = 0; x < 32; x++) {
        for (int y = 0; y < 32; y++) {
          const size_t at = static_cast<size_t>(2 * ((m * 32 + x) * 32 + y));
          if (after[at] == before[at] && after[at + 1] == before[at + 1]) continue;
          changed++;
          EXPECT_TRUE(pressed.count(std::make_tuple(m, x, y)) == 1)
              << "map " << m << " cell " << x << "," << y << " changed but was not pressed";
        }
      }
    }
    EXPECT_GT(changed, 0);
  });
}

}  // namespace
