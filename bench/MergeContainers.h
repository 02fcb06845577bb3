#ifndef VORNAK_BENCH_MERGECONTAINERS_H
#define VORNAK_BENCH_MERGECONTAINERS_H

// The two containers of the merge benchmark, written with GDAT: elements 3
// to n - 1 are 64-byte blocks, each named by one entry of type 8, and
// beside them stand plain entries (type 11) that name no element. Half of
// B's keys (those of the even elements and plain entries) are also in A;
// the others differ in e3.

#include <cstdint>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "gdat/GDAT.h"

namespace vbench {

// Full size: the element count of the second game's PC container.
constexpr int kMergeElements = 4630;
constexpr int kMergePlainEntries = 5000;

constexpr uint8_t kBlockType = 8;
constexpr uint8_t kPlainType = 11;
constexpr int kBlockSize = 64;

// Writes container A (second = false) or B of n elements and that many
// plain entries to the path; false when it can't.
inline bool WriteMergeContainer(const std::string& path, bool second, int elements, int plainEntries) {
  GDAT gdat;
  gdat.Prepare(elements);
  uint8_t block[kBlockSize];
  for (int i = 3; i < elements; i++) {
    for (int k = 0; k < kBlockSize; k++) block[k] = static_cast<uint8_t>(i * 31 + k + (second ? 7 : 0));
    if (!gdat.AddElement(i, block, kBlockSize)) return false;
    const int e3 = second && i % 2 == 1 ? 1 : 0;
    if (!gdat.AddOrReplaceEntry(static_cast<uint16_t>(i), 10 + i / 256, i % 256, kBlockType, 0, 0, e3)) return false;
  }
  for (int j = 0; j < plainEntries; j++) {
    const int e3 = second && j % 2 == 1 ? 1 : 0;
    if (!gdat.AddOrReplaceEntry(static_cast<uint16_t>(j), 100 + j / 256, j % 256, kPlainType, 0, 0, e3)) {
      return false;
    }
  }
  gdat.PutVersionString(second ? "merge benchmark B" : "merge benchmark A", true);
  gdat.Finalize();
  ZFile out;
  return gdat.Write(&out) && out.WriteFile(path.c_str());
}

}  // namespace vbench

#endif
