// The item map text ("_graphics.map"): read, then written out again.
#include "core/ZFile.h"
#include "fuzz/FuzzTools.h"
#include "gdat/DataMap.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  DataMap map;
  map.Read(file.get());
  for (uint32_t i = 0; i < map.GetCount(); i++) map.GetDataType(i);
  ZFile out;
  map.Export(&out);
  return 0;
}
