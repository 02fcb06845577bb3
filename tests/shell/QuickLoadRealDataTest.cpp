// Quick-loads of real Dungeon Master dungeons under SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mui/ServerGFX.h"
#include "shell/QuickLoadTools.h"
#include "support/RealData.h"

namespace {

// Quick-loads the PC and the Atari dungeon file one after the other in the same process, each with
// its own engine, and expects the same map count, start cell and single valid tileset from both.
TEST(QuickLoadRealData, BothDungeonMasterDungeonsShowTheirFourteenMaps) {
  VORNAK_REQUIRE_REAL_DATA();
  // SDL reads this variable when its video starts, so it is set before the window is opened.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ServerGFX::Init(600, 400, 16, false);
  vtest::PackagesDirectory run;
  // The load looks for packages/master/stone.tileset.bmp relative to the working directory.
  vtest::ScopedChdir in(run.dir.path());
  struct Case {
    const char* file;
    tGameEngine engine;
  };
  const Case cases[] = {{"dm_dungeon/dm1_pc_DUNGEON.DAT", GAMEENGINE_DM1},
                        {"dm_dungeon/dm1_atari_DUNGEON.DAT", GAMEENGINE_DM1CSB}};
  for (const Case& c : cases) {
    vtest::QuickLoad q = vtest::RunQuickLoad(vtest::RealDataFile(c.file), c.engine);
    EXPECT_TRUE(q.outcome.result) << c.file;
    EXPECT_EQ(q.outcome.err, "") << c.file;
    ASSERT_NE(q.element, nullptr) << c.file;
    Dungeon* dungeon = vtest::DungeonOf(q.element);
    ASSERT_NE(dungeon, nullptr) << c.file;
    EXPECT_EQ(dungeon->GetNumberOfMaps(), 14) << c.file;
    EXPECT_EQ(dungeon->GetStartX(), 1) << c.file;
    EXPECT_EQ(dungeon->GetStartY(), 3) << c.file;
    EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 1) << c.file;
  }
}

}  // namespace
