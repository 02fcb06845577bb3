// The ';' table reader, with and without a line of column names, and a
// look-up in what loaded.
#include "core/ZTableData.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  for (bool header : {true, false}) {
    ZTableData table;
    if (table.Load(file.get(), header) && table.GetColumnCount() > 0) {
      const char* name = table.GetColumnName(0);
      if (name != nullptr) table.GetRowNumber("1", name);
      table.GetRowCellData(table.GetRowCount() - 1, table.GetColumnCount() - 1);
    }
  }
  return 0;
}
