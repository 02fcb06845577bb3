// The listing of an AESOP resource file.
#include "eob/EOBPack.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOBPack pack(eEOBExtractMode_AESOP);
  pack.Read(file.get());
  return 0;
}
