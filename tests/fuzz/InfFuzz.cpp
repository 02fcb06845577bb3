// The level script reader: unpacked when packed, then translated.
#include "eob/EOB_INF.h"
#include "fuzz/FuzzTools.h"
#include "gdat/DATA.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA raw(data, static_cast<unsigned int>(size));
  EOB_INF script(&raw);
  if (script.Decompress()) script.Decode();
  return 0;
}
