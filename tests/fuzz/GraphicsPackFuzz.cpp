// The graphics container reader, with every item decoded by the class the
// pack gives it.
#include "fuzz/FuzzTools.h"
#include "gdat/DataPack.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  DataPack pack;
  if (pack.Read(file.get())) {
    pack.AutoDetect(true);
    pack.DecodeAll();
    pack.Analyse();
  }
  return 0;
}
