#include "core/ZConsole.h"
#include "shell/VRKApp.h"

// The console and editor main loop is not part of this build yet.
bool VRKApp_MainLoop(tApp_Param* param) {
  ZConsole::Print("Mode %s is not available in this build yet.\n",
                  param != nullptr && param->sMode != nullptr ? param->sMode : "");
  return true;
}
