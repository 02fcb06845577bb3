#ifndef VORNAK_SHELL_VRKCONSOLE_H
#define VORNAK_SHELL_VRKCONSOLE_H

#include <atomic>
#include <cstdint>

#include "core/ZThread.h"

// The console object of the editor: an idle thread that wakes every period
// until it is stopped. Stopping wakes the thread at once and joins it; the
// object stops its thread when it goes.
class VRKConsole {
 public:
  static constexpr uint32_t kPeriodMillis = 250;

  explicit VRKConsole(uint32_t periodMillis = kPeriodMillis);
  // Stops and joins the idle thread.
  virtual ~VRKConsole();
  VRKConsole(const VRKConsole&) = delete;
  VRKConsole& operator=(const VRKConsole&) = delete;

  // Sets the running flag and starts the idle thread, unless it runs: a stop
  // that comes right after is never lost. False when the system refused the
  // thread (told in one "ERROR:" line).
  bool RunStart();
  // Clears the running flag, wakes the idle thread and joins it.
  bool RunStop();
  bool IsRunning() const;
  // Accepts a command line and does nothing with it.
  bool PushCommandLine(const char* line);

  // The idle thread's body: sleeps period after period until stopped; 0
  // then.
  int RunLoop();

 private:
  std::atomic<bool> running_{false};
  const uint32_t periodMillis_;
  ZServiceThread thread_{&running_, "the thread of the console"};
};

#endif
