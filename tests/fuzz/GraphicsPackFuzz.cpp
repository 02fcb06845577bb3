// The graphics container reader, with every item decoded by the class the
// pack gives it; and the check of a container's first bytes against the size
// of a whole file, which must accept every pack that reads at its own size.
#include <cstdlib>

#include "fuzz/FuzzTools.h"
#include "gdat/DataPack.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  DataPack pack;
  const bool read = pack.Read(file.get());
  if (read) {
    pack.AutoDetect(true);
    pack.DecodeAll();
    pack.Analyse();
  }
  auto head = vfuzz::FileOf(data, size);
  if (read && !DataPack::kSizeCheck.accepts(head.get(), size)) std::abort();
  // A head of a larger file.
  auto larger = vfuzz::FileOf(data, size);
  DataPack::kSizeCheck.accepts(larger.get(), 3ull * size + 7);
  return 0;
}
