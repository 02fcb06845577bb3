#ifndef VORNAK_GDAT_DATA_H
#define VORNAK_GDAT_DATA_H

#include <cstdint>
#include <memory>

#include "core/ZOutputTree.h"

class ZFile;

// Type codes that the item classes give themselves when they decode. They
// group by kind: 1 null, 2-3 raw, 5 entry table, 7-15 images, 21 music,
// 25-34 sounds, 35-37 texts.
enum eDataType : uint32_t {
  eDataTypeRaw = 0,
  eDataTypeRAW1 = 2,
  eDataTypeENT1 = 5,
  eDataTypeIMG1 = 7,
  eDataTypeIMG3 = 9,
  eDataTypeIMG7 = 13,
  eDataTypeIMG9 = 15,
  eDataTypeMUS1 = 21,
  eDataTypeSND1 = 25,
  eDataTypeSND2 = 26,
  eDataTypeSND3 = 27,
  eDataTypeSND5 = 29,
  eDataTypeSND6 = 30,
  eDataTypeTXT2 = 36,
  eDataTypeTXT3 = 37,
  eDataTypeCW02 = 40
};

// One item of a graphics container: the bytes as stored in the pack, with the
// item's number, what it was decoded as and its two sizes. A pack first holds
// every item as a plain DATA; the pack reader then replaces each by a copy of
// the class that its item map names, and that class decodes the bytes.
//
// The buffer is zero-filled when allocated and owned by the item. `length` is
// the byte count the buffer was allocated with (0 marks an empty item);
// `size` is the stored byte count the codecs read. A copy (DATA(DATA*) and
// the subclass copy constructors) takes over the source's length but holds
// only `size` bytes, so decoders read `size` bytes, never `length`.
//
// An item read from a pack may instead view its bytes in a block that the
// pack read whole (ShareData); the block lives as long as one item views it.
// Such bytes are only read: GetData() first gives the item its own copy, and
// Alloc and AdoptData replace them. A copy of a viewing item views the same
// bytes.
class DATA {
 public:
  DATA();
  explicit DATA(DATA* source);
  explicit DATA(const char* path);
  explicit DATA(ZFile* file);
  explicit DATA(unsigned int n);
  DATA(const unsigned char* bytes, unsigned int n);
  virtual ~DATA();

  DATA(const DATA&) = delete;
  DATA& operator=(const DATA&) = delete;

  virtual bool Decode();
  virtual bool Encode();
  virtual bool Extract(const ZOutputPath& path);
  // Frees what Decode built, when Decode builds it again from the item's
  // bytes alone; true when it did (the item stays marked as decoded, and
  // must be decoded again before its next Extract).
  virtual bool ReleaseDecoded() { return false; }

  bool SetID(uint32_t id);
  bool Alloc(uint32_t n);
  bool IsImageType() const;

  uint32_t GetID() const { return iID; }
  uint32_t GetType() const { return iType; }
  uint32_t GetLength() const { return iLength; }
  // The bytes to read.
  const unsigned char* GetBytes() const { return pData; }
  // The bytes to change: an item that views a pack's block takes its own
  // copy of them first (null, with a message, when it can't).
  unsigned char* GetData();
  // Makes the item view n bytes at `bytes`, inside the block that `block`
  // keeps alive; length and allocated size become n (size and unpacked size
  // are left to the caller). n = 0 leaves an empty item.
  void ShareData(const std::shared_ptr<const unsigned char>& block, const unsigned char* bytes, uint32_t n);
  // True while the bytes are a view into a pack's block.
  bool IsView() const { return pBlock != nullptr; }
  uint32_t GetSize() const { return iSize; }
  uint32_t GetUnpackedSize() const { return iUnpackedSize; }
  bool IsDecoded() const { return bDecoded; }
  bool IsEmpty() const { return iLength == 0; }

  void SetSize(uint32_t size) { iSize = size; }
  void SetUnpackedSize(uint32_t size) { iUnpackedSize = size; }

  // The number of bytes a reader may take from the buffer: the stored size,
  // bounded by what the buffer really holds.
  uint32_t ReadableSize() const;
  // Bytes really allocated for the buffer.
  uint32_t GetAllocatedSize() const { return iAllocated; }

 protected:
  // True when a copy was asked for bytes but got no buffer for them; the
  // subclasses that check their copies print their message on it.
  bool CopyFailed() const { return iSize > 0 && pData == nullptr; }
  // Releases the buffer (or the view); length, size and unpacked size stay
  // as they are.
  void ReleaseData();
  // Replaces the buffer by a zero-filled heap block of `allocated` bytes that
  // the item takes over (released like every buffer); length, size and
  // unpacked size are left to the caller.
  void AdoptData(unsigned char* block, uint32_t allocated);
  // Closes the write of what was built in the file buffer and writes it to
  // "<path><extension>"; prints the reason and returns false when it can't.
  static bool WriteOutput(ZFile& built, const ZOutputPath& path, const char* extension);
  // The same for n bytes in memory.
  static bool WriteOutput(const unsigned char* bytes, uint32_t n, const ZOutputPath& path, const char* extension);

  uint32_t iID = 0;
  uint32_t iType = eDataTypeRaw;
  uint32_t iLength = 0;
  unsigned char* pData = nullptr;
  uint32_t iSize = 0;
  uint32_t iUnpackedSize = 0;
  bool bDecoded = false;

 private:
  // Bytes really allocated for pData (length, or size after a copy), or
  // viewed.
  uint32_t iAllocated = 0;
  // The block that pData views, or null when the item owns pData.
  std::shared_ptr<const unsigned char> pBlock;
};

#endif
