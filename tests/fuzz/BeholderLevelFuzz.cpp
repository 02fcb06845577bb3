// The Eye of the Beholder level loader: the input is one level directory,
// a u16 (little-endian) maze length, the maze, and the level script as the
// rest; they are written as LEVEL1.MAZ and LEVEL1.INF and loaded into one
// model kept for every input.
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "eob/BeholderDungeon.h"
#include "fuzz/FuzzTools.h"
#include "fuzz/LevelInput.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BeholderDungeon* dungeon = new BeholderDungeon();
  const vfuzz::LevelInput level = vfuzz::SplitLevel(data, size);
  vfuzz::WriteFile("LEVEL1.MAZ", level.maze);
  vfuzz::WriteFile("LEVEL1.INF", level.rest);
  dungeon->Init();
  dungeon->Load(nullptr, false);
  return 0;
}
