#ifndef VORNAK_TESTS_SUPPORT_SCOPEDENV_H
#define VORNAK_TESTS_SUPPORT_SCOPEDENV_H

#include <stdlib.h>

#include <string>

namespace vtest {

// An environment variable set to a value, or removed (null), for the
// lifetime of the object; what it was comes back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* before = getenv(name);
    had_ = before != nullptr;
    if (had_) before_ = before;
    Set(value);
  }
  ~ScopedEnv() { Set(had_ ? before_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
    if (value != nullptr) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
#endif
  }

  std::string name_;
  bool had_ = false;
  std::string before_;
};

}  // namespace vtest

#endif
