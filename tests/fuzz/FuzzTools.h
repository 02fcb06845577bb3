#ifndef VORNAK_TESTS_FUZZ_FUZZTOOLS_H
#define VORNAK_TESTS_FUZZ_FUZZTOOLS_H

// What every fuzz target shares: a quiet console, a scratch directory as the
// working directory (readers that write reports write there), and the input
// as a ZFile.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"

namespace vfuzz {

// Silences the console's error and info channels and moves into a fresh
// directory under TMPDIR (or /tmp). libFuzzer's -close_fd_mask=1, given by
// scripts/fuzz, keeps the printed listings out of the run's output.
inline void Prepare() {
  ZConsole::SetError(false);
  ZConsole::SetInfo(false);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vornak-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0) return;
  std::abort();
}

// The bytes as a ZFile ready for reading (cursor at 0).
inline std::unique_ptr<ZFile> FileOf(const uint8_t* data, size_t size) {
  auto file = std::make_unique<ZFile>();
  if (size > 0) file->WriteFrom(data, static_cast<uint32_t>(size));
  file->EndWrite();
  file->Rewind();
  return file;
}

// A size check of ZFile::ReadFile on the input as the head of a file: of
// the input's own size, and of a file 2 GiB longer.
inline void CheckHead(const ZFile::tHeadCheck& check, const uint8_t* data, size_t size) {
  const size_t head = size < check.bytes ? size : check.bytes;
  const uint64_t fileSizes[] = {size, size + (uint64_t{2} << 30)};
  for (uint64_t fileSize : fileSizes) {
    auto file = FileOf(data, head);
    check.accepts(file.get(), fileSize);
  }
}

}  // namespace vfuzz

// Every target calls Prepare once before its first input.
#define VORNAK_FUZZ_PREPARE()                                  \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {         \
    vfuzz::Prepare();                                          \
    return 0;                                                  \
  }

#endif
