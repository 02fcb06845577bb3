// The dungeon description reader, into a new first-game dungeon.
#include <memory>

#include "dungeon/MasterDungeon.h"
#include "fuzz/FuzzTools.h"
#include "shell/DungeonScriptReader.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  auto dungeon = std::make_unique<MasterDungeon>();  // too large for the stack
  ReadDungeonScript(dungeon.get(), file.get());
  return 0;
}
