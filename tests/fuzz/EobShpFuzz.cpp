// A shape set: unpacked when packed, its frames decoded and, for sets of up
// to 20 frames (every frame name and the sheet's second row and more), written
// with the sheet: writing up to 255 frame pictures covers no other code and
// would slow every run down.
#include "eob/EOB_DATA.h"
#include "eob/EOB_SHP.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA raw(file.get());
  EOB_SHP shape(&raw);
  if (shape.Decompress() && shape.Decode() && shape.GetFrameCount() <= 20) shape.Extract("shape");
  return 0;
}
