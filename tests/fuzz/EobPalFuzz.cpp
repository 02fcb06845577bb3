// A palette file: unpacked when packed, decoded and drawn as a swatch (up to
// 1120 colours, the largest palette layout: a longer swatch covers no other
// code).
#include "eob/EOB_DATA.h"
#include "eob/EOB_PAL.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA raw(file.get());
  EOB_PAL palette(&raw);
  if (palette.Decompress() && palette.Decode() && palette.GetColorCount() <= EOB_PAL::kLargeColors)
    palette.Extract("swatch");
  return 0;
}
