// A wall set: unpacked when packed, its blocks decoded and drawn. Extract
// reads the file at its path, so the input is written there first. Only sets
// of up to 256 blocks are drawn: a larger picture covers no other code and
// would slow every run down.
#include "eob/EOB_DATA.h"
#include "eob/EOB_VCN.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA raw(file.get());
  EOB_VCN wallset(&raw);
  if (!wallset.Decompress()) return 0;
  wallset.Decode();
  if (wallset.GetBlockCount() <= 256 && file->WriteFile("WALL.VCN")) wallset.Extract("WALL.VCN");
  return 0;
}
