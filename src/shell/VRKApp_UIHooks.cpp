#include "shell/VRKApp_UIHooks.h"

#include <cstdio>

#include "core/ScriptSource.h"
#include "core/ZFile.h"
#include "eob/BeholderDungeon.h"
#include "mui/ShellHooks.h"
#include "mui/VRKX_Strings.h"
#include "shell/VRKInterface.h"
#include "shell/VRKProject.h"
#include "shell/VRKScript.h"
#include "shell/VornakCore.h"
#include "shell/VornakGUI.h"

namespace {

tUICoreInfo CoreInfo() {
  tCoreInfo core = VornakCore::GetCoreInfo();
  return tUICoreInfo{core.iVersionMajor, core.iVersionMinor, core.sRevision,
                     core.iBuild,         core.iCoreCode,     core.sCodeName};
}

const char* UserName() { return VornakCore::GetUserName(); }

// "-sin" and the console run their scripts through here, in the calling
// thread: the scripts the console writes in memory, and script files, read
// line by line. A script file that could not be read or a statement that
// failed counts against the session.
bool RunLoadedScript(VRKScript* interpreter, bool read) {
  interpreter->SetMode(kScriptRunner, true);
  if (read) interpreter->Execute();
  const bool ok = read && interpreter->GetFailedStatements() == 0;
  if (!ok) VornakCore::NoteFailedScript();
  return ok;
}

bool RunScript(ZFile* script) {
  if (script == nullptr) return false;
  VRKScript interpreter;
  interpreter.AssociateScript(script);
  // A script in memory is always there to run.
  return RunLoadedScript(&interpreter, true);
}

bool RunScriptFile(const char* path) {
  ScriptSource source;
  VRKScript interpreter;
  interpreter.AssociateScriptSource(&source);
  return RunLoadedScript(&interpreter, source.Open(path));
}

// The map element's "PROJECT" is a VRKProject.
GImage** ProjectTileset(void* project, unsigned int i) {
  return static_cast<VRKProject*>(project)->GetTileset(i);
}

const char* BuildFilepath(int which) { return VornakCore::BuildFilepath(which); }

// The Eye of the Beholder loader names its creature kinds in the map panel's
// table.
void WriteCreatureName(int row, const char* name) {
  if (row < 0 || row >= 256 || name == nullptr) return;
  std::snprintf(VRKX_Strings_sCreaturesName[row], sizeof(VRKX_Strings_sCreaturesName[row]), "%s", name);
}

}  // namespace

bool VRKApp_InstallUIHooks() {
  BeholderDungeon::SetCreatureNameWriter(WriteCreatureName);
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetCoreInfo = CoreInfo;
  hooks.GetPrompt = VornakCore::GetPrompt;
  hooks.GetUserName = UserName;
  hooks.InitGUI = VornakGUI::Init;
  hooks.GetTilesetTile = VornakGUI::GetTilesetTile;
  hooks.GetCurrentDungeon = VRKInterface::GetCurrentMasterDungeon;
  hooks.GetProjectTileset = ProjectTileset;
  hooks.RunScript = RunScript;
  hooks.RunScriptFile = RunScriptFile;
  hooks.GetCurrentScreen = VRKInterface::GetCurrentScreen;
  hooks.ShowDungeon = VRKInterface::ShowDungeon;
  hooks.LoadSkullkeepDungeon = VRKInterface::LoadSkullkeepDungeon;
  hooks.CreateMasterDungeon = VRKInterface::CreateMasterDungeon;
  hooks.BuildFilepath = BuildFilepath;
  hooks.ImportScriptFile = VRKInterface::ImportScriptFile;
  hooks.NoteFailedCommand = VornakCore::NoteFailedScript;
  ShellHooks::Install(hooks);
  return true;
}
