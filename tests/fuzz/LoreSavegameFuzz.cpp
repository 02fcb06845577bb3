// The Lands of Lore savegame dump: the input is the savegame.
#include "eob/LoreSavegame.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  LoreSavegame save;
  save.Load(file.get());
  ZFile out;
  save.Extract(&out);
  return 0;
}
