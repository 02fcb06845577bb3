#ifndef VORNAK_TESTS_SUPPORT_THREADCOUNT_H
#define VORNAK_TESTS_SUPPORT_THREADCOUNT_H

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace vtest {

// The threads of this process, one entry of /proc/self/task each (Linux).
inline int ListedThreads() {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
    count++;
  }
  return count;
}

// ListedThreads, once ThreadSanitizer has its own thread: it starts it with
// the first thread that the process starts, so a thread is started and joined
// before the first count, which waits until that thread has left the list.
inline int ThreadCount() {
#if defined(__SANITIZE_THREAD__)
  static const bool started = [] {
    long tid = 0;
    std::thread([&tid] { tid = syscall(SYS_gettid); }).join();
    const std::string entry = "/proc/self/task/" + std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code ec;
    while (std::filesystem::exists(entry, ec) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }();
  (void)started;
#endif
  return ListedThreads();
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
