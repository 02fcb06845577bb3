// Editing in the map window as a user does it, under a private Xvfb server:
// the pointer is moved and clicked with xdotool over the window of "open
// map". The real Dungeon Master PC dungeon and Eye of the Beholder II levels
// when VORNAK_REAL_DATA names them, else dungeons written by our writers.
//
// The first case runs the console, the event loop and the window in this
// process, so that the dungeons can be read after the clicks; the second
// runs the program twice and sets its windows side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/Dungeon.h"
#include "dungeon/MasterDungeon.h"
#include "mui/MuiTestTools.h"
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

// The files that "open map dm1" and "open map eob2" read, in dir.
void PutGameFiles(const vtest::TempDir& dir) {
  fs::create_directories(dir / "gamedata/dm1/pc");
  fs::create_directories(dir / "gamedata/eob2ldm/am");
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

// Every tile byte and mark of every map of the grid.
std::vector<int> Everything(const Dungeon& d) {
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

int TileType(const Dungeon& d, int x, int y) { return d.maps[0].tiles[x * 256 + y] >> 5; }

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
  }

 private:
  int input_ = -1;
  std::thread loop_;
};

// The map element of the start-up screen, once one shows a dungeon of the
// kind (within 60 s); null when none does.
UIElement* WaitForPanel(int kind) {
  UIScreen* screen = VornakCore::GetStartupScreen();
  UIElement* found = nullptr;
  vtest::WaitUntil(
      [&] {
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

TEST_F(MapEditUnderXvfb, ClicksBesideTheMapChangeNothingAndASecondDungeonTakesThePanel) {
  vtest::ScopedChdir in(dir_.path());
  ConsoleInThisProcess console;
  ASSERT_TRUE(console.Start(server_.Display()));
  ASSERT_TRUE(console.Write("open map dm1\n"));
  UIElement* panel = WaitForPanel(Dungeon::KIND_MASTER);
  ASSERT_NE(panel, nullptr) << "no panel of the first game";
  Dungeon* master = vtest::DungeonOf(panel);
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
      return GetIntParam(panel, "CURSORX") == b.cx && GetIntParam(panel, "CURSORY") == b.cy;
    }));
    ASSERT_EQ(Xdotool({"click", "3"}), "");
    ASSERT_EQ(Xdotool({"click", "1"}), "");
  }
  // A left click on a wall of the map makes it floor. Events are taken in
  // order, so once it shows, the clicks before it have been taken too.
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(CellCentreX(wallX)), std::to_string(CellCentreY(wallY))}), "");
  ASSERT_TRUE(vtest::WaitUntil([&] { return GetIntParam(panel, "CURSORX") == wallX && GetIntParam(panel, "CURSORY") == wallY; }));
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
  vtest::DrawPanelMap(&picture, master, 0, vtest::ProjectOf(panel)->GetTileset(0), wallX, wallY);
  EXPECT_EQ(vtest::WaitForMapArea(tools_, server_.Display(), window, dir_ / "window.xwd", picture), "");

  // The Beholder levels take the panel's place; a click edits them.
  ASSERT_TRUE(console.Write("open map eob2\n"));
  UIElement* beholder = WaitForPanel(Dungeon::KIND_BEHOLDER);
  ASSERT_NE(beholder, nullptr) << "no panel of the Beholder levels";
  Dungeon* levels = vtest::DungeonOf(beholder);
  ASSERT_TRUE(FindWall(*levels, &wallX, &wallY));
  ASSERT_EQ(Xdotool({"mousemove", std::to_string(CellCentreX(wallX)), std::to_string(CellCentreY(wallY))}), "");
  ASSERT_EQ(Xdotool({"click", "1"}), "");
  EXPECT_TRUE(vtest::WaitUntil([&] { return TileType(*levels, wallX, wallY) == DM_TILE_FLOOR; }))
      << "the wall at " << wallX << "," << wallY << " of the Beholder levels stayed";
  EXPECT_EQ(vtest::MapElementSlots(VornakCore::GetStartupScreen()).size(), 1u);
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

}  // namespace
