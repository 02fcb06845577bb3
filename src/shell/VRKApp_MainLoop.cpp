#include "core/ZSystem.h"
#include "shell/VRKApp.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VornakCore.h"

bool VRKApp_MainLoop(tApp_Param* param) {
  ZSystem::Init();
  // The services call back into the shell from the moment they start.
  VRKApp_InstallUIHooks();
  const bool done = VornakCore::StartCoreEditor(param);
  // The services have stopped: what the session showed goes now, so that a
  // host can unload the library as soon as the entry returns.
  VornakCore::EndSession();
  return done;
}
