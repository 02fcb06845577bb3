// The second game's executable tables: loaded, and each table exported.
#include <memory>

#include "core/ZFile.h"
#include "dungeon/SkullExe.h"
#include "fuzz/FuzzTools.h"

// Wraps the input as a file and writes the tables out only after a successful load, so the export
// never runs on a refused input.
VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::CheckHead(SkullExe::kSizeCheck, data, size);
  auto file = vfuzz::FileOf(data, size);
  SkullExe exe;
  if (exe.Load(file.get())) {
    for (int table : {SkullExe::TABLE_CREATURES, SkullExe::TABLE_RUNES, SkullExe::TABLE_SPELLS}) {
      ZFile out;
      exe.ExportDataCSV(&out, table);
    }
  }
  return 0;
}
