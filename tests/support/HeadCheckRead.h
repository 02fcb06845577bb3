#ifndef VORNAK_TESTS_SUPPORT_HEADCHECKREAD_H
#define VORNAK_TESTS_SUPPORT_HEADCHECKREAD_H

// A file read through a size check of ZFile::ReadFile, for the tests of the
// checks: the file holds head, made size bytes long with zeros (a sparse
// file, so that gigabytes cost nothing) when size is not 0.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/ZFile.h"
#include "support/LargestAllocation.h"
#include "support/TempDir.h"

namespace vtest {

struct HeadCheckRead {
  bool read = false;
  bool refused = false;  // by the check, before the rest was read
  std::string err;
  size_t largestAllocation = 0;  // 0 where the build can't see it
};

inline void WriteSparseFile(const std::string& path, const std::string& head, uint64_t size) {
  WriteWholeFile(path, head);
  if (size != 0) std::filesystem::resize_file(path, size);
}

inline HeadCheckRead ReadThroughCheck(const std::string& path, const std::string& head, uint64_t size,
                                      const ZFile::tHeadCheck& check) {
  WriteSparseFile(path, head, size);
  HeadCheckRead outcome;
  ZFile file;
  LargestAllocation::Watching();
  LargestAllocation::Reset();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  outcome.read = file.ReadFile(path.c_str(), true, check);
  outcome.err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  outcome.refused = file.GetReadFailure() == ZFile::tReadFailure::kRefused;
  outcome.largestAllocation = LargestAllocation::Get();
  return outcome;
}

}  // namespace vtest

#endif
