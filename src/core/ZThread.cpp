#include "core/ZThread.h"

#include <chrono>
#include <memory>

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

ZThread::~ZThread() {
  // From the thread itself the handle is only released: nothing can wait for
  // its own end.
  if (handle_ != nullptr) ZPlatform::JoinThread(handle_);
}

bool ZThread::Start(tZThreadFunction function, void* argument) {
  if (function == nullptr || handle_ != nullptr) return false;
  handle_ = ZPlatform::StartThread(function, argument);
  if (handle_ == nullptr) {
    ZConsole::Error("Can't start a thread\n");
    return false;
  }
  return true;
}

bool ZThread::Join() {
  if (handle_ == nullptr || IsCurrent()) return false;
  ZPlatform::JoinThread(handle_);
  handle_ = nullptr;
  return true;
}

bool ZThread::IsCurrent() const { return ZPlatform::IsCurrentThread(handle_); }

void ZStopSignal::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  stopped_ = false;
}

void ZStopSignal::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
  }
  wake_.notify_all();
}

bool ZStopSignal::IsStopped() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stopped_;
}

bool ZStopSignal::Sleep(uint32_t ms) {
  std::unique_lock<std::mutex> hold(lock_);
  return wake_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

bool ZServiceThread::Start(std::atomic<bool>* running, tZThreadFunction function) {
  std::lock_guard<std::mutex> guard(lock_);
  // Set before the thread runs: its loop ends when it finds it clear.
  running->store(true);
  if (thread_ != nullptr) return true;
  stop_.Reset();
  auto thread = std::make_unique<ZThread>();
  if (!thread->Start(function)) {
    running->store(false);
    return false;
  }
  thread_ = thread.release();
  return true;
}

void ZServiceThread::Stop(std::atomic<bool>* running) {
  std::unique_ptr<ZThread> thread;
  {
    std::lock_guard<std::mutex> guard(lock_);
    running->store(false);
    stop_.Stop();
    if (thread_ != nullptr && !thread_->IsCurrent()) {
      thread.reset(thread_);
      thread_ = nullptr;
    }
  }
  if (thread) thread->Join();
}
