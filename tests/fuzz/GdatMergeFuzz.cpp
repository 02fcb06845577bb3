// The container composer's reader: a container file merged into a new
// container, which is then written.
#include <fstream>

#include "core/ZFile.h"
#include "fuzz/FuzzTools.h"
#include "gdat/GDAT.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out("input.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  GDAT container;
  container.Prepare(64);
  if (container.AddMerge("input.dat", false)) {
    ZFile written;
    container.Write(&written);
  }
  return 0;
}
