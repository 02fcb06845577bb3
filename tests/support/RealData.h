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

// A file of the real-data directory, by its path inside it.
inline std::string RealDataFile(const std::string& name) { return RealDataDir() + "/" + name; }

// The first game's Atari graphics container, read by several suites.
inline std::string RealAtariGraphics() { return RealDataFile("dm_graphics/dm1_atari_graphics.dat"); }

}  // namespace vtest

// Skips the test when no real game files are at hand.
#define VORNAK_REQUIRE_REAL_DATA()                                                      \
  do {                                                                                  \
    if (vtest::RealDataDir().empty()) {                                                 \
      GTEST_SKIP() << "VORNAK_REAL_DATA is not set: no real game files to read";        \
    }                                                                                   \
  } while (0)

#endif
