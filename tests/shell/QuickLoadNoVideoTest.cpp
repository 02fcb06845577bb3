// A quick-load in a process that opened no window and had no start-up screen.
#include <SDL.h>

#include <gtest/gtest.h>

#include "shell/QuickLoadTools.h"
#include "shell/VRKInterface.h"
#include "support/DungeonBuilder.h"

namespace {

// Quick-loads a two-map sample dungeon and checks that the start-up screen becomes the current
// screen while SDL still has no video surface.
TEST(QuickLoadNoVideo, TheFirstQuickLoadMakesTheStartUpScreenAndDrawsNothing) {
  // Has to come before the quick-load: with no current screen at this point, the one found
  // afterwards was set by the load.
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), nullptr);
  vtest::PackagesDirectory run;
  vtest::WriteWholeFile(run.dir / "d.dat", vtest::SampleDungeonBytes());
  vtest::ScopedChdir in(run.dir.path());
  vtest::QuickLoad q = vtest::RunQuickLoad("d.dat", GAMEENGINE_DM1);
  EXPECT_TRUE(q.outcome.result);
  EXPECT_EQ(q.outcome.err, "");
  EXPECT_EQ(q.outcome.out, "");
  EXPECT_EQ(q.slot, 0);
  ASSERT_NE(q.element, nullptr);
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), VornakCore::GetStartupScreen());
  EXPECT_EQ(vtest::DungeonOf(q.element)->GetNumberOfMaps(), 2);
  EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 1);
  EXPECT_EQ(SDL_GetVideoSurface(), nullptr);
}

}  // namespace
