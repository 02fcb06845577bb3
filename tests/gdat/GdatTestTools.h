#ifndef VORNAK_TESTS_GDAT_GDATTESTTOOLS_H
#define VORNAK_TESTS_GDAT_GDATTESTTOOLS_H

#include <gtest/gtest.h>

#include <string>

#include "core/ZFile.h"
#include "gdat/DATA.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"

namespace vtest {

// Writes the bytes to a file in the temporary directory and reads it into the
// ZFile, as the system reads every container.
inline void LoadBytes(const TempDir& dir, ZFile& file, const std::string& bytes,
                      const std::string& name = "graphics.dat") {
  WriteWholeFile(dir / name, bytes);
  ASSERT_TRUE(file.ReadFile((dir / name).c_str(), true));
}

// A raw item holding the bytes, as the pack reader hands items to their
// classes.
inline DATA RawItem(const std::string& bytes) {
  return DATA(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

}  // namespace vtest

#endif
