#ifndef VORNAK_TESTS_SUPPORT_MEMORYFILE_H
#define VORNAK_TESTS_SUPPORT_MEMORYFILE_H

// ZFile buffers made from bytes in memory, and their bytes back, so that
// readers and writers are tested without touching the disk.

#include <memory>
#include <string>

#include "core/ZFile.h"

namespace vtest {

// A ZFile holding the bytes, cursor at 0 (as ReadFile would leave it).
inline std::unique_ptr<ZFile> FileOf(const std::string& bytes) {
  auto file = std::make_unique<ZFile>();
  file->WriteFrom(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file->EndWrite();
  return file;
}

// What a ZFile holds after EndWrite.
inline std::string BytesOf(const ZFile& file) {
  if (file.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

}  // namespace vtest

#endif
