/*
 * Splits the stored bytes into strings, dropping an unterminated tail.
 */
#include "gdat/TXT2.h"

bool TXT2::Decode() {
  SplitStrings(pData, ReadableSize(), false);
  iType = eDataTypeTXT2;
  bDecoded = true;
  return true;
}
