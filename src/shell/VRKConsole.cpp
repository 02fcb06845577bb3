#include "shell/VRKConsole.h"

#include <chrono>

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
  RunStop();
  uint32_t generation = 0;
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    generation = state_->generation.fetch_add(1) + 1;
    state_->running.store(true);
  }
  tStart* start = new tStart{state_, generation};
  thread_ = ZSystem::StartThread(IdleThread, start);
  if (!thread_) delete start;
  return true;
}

bool VRKConsole::RunStop() {
  {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->running.store(false);
  }
  state_->wake.notify_all();
  if (thread_) thread_->Join();
  thread_.reset();
  return true;
}

bool VRKConsole::IsRunning() const { return state_->running.load(); }

bool VRKConsole::PushCommandLine(const char*) { return true; }

int VRKConsole::RunLoop(std::shared_ptr<tState> state, uint32_t generation) {
  std::unique_lock<std::mutex> hold(state->lock);
  auto ended = [&state, generation] {
    return !state->running.load() || state->generation.load() != generation;
  };
  while (!ended()) state->wake.wait_for(hold, std::chrono::milliseconds(state->periodMillis), ended);
  return 0;
}
