// The Return to Chaos dungeon reader, then the Return to Chaos writer and the
// Dungeon Strikes Back export on what it loaded.
#include <memory>

#include "core/ZFile.h"
#include "export/DSBProject.h"
#include "export/RTCDungeon.h"
#include "export/RTCProject.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  // The model is large (megabytes): one for every input; a load starts it afresh.
  static auto dungeon = std::make_unique<RTCDungeon>();
  if (dungeon->Load(file.get(), false)) {
    RTCProject project(dungeon.get());
    project.WriteLayoutSection();
    project.WriteItemSection();
    DSBProject lua;
    lua.SetDungeon(dungeon.get());
    ZFile out;
    lua.ExportDungeon(&out, eDSBGameDM);
  }
  return 0;
}
