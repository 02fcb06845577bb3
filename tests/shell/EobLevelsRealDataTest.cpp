// The Eye of the Beholder II levels of the real-data directory, loaded as the
// program loads an Eye of the Beholder game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "eob/BeholderDungeon.h"
#include "mui/ServerGFX.h"
#include "shell/QuickLoadTools.h"
#include "shell/VRKInterface.h"
#include "support/Capture.h"
#include "support/RealData.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

// Tiles of each type: wall, floor, pit, stairs, door, teleporter, trick wall,
// extern. The rule table holds the first game's codes, so decorated walls of
// the second game come out as extern.
struct LevelCounts {
  int types[8];
};
const LevelCounts kLevels[] = {
    {{781, 175, 0, 11, 10, 0, 14, 33}}, {{711, 243, 0, 5, 17, 0, 6, 42}}, {{565, 360, 0, 6, 28, 0, 9, 56}},
    {{933, 87, 0, 0, 0, 0, 2, 2}},      {{647, 239, 0, 9, 22, 0, 11, 96}},
};

void ExpectTheRealLevels(const Dungeon& d) {
  ASSERT_EQ(d.GetNumberOfMaps(), 5);
  EXPECT_EQ(d.header.startPosition, 0x05EA);
  const auto& eob = static_cast<const BeholderDungeon&>(d);
  for (int m = 0; m < 5; ++m) {
    SCOPED_TRACE(m + 1);
    EXPECT_EQ(d.GetMapWidth(m), 32);
    EXPECT_EQ(d.GetMapHeight(m), 32);
    EXPECT_EQ(eob.GetWallSet(m), 0);
    const std::string maze = vtest::ReadWholeFile(vtest::RealDataFile("eob2/LEVEL" + std::to_string(m + 1) + ".MAZ"));
    ASSERT_EQ(maze.size(), 6u + 32 * 32 * 4);
    int types[8] = {};
    int withObjects = 0;
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) {
        const DM_TILE tile = d.GetTile(x, y, m);
        types[tile >> 5]++;
        if (tile & 0x10) withObjects++;
        for (int face = 0; face < 4; ++face) {
          ASSERT_EQ(static_cast<uint8_t>(d.GetFaceTile(m, x, y, face)),
                    static_cast<uint8_t>(maze[6 + (y * 32 + x) * 4 + face]));
        }
      }
    }
    for (int t = 0; t < 8; ++t) EXPECT_EQ(types[t], kLevels[m].types[t]) << "type " << t;
    EXPECT_EQ(withObjects, 0);
  }
  EXPECT_EQ(d.objectLists[4].used, 0u);
}

TEST(EobLevelsRealData, TheFiveLevelsOfTheSecondGame) {
  VORNAK_REQUIRE_REAL_DATA();
  std::unique_ptr<Dungeon> d;
  vtest::Outcome o = vtest::Capture([&] {
    d.reset(VRKInterface::LoadDungeon(vtest::RealDataFile("eob2/LEVEL1.MAZ").c_str(), GAMEENGINE_EOB1));
    return d != nullptr;
  });
  ASSERT_TRUE(o.result) << o.err;
  ExpectTheRealLevels(*d);
  // The levels end quietly at the missing sixth; the second game's scripts
  // are named as such, not as errors.
  EXPECT_EQ(o.err, "");
  for (int n = 1; n <= 5; ++n) {
    EXPECT_NE(o.out.find("LEVEL" + std::to_string(n) +
                         ".INF is an Eye of the Beholder II level script: its creatures and wall set are not read\n"),
              std::string::npos)
        << n << o.out;
  }
  EXPECT_EQ(o.err.find("Bad decoration command"), std::string::npos);
}

TEST(EobLevelsRealData, OpenMapEob2ShowsTheSameLevels) {
  VORNAK_REQUIRE_REAL_DATA();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ServerGFX::Init(600, 400, 16, false);
  vtest::PackagesDirectory run;
  const std::string am = run.dir / "gamedata/eob2ldm/am";
  std::filesystem::create_directories(am);
  for (int n = 1; n <= 5; ++n) {
    for (const char* kind : {".MAZ", ".INF"}) {
      const std::string name = "LEVEL" + std::to_string(n) + kind;
      std::filesystem::copy_file(vtest::RealDataFile("eob2/" + name), am + "/" + name);
    }
  }
  vtest::ScopedChdir in(run.dir.path());
  // The file the console's "open map eob2" quick-loads.
  vtest::QuickLoad q = vtest::RunQuickLoad("gamedata/eob2ldm/am/level1.maz", GAMEENGINE_EOB1);
  ASSERT_NE(q.element, nullptr) << q.outcome.err;
  const Dungeon* d = vtest::DungeonOf(q.element);
  ASSERT_NE(d, nullptr);
  ExpectTheRealLevels(*d);
  EXPECT_EQ(q.outcome.err.find("ERROR:"), std::string::npos) << q.outcome.err;
}

}  // namespace
