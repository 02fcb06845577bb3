#ifndef VORNAK_SHELL_VRKCONSOLE_H
#define VORNAK_SHELL_VRKCONSOLE_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class ZThread;

// The console object of the editor: an idle thread that wakes every period
// until it is stopped. Stopping wakes the thread at once and joins it; the
// object stops its thread when it goes.
class VRKConsole {
 public:
  static constexpr uint32_t kPeriodMillis = 250;

  VRKConsole();
  // Stops and joins the idle thread.
  virtual ~VRKConsole();
  VRKConsole(const VRKConsole&) = delete;
  VRKConsole& operator=(const VRKConsole&) = delete;

  // Sets the running flag, then starts the idle thread: a stop that comes
  // right after is never lost. An earlier thread of this object is stopped
  // and joined first.
  bool RunStart();
  // Clears the running flag, wakes the idle thread and joins it.
  bool RunStop();
  bool IsRunning() const;
  // Accepts a command line and does nothing with it.
  bool PushCommandLine(const char* line);

  // The idle thread's body for one start; 0 when it has ended.
  struct tState;
  static int RunLoop(std::shared_ptr<tState> state, uint32_t generation);

 private:
  std::shared_ptr<tState> state_;
  std::unique_ptr<ZThread> thread_;
};

struct VRKConsole::tState {
  std::atomic<bool> running{false};
  // Counts the starts; a thread runs only while its start is the last one.
  std::atomic<uint32_t> generation{0};
  uint32_t periodMillis = kPeriodMillis;
  // The idle thread sleeps on it; a stop or a newer start wakes it.
  std::mutex lock;
  std::condition_variable wake;
};

#endif
