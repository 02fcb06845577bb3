// A CPS file: unpacked, decoded as a Lands of Lore picture or sound, and
// written as BMP or WAV (the palette file of the default name is not there).
#include "eob/EOB_CPS.h"
#include "eob/EOB_DATA.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA raw(file.get());
  if (!raw.Decompress()) return 0;
  EOB_CPS cps(&raw);
  cps.Decode(size % 2 == 0 ? eEOBExtractMode_LOL : eEOBExtractMode_EOB);
  cps.Extract("picture");
  return 0;
}
