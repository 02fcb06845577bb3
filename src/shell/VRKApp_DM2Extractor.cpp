#include "core/ZConsole.h"
#include "shell/VRKApp.h"

// The graphics-pack extractor is not part of this build yet.
bool VRKApp_DM2Extractor(tApp_Param* param) {
  ZConsole::Print("Mode %s is not available in this build yet.\n",
                  param != nullptr && param->sMode != nullptr ? param->sMode : "");
  return true;
}
