#include "shell/EOBApp_Tools.h"

#include "core/ZConsole.h"

namespace {

bool NotAvailable(const char* name) {
  ZConsole::Error("%s is not available in this build yet.\n", name);
  return false;
}

}  // namespace

bool EOBApp_FullDataExtractor(const char*, tEOBExtractMode) { return NotAvailable("EOBApp_FullDataExtractor"); }

bool GDAT2_Unmerger(const char*, const char*, int, int, bool, bool) { return NotAvailable("GDAT2_Unmerger"); }
