// State that a process starts with: nothing else runs in this binary before.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/VRKInterface.h"
#include "shell/VornakGUI.h"

namespace {

TEST(FreshState, NoConsoleObjectBeforeTheFirstInit) {
  EXPECT_EQ(VRKInterface::GetConsole(), nullptr);
  EXPECT_FALSE(VRKInterface::StartConsole());
  EXPECT_FALSE(VRKInterface::StopConsole());
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  EXPECT_EQ(VRKInterface::GetCurrentScreen(), nullptr);
}

TEST(FreshState, TilesetTilesAreNullBeforeAndAfterTheGUIIsReady) {
  // Holds only while nothing earlier in the process has called Init, so it has to be checked
  // before the call below.
  EXPECT_FALSE(VornakGUI::IsReady());
  EXPECT_EQ(VornakGUI::GetTilesetTile(20), nullptr);
  EXPECT_TRUE(VornakGUI::Init());
  // A true result from Init does not yet mean ready, so readiness is polled every millisecond; the
  // 60 s limit turns a hang into the failed assertion after the loop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!VornakGUI::IsReady() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(VornakGUI::IsReady());
  EXPECT_EQ(VornakGUI::GetTilesetTile(20), nullptr);
  EXPECT_EQ(VornakGUI::GetTilesetTile(0), nullptr);
}

}  // namespace
