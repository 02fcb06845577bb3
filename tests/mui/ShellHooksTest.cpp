/*
 * Checks the table of function pointers through which the UI reaches the shell. Tests install a
 * table, either by hand or through VRKApp_InstallUIHooks, and read the results back through the
 * static ShellHooks calls. The table is shared by the whole process, so each test installs what it
 * needs before it asks anything.
 */
#include "mui/ShellHooks.h"

#include <gtest/gtest.h>

#include "core/ZFile.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VRKInterface.h"
#include "shell/VRKProject.h"
#include "shell/VornakCore.h"
#include "shell/VornakGUI.h"

namespace {

// Only its address matters: the second test compares the installed runner with it.
bool RunNothing(ZFile*) { return true; }

TEST(ShellHooks, MissingHooksGiveHarmlessDefaults) {
  // Value-initialisation leaves every hook null, so the answers below come from the fallbacks:
  // zeros, and empty strings rather than null pointers, which EXPECT_STREQ would tell apart.
  ShellHooks::Install(tShellHooks{});
  tUICoreInfo core = ShellHooks::CoreInfo();
  EXPECT_EQ(core.iVersionMajor + core.iVersionMinor + core.iBuild, 0);
  EXPECT_STREQ(core.sRevision, "");
  EXPECT_EQ(core.iCoreCode, 0);
  EXPECT_STREQ(core.sCodeName, "");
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
  EXPECT_EQ(core.iCoreCode, 9);
  EXPECT_STREQ(core.sCodeName, "Shade");
  EXPECT_STREQ(ShellHooks::Prompt(), "VRK:>");
  EXPECT_STREQ(ShellHooks::UserName(), "Anonymous");
  // The shell runs scripts itself: its runner replaces one installed before.
  EXPECT_NE(ShellHooks::Get().RunScript, RunNothing);
  EXPECT_NE(ShellHooks::Get().RunScript, nullptr);
  // A copy of the table, so that each entry can be compared by address with the shell function
  // expected there.
  tShellHooks installed = ShellHooks::Get();
  EXPECT_EQ(installed.InitGUI, VornakGUI::Init);
  EXPECT_EQ(installed.GetTilesetTile, VornakGUI::GetTilesetTile);
  EXPECT_EQ(installed.GetCurrentDungeon, VRKInterface::GetCurrentMasterDungeon);
  EXPECT_EQ(installed.GetCurrentScreen, VRKInterface::GetCurrentScreen);
  EXPECT_EQ(installed.ShowDungeon, VRKInterface::ShowDungeon);
  EXPECT_EQ(installed.LoadSkullkeepDungeon, VRKInterface::LoadSkullkeepDungeon);
  EXPECT_EQ(installed.CreateMasterDungeon, VRKInterface::CreateMasterDungeon);
  EXPECT_EQ(installed.ImportScriptFile, VRKInterface::ImportScriptFile);
  ASSERT_NE(installed.BuildFilepath, nullptr);
  EXPECT_STREQ(installed.BuildFilepath(4), "gamedata\\dm2sk\\pc\\pcsk_skullkeep.dat");
}

TEST(ShellHooks, TheMapPanelGetsTheTilesetsOfItsProject) {
  VRKApp_InstallUIHooks();
  VRKProject project;
  ASSERT_TRUE(project.PrepareTilesets(3));
  ZFile unread;
  // Only index 2 of the three slots is filled, from a file object into which nothing was read.
  // Index 0 is then in range but empty, and 7 is out of range; both must give null.
  ASSERT_TRUE(project.LoadTileset(&unread, 2));
  EXPECT_EQ(ShellHooks::ProjectTileset(&project, 2), project.GetTileset(2));
  EXPECT_NE(ShellHooks::ProjectTileset(&project, 2), nullptr);
  EXPECT_EQ(ShellHooks::ProjectTileset(&project, 0), nullptr);
  EXPECT_EQ(ShellHooks::ProjectTileset(&project, 7), nullptr);
  EXPECT_EQ(ShellHooks::ProjectTileset(nullptr, 0), nullptr);
  // The project still holds tileset 2, so null here shows that the lookup goes through the hook.
  ShellHooks::Install(tShellHooks{});
  EXPECT_EQ(ShellHooks::ProjectTileset(&project, 2), nullptr);
}

}  // namespace
