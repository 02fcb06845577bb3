#include "gdat/RAW1.h"

#include "core/ZConsole.h"
#include "core/ZFile.h"

RAW1::RAW1(DATA* source) : DATA(source) {
  if (CopyFailed()) ZConsole::Error("Can't create RAW1 from copy.\n");
}

bool RAW1::Decode() {
  iType = eDataTypeRAW1;
  bDecoded = true;
  return true;
}

bool RAW1::Encode() {
  iSize = iUnpackedSize = iLength;
  return true;
}

bool RAW1::Extract(const char* path) {
  ZFile out;
  const uint32_t held = ReadableSize() < iLength ? ReadableSize() : iLength;
  if (!out.WriteFrom(pData, held) || !out.WritePadding(0, iLength - held)) {
    ZConsole::Error("Can't build the %u bytes of RAW1 item %05u.\n", iLength, iID);
    return false;
  }
  return WriteOutput(out, path, ".bin");
}
