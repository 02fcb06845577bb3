#ifndef VORNAK_TESTS_SUPPORT_REALDATA_H
#define VORNAK_TESTS_SUPPORT_REALDATA_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vtest {

// The directory named by VORNAK_REAL_DATA, or "" when it is not set.
inline std::string RealDataDir() {
  const char* dir = std::getenv("VORNAK_REAL_DATA");
  return dir != nullptr ? dir : "";
}

}  // namespace vtest

// Skips the test when no real game files are at hand.
#define VORNAK_REQUIRE_REAL_DATA()                                                      \
  do {                                                                                  \
    if (vtest::RealDataDir().empty()) {                                                 \
      GTEST_SKIP() << "VORNAK_REAL_DATA is not set: no real game files to read";        \
    }                                                                                   \
  } while (0)

#endif
