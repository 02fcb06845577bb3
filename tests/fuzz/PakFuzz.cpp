// The PAK archive reader, and the archive written back.
#include "core/ZFile.h"
#include "eob/EOBPack.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOBPack pack(eEOBExtractMode_EOB);
  if (pack.Read(file.get())) {
    ZFile out;
    pack.Write(&out);
  }
  return 0;
}
