/*
 * Keeps an item's bytes either in a heap buffer of its own or as a view into a shared block, with
 * pBlock telling which. The constructors fill the buffer from another item, a file or memory, and
 * ReleaseData is the one place that lets go of either kind. Alloc, ShareData and AdoptData call it
 * before they set new bytes, and GetData turns a view into an owned copy.
 */
#include "gdat/DATA.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"

namespace {

unsigned char* NewBlock(uint32_t n) {
  // Null stands for "nothing asked for" as well as for a failed allocation, so callers that must
  // tell them apart test n themselves, as Alloc does.
  if (n == 0) return nullptr;
  return static_cast<unsigned char*>(ZMem::CallocSimple(n));
}

}  // namespace

DATA::DATA() = default;

DATA::DATA(DATA* source) {
  if (source == nullptr) return;
  iType = source->iType;
  iLength = source->iLength;
  iSize = source->iSize;
  iUnpackedSize = source->iUnpackedSize;
  uint32_t available = source->ReadableSize();
  // A view is shared only if it covers the full stored size. Otherwise the copy gets its own
  // buffer: with size 100 and 60 readable bytes, 60 are copied and the last 40 stay zero.
  if (source->IsView() && available >= iSize) {
    pBlock = source->pBlock;
    pData = source->pData;
    iAllocated = iSize;
    return;
  }
  pData = NewBlock(iSize);
  if (pData == nullptr) return;
  iAllocated = iSize;
  uint32_t n = std::min(iSize, available);
  if (n > 0) std::memcpy(pData, source->pData, n);
}

DATA::DATA(const char* path) {
  ZFile file;
  if (path == nullptr || !file.ReadFile(path, true)) return;
  uint32_t n = file.GetLength();
  pData = NewBlock(n);
  if (pData == nullptr) return;
  iLength = iAllocated = n;
  iSize = iUnpackedSize = n;
  file.ReadInto(pData, n);
}

DATA::DATA(ZFile* file) {
  if (file == nullptr) return;
  uint32_t n = file->GetLength();
  iLength = iSize = iUnpackedSize = n;
  pData = NewBlock(n);
  if (pData == nullptr) {
    iLength = 0;
    return;
  }
  iAllocated = n;
  // Reads from the file's cursor: what lies before it is not copied and the
  // end of the buffer stays zero.
  uint32_t remaining = file->HowManyRemainingToRead();
  if (remaining > 0 && file->GetCurrentPos() < file->GetLength()) file->ReadInto(pData, std::min(n, remaining));
}

// Only length and allocated size are set here; size stays 0, so ReadableSize gives 0 until SetSize
// is called.
DATA::DATA(unsigned int n) { Alloc(n); }

DATA::DATA(const unsigned char* bytes, unsigned int n) {
  if (!Alloc(n)) return;
  iSize = iUnpackedSize = n;
  if (bytes != nullptr && n > 0) std::memcpy(pData, bytes, n);
}

DATA::~DATA() { ReleaseData(); }

bool DATA::Decode() {
  bDecoded = false;
  return false;
}

bool DATA::Encode() { return false; }

bool DATA::Extract(const ZOutputPath&) { return false; }

bool DATA::SetID(uint32_t id) {
  iID = id;
  return true;
}

bool DATA::Alloc(uint32_t n) {
  ReleaseData();
  iLength = 0;
  if (n == 0) return true;
  pData = NewBlock(n);
  if (pData == nullptr) return false;
  iLength = iAllocated = n;
  return true;
}

bool DATA::IsImageType() const { return iType >= eDataTypeIMG1 && iType <= eDataTypeIMG9; }

uint32_t DATA::ReadableSize() const { return pData == nullptr ? 0 : std::min(iSize, iAllocated); }

void DATA::ReleaseData() {
  if (pBlock != nullptr) {
    // pData points into the block here, so it must not be freed itself; dropping the reference
    // frees the block once no other item holds it.
    pBlock.reset();
  } else if (pData != nullptr) {
    ZMem::FreeSimple(pData);
  }
  pData = nullptr;
  iAllocated = 0;
}

unsigned char* DATA::GetData() {
  if (pBlock == nullptr) return pData;
  const uint32_t n = iAllocated;
  unsigned char* own = NewBlock(n);
  if (own == nullptr) {
    ZConsole::Error("Can't allocate %u bytes for item %05u.\n", n, iID);
    return nullptr;
  }
  // The copy must come before AdoptData, which releases the view and perhaps the block's last
  // reference.
  std::memcpy(own, pData, n);
  AdoptData(own, n);
  return pData;
}

void DATA::ShareData(const std::shared_ptr<const unsigned char>& block, const unsigned char* bytes, uint32_t n) {
  ReleaseData();
  iLength = 0;
  if (n == 0 || block == nullptr || bytes == nullptr) return;
  pBlock = block;
  // Read only through the view; GetData() copies before any change.
  pData = const_cast<unsigned char*>(bytes);
  iLength = iAllocated = n;
}

void DATA::AdoptData(unsigned char* block, uint32_t allocated) {
  ReleaseData();
  pData = block;
  iAllocated = block != nullptr ? allocated : 0;
}

bool DATA::WriteOutput(ZFile& built, const ZOutputPath& path, const char* extension) {
  if (path.IsNull()) return false;
  // The write has to be closed before the buffer's address and length are taken.
  built.EndWrite();
  return WriteOutput(built.GetData(), built.GetLength(), path, extension);
}

bool DATA::WriteOutput(const unsigned char* bytes, uint32_t n, const ZOutputPath& path, const char* extension) {
  if (path.IsNull()) return false;
  return ZFile::WriteBytes(path + extension, bytes, n);
}
