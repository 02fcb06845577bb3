#ifndef VORNAK_TESTS_SUPPORT_REFUSEDTHREADS_H
#define VORNAK_TESTS_SUPPORT_REFUSEDTHREADS_H

#include <string>

#include "core/ZThread.h"

namespace vtest {

// While it lives, the system refuses every thread that ZThread asks it for,
// giving kReason.
class RefusedThreads {
 public:
  static constexpr const char* kReason = "no thread for this test";

  RefusedThreads() { ZThread::SetSystemStart(Refuse); }
  ~RefusedThreads() { ZThread::SetSystemStart(nullptr); }
  RefusedThreads(const RefusedThreads&) = delete;
  RefusedThreads& operator=(const RefusedThreads&) = delete;

 private:
  static void* Refuse(tZThreadFunction, void*, std::string* why) {
    *why = kReason;
    return nullptr;
  }
};

}  // namespace vtest

#endif
