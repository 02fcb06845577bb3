// The map window as a user sees it: vornak in console mode opens the first
// game's real dungeon at "open map dm1" in a real X window under a private
// Xvfb server; the window is read back with xwd and set against the panel's
// map picture rendered here for the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "shell/MapWindowTools.h"
#include "shell/VRKProject.h"
#include "support/RealData.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XServer.h"
#include "support/XwdImage.h"

namespace {

const std::string kRepository = std::string(VORNAK_PACKAGES) + "/..";

// The panel's map picture of map 0 with the cursor cell lit, drawn with the
// master stone tileset as the program's project holds it.
class ExpectedMap {
 public:
  bool Prepare(std::string* error) {
    dungeon_ = std::make_unique<MasterDungeon>();
    std::string file = vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT");
    if (!dungeon_->LoadFromFile(file.c_str())) return Fail(error, "the real dungeon does not load");
    ZFile strip;
    std::string stone = std::string(VORNAK_PACKAGES) + "/master/stone.tileset.bmp";
    if (!strip.ReadFile(stone.c_str(), true) || !project_.PrepareTilesets(1) ||
        !project_.LoadTileset(&strip, 0)) {
      return Fail(error, "no master stone tileset");
    }
    return true;
  }

  void Draw(int cursorX, int cursorY) {
    vtest::DrawPanelMap(&picture_, dungeon_.get(), 0, project_.GetTileset(0), cursorX, cursorY);
  }

  const GImage& Picture() const { return picture_; }

 private:
  static bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
  }
  std::unique_ptr<MasterDungeon> dungeon_;
  VRKProject project_;
  GImage picture_;
};

class MapWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORNAK_REQUIRE_REAL_DATA();
    if (!tools_.Found()) {
      GTEST_SKIP() << "needs Xvfb, xwd and xdotool (packages xvfb, x11-apps, xdotool)";
    }
    std::string error;
    ASSERT_TRUE(server_.Start(tools_.xvfb, &error)) << error;
    display_ = "DISPLAY=" + server_.Display();
  }

  std::string WaitForMap(const std::string& window, const ExpectedMap& expected,
                         const std::string& shot) {
    return vtest::WaitForMapArea(tools_, server_.Display(), window, shot, expected.Picture());
  }

  void Pointer(int x, int y) {
    vtest::ProgramResult moved = vtest::RunProgram(
        tools_.xdotool, {"mousemove", std::to_string(x), std::to_string(y)}, "", 10, {display_});
    ASSERT_EQ(moved.exitStatus, 0) << moved.err;
  }

  vtest::XTools tools_;
  std::string display_;
  vtest::XServer server_;
};

TEST_F(MapWindowTest, OpenMapShowsTheRealDungeonAndTheCursorFollowsThePointerFiveRunsInARow) {
  vtest::TempDir dir;
  vtest::LinkDirectories(kRepository, dir.path(), {"packages", "vrkdata", "data"});
  std::filesystem::create_directories(dir / "gamedata/dm1/pc");
  std::filesystem::copy_file(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT"),
                             dir / "gamedata/dm1/pc/pcdm_master.dat");
  // The pictures the renderer reads here are the ones the program reads.
  vtest::ScopedChdir in(dir.path());
  ExpectedMap expected;
  std::string error;
  ASSERT_TRUE(expected.Prepare(&error)) << error;

  for (int run = 1; run <= 5; run++) {
    SCOPED_TRACE("run " + std::to_string(run));
    Pointer(700, 500);
    vtest::ProgramRun program;
    vtest::ProgramRun::Options options;
    options.cwd = dir.path();
    options.extraEnv = {display_, "SDL_VIDEODRIVER", "SDL_VIDEO_WINDOW_POS=0,0"};
    options.inputPipe = true;
    ASSERT_TRUE(program.Start(VORNAK_EXE, {"-m", "cnsl"}, options));
    ASSERT_TRUE(program.WriteInput("open map dm1\n"));
    std::string window = vtest::FindVornakWindow(tools_.xdotool, server_.Display());
    ASSERT_FALSE(window.empty()) << "no window named Vornak v0.90.epsilon\n"
                                 << program.Out() << program.Err();

    expected.Draw(0, 0);
    std::string difference = WaitForMap(window, expected, dir / "window.xwd");
    EXPECT_EQ(difference, "") << "the map with the cursor on (0, 0)";
    Pointer(100, 120);
    expected.Draw(3, 3);
    difference = WaitForMap(window, expected, dir / "window.xwd");
    EXPECT_EQ(difference, "") << "the map with the cursor on (3, 3)";

    program.CloseInput();
    EXPECT_EQ(program.Wait(60000), 0) << program.Out() << program.Err();
  }
}

}  // namespace
