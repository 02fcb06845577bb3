// The Lands of Lore level loader: the input is one level directory, a u16
// (little-endian) maze length, the maze, and the level file as the rest. A
// maze length with its top bit set stores the maze as the packed LEVEL1.CMZ
// (unpacked by the loader), else as LEVEL1.CMZ.MAZ; the level file is
// LEVEL1.INI. One model is kept for every input.
#include <cstdio>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "eob/LoreDungeon.h"
#include "fuzz/FuzzTools.h"
#include "fuzz/LevelInput.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LoreDungeon* dungeon = new LoreDungeon();
  const vfuzz::LevelInput level = vfuzz::SplitLevel(data, size);
  std::remove("LEVEL1.CMZ");
  std::remove("LEVEL1.CMZ.MAZ");
  vfuzz::WriteFile(level.packed ? "LEVEL1.CMZ" : "LEVEL1.CMZ.MAZ", level.maze);
  vfuzz::WriteFile("LEVEL1.INI", level.rest);
  dungeon->Init();
  dungeon->Load(nullptr, false);
  return 0;
}
