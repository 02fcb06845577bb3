#include "shell/VRKConsole.h"

#include "core/ZSystem.h"

namespace {

struct tStart {
  std::shared_ptr<VRKConsole::tState> state;
  uint32_t generation;
};

void* IdleThread(void* argument) {
  if (argument == nullptr) return nullptr;
  tStart* start = static_cast<tStart*>(argument);
  VRKConsole::RunLoop(start->state, start->generation);
  delete start;
  return nullptr;
}

}  // namespace

VRKConsole::VRKConsole() : state_(std::make_shared<tState>()) {}

VRKConsole::~VRKConsole() { RunStop(); }

bool VRKConsole::RunStart() {
  uint32_t generation = state_->generation.fetch_add(1) + 1;
  state_->running.store(true);
  ZSystem::StartThread(IdleThread, new tStart{state_, generation});
  return true;
}

bool VRKConsole::RunStop() {
  state_->running.store(false);
  return true;
}

bool VRKConsole::IsRunning() const { return state_->running.load(); }

bool VRKConsole::PushCommandLine(const char*) { return true; }

int VRKConsole::RunLoop(std::shared_ptr<tState> state, uint32_t generation) {
  while (state->running.load() && state->generation.load() == generation) {
    ZSystem::Sleep(state->periodMillis);
  }
  return 0;
}
