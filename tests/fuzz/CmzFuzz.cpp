// The packed maze reader.
#include "eob/EOB_CMZ.h"
#include "fuzz/FuzzTools.h"
#include "gdat/DATA.h"

// Each input goes straight from memory into one maze decode, with no file between.
VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DATA raw(data, static_cast<unsigned int>(size));
  EOB_CMZ maze(&raw);
  maze.Decode();
  return 0;
}
