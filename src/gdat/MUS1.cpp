/*
 * Passes a stored music item through unchanged: decoding only sets the type and the flag, and
 * extraction writes the readable bytes to a ".midi" file.
 */
#include "gdat/MUS1.h"

#include "core/ZConsole.h"
#include "core/ZFile.h"

MUS1::MUS1(DATA* source) : DATA(source) {
  if (CopyFailed()) ZConsole::Error("Can't create MUS1 from copy.\n");
}

bool MUS1::Decode() {
  iType = eDataTypeMUS1;
  bDecoded = true;
  return true;
}

bool MUS1::Extract(const ZOutputPath& path) {
  ZFile out;
  if (!out.WriteFrom(pData, ReadableSize())) {
    ZConsole::Error("Can't build the %u bytes of MUS1 item %05u.\n", ReadableSize(), iID);
    return false;
  }
  return WriteOutput(out, path, ".midi");
}
