// The second game's dungeon reader, then the report and the solver on what it
// loaded.
#include "dungeon/SkullkeepDungeon.h"
#include "fuzz/DungeonFuzz.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vfuzz::LoadReportAndSolve<SkullkeepDungeon>(data, size);
}
