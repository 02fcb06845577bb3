// A packed Eye of the Beholder file unpacked in place, as every EOB reader
// starts.
#include "eob/EOB_DATA.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA item(file.get());
  item.Decompress();
  return 0;
}
