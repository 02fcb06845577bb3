/*
 * The thread here only sleeps: RunLoop ends when running_ is cleared or a sleep returns true.
 */
#include "shell/VRKConsole.h"

namespace {

void* IdleThread(void* console) {
  if (console != nullptr) static_cast<VRKConsole*>(console)->RunLoop();
  return nullptr;
}

}  // namespace

VRKConsole::VRKConsole(uint32_t periodMillis) : periodMillis_(periodMillis) {}

// The idle thread reads this object's members, so it is joined before they are destroyed.
VRKConsole::~VRKConsole() { RunStop(); }

bool VRKConsole::RunStart() { return thread_.Start(IdleThread, this); }

bool VRKConsole::RunStop() {
  thread_.Stop();
  return true;
}

bool VRKConsole::IsRunning() const { return running_.load(); }

bool VRKConsole::PushCommandLine(const char*) { return true; }

int VRKConsole::RunLoop() {
  while (running_.load()) {
    if (thread_.Sleep(periodMillis_)) break;
  }
  return 0;
}
