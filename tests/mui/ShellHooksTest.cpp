#include "mui/ShellHooks.h"

#include <gtest/gtest.h>

#include "shell/VRKApp_UIHooks.h"
#include "shell/VRKInterface.h"
#include "shell/VornakCore.h"
#include "shell/VornakGUI.h"

namespace {

bool RunNothing(ZFile*) { return true; }

TEST(ShellHooks, MissingHooksGiveHarmlessDefaults) {
  ShellHooks::Install(tShellHooks{});
  tUICoreInfo core = ShellHooks::CoreInfo();
  EXPECT_EQ(core.iVersionMajor + core.iVersionMinor + core.iBuild, 0);
  EXPECT_STREQ(core.sRevision, "");
  EXPECT_STREQ(ShellHooks::Prompt(), "");
  EXPECT_STREQ(ShellHooks::UserName(), "");
}

TEST(ShellHooks, TheShellInstallsItsHooksAndItsScriptRunner) {
  VornakCore::Init();
  tShellHooks hooks{};
  hooks.RunScript = RunNothing;
  ShellHooks::Install(hooks);
  EXPECT_TRUE(VRKApp_InstallUIHooks());
  tUICoreInfo core = ShellHooks::CoreInfo();
  EXPECT_EQ(core.iVersionMajor, 0);
  EXPECT_EQ(core.iVersionMinor, 90);
  EXPECT_STREQ(core.sRevision, "epsilon");
  EXPECT_EQ(core.iBuild, 5);
  EXPECT_STREQ(ShellHooks::Prompt(), "VRK:>");
  EXPECT_STREQ(ShellHooks::UserName(), "Anonymous");
  // The shell runs scripts itself: its runner replaces one installed before.
  EXPECT_NE(ShellHooks::Get().RunScript, RunNothing);
  EXPECT_NE(ShellHooks::Get().RunScript, nullptr);
  tShellHooks installed = ShellHooks::Get();
  EXPECT_EQ(installed.InitGUI, VornakGUI::Init);
  EXPECT_EQ(installed.GetTilesetTile, VornakGUI::GetTilesetTile);
  EXPECT_EQ(installed.GetCurrentDungeon, VRKInterface::GetCurrentMasterDungeon);
}

}  // namespace
