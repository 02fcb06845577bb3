/*
 * Keeps one record of function pointers behind a mutex and hands out copies of it. Each accessor
 * works on its own copy and calls the hook after the lock is released, so a hook may itself call
 * Get or Install without deadlock.
 */
#include "mui/ShellHooks.h"

#include <mutex>

namespace {

std::mutex hooksLock;
tShellHooks installedHooks{};

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void ShellHooks::Install(const tShellHooks& hooks) {
  std::lock_guard<std::mutex> guard(hooksLock);
  installedHooks = hooks;
}

tShellHooks ShellHooks::Get() {
  std::lock_guard<std::mutex> guard(hooksLock);
  return installedHooks;
}

tUICoreInfo ShellHooks::CoreInfo() {
  tShellHooks hooks = Get();
  tUICoreInfo info{0, 0, "", 0, 0, ""};
  if (hooks.GetCoreInfo != nullptr) info = hooks.GetCoreInfo();
  // The hook may leave either string null; both become empty text here, so a caller can pass them
  // straight to a %s format.
  info.sRevision = OrEmpty(info.sRevision);
  info.sCodeName = OrEmpty(info.sCodeName);
  return info;
}

const char* ShellHooks::Prompt() {
  tShellHooks hooks = Get();
  return OrEmpty(hooks.GetPrompt != nullptr ? hooks.GetPrompt() : nullptr);
}

const char* ShellHooks::UserName() {
  tShellHooks hooks = Get();
  return OrEmpty(hooks.GetUserName != nullptr ? hooks.GetUserName() : nullptr);
}

void ShellHooks::NoteFailedCommand() {
  tShellHooks hooks = Get();
  if (hooks.NoteFailedCommand != nullptr) hooks.NoteFailedCommand();
}

GImage** ShellHooks::ProjectTileset(void* project, unsigned int i) {
  tShellHooks hooks = Get();
  if (project == nullptr || hooks.GetProjectTileset == nullptr) return nullptr;
  return hooks.GetProjectTileset(project, i);
}
