#include "core/ZConsole.h"
#include "shell/VRKApp.h"
#include "shell/VRKApp_UIHooks.h"

// The console and editor main loop is not part of this build yet; the editor
// front end already gets what it asks of the shell.
bool VRKApp_MainLoop(tApp_Param* param) {
  VRKApp_InstallUIHooks();
  ZConsole::Print("Mode %s is not available in this build yet.\n",
                  param != nullptr && param->sMode != nullptr ? param->sMode : "");
  return true;
}
