#ifndef VORNAK_TESTS_SUPPORT_THREADCOUNT_H
#define VORNAK_TESTS_SUPPORT_THREADCOUNT_H

#include <filesystem>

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

}  // namespace vtest

#endif
