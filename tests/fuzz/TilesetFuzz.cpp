// A map project's tileset: a BMP strip cut into tiles.
#include "fuzz/FuzzTools.h"
#include "shell/VRKProject.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  VRKProject project;
  project.PrepareTilesets(1);
  project.LoadTileset(file.get(), 0);
  return 0;
}
