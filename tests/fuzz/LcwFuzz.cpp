// The bare LCW stream in both flavours; the first two input bytes give the
// output size.
#include <vector>

#include "eob/LCW.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t outMax = data[0] | (data[1] << 8);
  std::vector<uint8_t> out(outMax);
  for (LCW::eFlavour flavour : {LCW::kFlavourPackedFile, LCW::kFlavourBare}) {
    LCW::tResult r = LCW::Unpack(data + 2, size - 2, out.data(), outMax, flavour);
    if (r.written > outMax || r.consumed > size - 2) __builtin_trap();
  }
  return 0;
}
