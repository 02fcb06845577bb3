#ifndef VORNAK_TESTS_GDAT_GDATTESTTOOLS_H
#define VORNAK_TESTS_GDAT_GDATTESTTOOLS_H

#include <gtest/gtest.h>

#include <string>

#include "core/ZFile.h"
#include "support/TempDir.h"

namespace vtest {

// Writes the bytes to a file in the temporary directory and reads it into the
// ZFile, as the system reads every container.
inline void LoadBytes(const TempDir& dir, ZFile& file, const std::string& bytes,
                      const std::string& name = "graphics.dat") {
  WriteWholeFile(dir / name, bytes);
  ASSERT_TRUE(file.ReadFile((dir / name).c_str(), true));
}

}  // namespace vtest

#endif
