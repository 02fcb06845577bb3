/*
 * Gives unsupported picture formats one shared refusal: an error line, then false.
 */
#include "core/GFormatNone.h"

#include "core/ZConsole.h"

bool GFormatRefuse(const char* format, const char* what) {
  ZConsole::Error("%s pictures can't be %s\n", format, what);
  return false;
}
