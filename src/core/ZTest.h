#ifndef VORNAK_CORE_ZTEST_H
#define VORNAK_CORE_ZTEST_H

#include <cstdint>

typedef bool (*tZTestFunction)();

// The base library's registry of self-test functions. Each test runs between
// two snapshots of the counted allocator: it fails when it returns false or
// leaves counted blocks behind. A failure is weighed by the test's severity
// (1 warning, 2 severe, 3 fatal).
class ZTest {
 public:
  static constexpr uint32_t kMaxTests = 1024;

  ZTest();
  virtual ~ZTest();
  ZTest(const ZTest&) = delete;
  ZTest& operator=(const ZTest&) = delete;

  // False once the registry holds kMaxTests tests, or without a function.
  bool Register(tZTestFunction test, const char* name, int severity);
  // Runs the tests in registration order; with halt set, stops at the first
  // failure.
  void Start(bool halt);
  void DisplayStats();

  uint32_t GetCount() const { return count_; }
  uint32_t GetPassed() const { return passed_; }
  uint32_t GetFailed() const { return failed_; }

 private:
  struct tEntry {
    tZTestFunction test;
    char* name;
    int severity;
  };

  uint32_t count_ = 0;
  uint32_t passed_ = 0;
  uint32_t failed_ = 0;
  uint32_t warnings_ = 0;
  uint32_t severe_ = 0;
  uint32_t fatal_ = 0;
  float passRatio_ = 0.0f;
  float failRatio_ = 0.0f;
  bool perfect_ = false;
  tEntry entries_[kMaxTests] = {};
};

#endif
