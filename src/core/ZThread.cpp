#include "core/ZThread.h"

#include <chrono>
#include <memory>
#include <utility>

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

namespace {

void* SystemStart(tZThreadFunction function, void* argument, std::string* why) {
  return ZPlatform::StartThread(function, argument, why);
}

std::atomic<tZSystemThreadStart> gSystemStart{SystemStart};

}  // namespace

void ZThread::SetSystemStart(tZSystemThreadStart start) {
  gSystemStart.store(start != nullptr ? start : SystemStart);
}

ZThread::~ZThread() {
  // From the thread itself the handle is only released: nothing can wait for
  // its own end.
  if (handle_ != nullptr) ZPlatform::JoinThread(handle_);
}

bool ZThread::Start(tZThreadFunction function, void* argument, const char* purpose) {
  std::lock_guard<std::mutex> gate(start_);
  if (function == nullptr || handle_ != nullptr) return false;
  function_ = function;
  argument_ = argument;
  std::string why;
  handle_ = gSystemStart.load()(Run, this, &why);
  if (handle_ == nullptr) {
    ZConsole::Error("Can't start %s: %s\n", purpose != nullptr ? purpose : "a thread",
                    why.empty() ? "the system refused it" : why.c_str());
    return false;
  }
  return true;
}

void* ZThread::Run(void* self) {
  ZThread* thread = static_cast<ZThread*>(self);
  tZThreadFunction function;
  void* argument;
  {
    std::lock_guard<std::mutex> gate(thread->start_);
    function = thread->function_;
    argument = thread->argument_;
  }
  return function(argument);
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

bool ZServiceThread::IsCurrentLocked() const {
  // No thread takes the empty identity.
  const std::thread::id self = std::this_thread::get_id();
  return self == threadId_ || self == retiringId_;
}

bool ZServiceThread::IsCurrent() const {
  std::lock_guard<std::mutex> guard(lock_);
  return IsCurrentLocked();
}

ZServiceThread::~ZServiceThread() {
  // From its own thread Stop joins nothing; the handle then goes with the
  // object, which lets the thread go (ZThread's destructor).
  Stop();
}

void ZServiceThread::JoinLocked(std::unique_lock<std::mutex>* hold) {
  std::unique_ptr<ZThread> thread = std::move(thread_);
  retiringId_ = threadId_;
  threadId_ = std::thread::id();
  if (!thread) return;
  joining_ = true;
  hold->unlock();
  thread->Join();
  hold->lock();
  joining_ = false;
  retiringId_ = std::thread::id();
}

bool ZServiceThread::Start(tZThreadFunction function, void* argument) {
  if (function == nullptr) return false;
  std::unique_lock<std::mutex> hold(lock_);
  if (IsCurrentLocked()) {
    // The thread goes on, unless it is being joined.
    if (std::this_thread::get_id() == retiringId_) return false;
    stop_.Reset();
    running_->store(true);
    return true;
  }
  turn_.wait(hold, [this] { return !busy_; });
  if (thread_ != nullptr && running_->load() && !ended_) return true;
  busy_ = true;
  // Stopped or ended: it is done, or about to be.
  JoinLocked(&hold);
  stop_.Reset();
  ended_ = false;
  function_ = function;
  argument_ = argument;
  // Set before the thread runs: its loop ends when it finds it clear.
  running_->store(true);
  auto thread = std::make_unique<ZThread>();
  const bool started = thread->Start(Run, this, purpose_.c_str());
  if (started) {
    thread_ = std::move(thread);
  } else {
    running_->store(false);
  }
  busy_ = false;
  hold.unlock();
  turn_.notify_all();
  return started;
}

void ZServiceThread::Stop() {
  std::unique_lock<std::mutex> hold(lock_);
  if (IsCurrentLocked()) {
    running_->store(false);
    stop_.Stop();
    return;
  }
  turn_.wait(hold, [this] { return !busy_; });
  running_->store(false);
  stop_.Stop();
  busy_ = true;
  JoinLocked(&hold);
  busy_ = false;
  hold.unlock();
  turn_.notify_all();
}

void ZServiceThread::AskStop() {
  std::lock_guard<std::mutex> guard(lock_);
  running_->store(false);
  stop_.Stop();
}

void* ZServiceThread::Run(void* self) {
  ZServiceThread* service = static_cast<ZServiceThread*>(self);
  tZThreadFunction function;
  void* argument;
  {
    std::lock_guard<std::mutex> guard(service->lock_);
    // A stop may have come before the thread took its identity.
    (service->joining_ ? service->retiringId_ : service->threadId_) = std::this_thread::get_id();
    function = service->function_;
    argument = service->argument_;
  }
  function(argument);
  // A function that returned with the flag still set has ended all the same.
  std::lock_guard<std::mutex> guard(service->lock_);
  service->ended_ = true;
  service->running_->store(false);
  return nullptr;
}
