#include "shell/VRKApp_UIHooks.h"

#include "mui/ShellHooks.h"
#include "shell/VornakCore.h"

namespace {

tUICoreInfo CoreInfo() {
  tCoreInfo core = VornakCore::GetCoreInfo();
  return tUICoreInfo{core.iVersionMajor, core.iVersionMinor, core.sRevision, core.iBuild};
}

const char* UserName() { return VornakCore::GetUserName(); }

}  // namespace

bool VRKApp_InstallUIHooks() {
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetCoreInfo = CoreInfo;
  hooks.GetPrompt = VornakCore::GetPrompt;
  hooks.GetUserName = UserName;
  ShellHooks::Install(hooks);
  return true;
}
