#ifndef VORNAK_TESTS_SUPPORT_THREADCOUNT_H
#define VORNAK_TESTS_SUPPORT_THREADCOUNT_H

#include <chrono>
#include <filesystem>
#include <thread>

namespace vtest {

// The threads of this process, one entry of /proc/self/task each (Linux).
inline int ThreadCount() {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
    count++;
  }
  return count;
}

// True once the process has count threads, false when it still has another
// number after a minute. A joined thread can stay listed for a moment after
// its join has returned: a count is read once it has gone.
inline bool ThreadCountBecomes(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (ThreadCount() != count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vtest

#endif
