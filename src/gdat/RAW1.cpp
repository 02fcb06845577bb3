#include "gdat/RAW1.h"

#include <cstdlib>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZMem.h"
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
  // A copy holds only its stored bytes: before size says length, the buffer
  // grows to length, the bytes past the stored ones zero, so that the item
  // really holds what its size announces.
  const uint32_t held = ReadableSize() < iLength ? ReadableSize() : iLength;
  if (GetAllocatedSize() < iLength) {
    unsigned char* block = static_cast<unsigned char*>(ZMem::CallocSimple(iLength));
    if (block == nullptr) {
      ZConsole::Error("Can't allocate the %u bytes of RAW1 item %05u.\n", iLength, iID);
      return false;
    }
    if (held > 0) std::memcpy(block, pData, held);
    AdoptData(block, iLength);
  }
  iSize = iUnpackedSize = iLength;
  return true;
}

bool RAW1::Extract(const ZOutputPath& path) {
  const uint32_t held = ReadableSize() < iLength ? ReadableSize() : iLength;
  if (held == iLength) return WriteOutput(pData, held, path, ".bin");
  ZFile out;
  if (!out.WriteFrom(pData, held) || !out.WritePadding(0, iLength - held)) {
    ZConsole::Error("Can't build the %u bytes of RAW1 item %05u.\n", iLength, iID);
    return false;
  }
  return WriteOutput(out, path, ".bin");
}
