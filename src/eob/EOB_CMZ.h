#ifndef VORNAK_EOB_EOB_CMZ_H
#define VORNAK_EOB_EOB_CMZ_H

#include <cstdint>

#include "eob/EOB_MAZ.h"

// A packed maze of Lands of Lore: the 10-byte packing header with
// compression 4 (the palette-size word is not looked at), then an LCW stream
// from offset 10 whose unpacked bytes are a MAZ file. Extract writes that MAZ
// file as "<path>.maz".
class EOB_CMZ : public EOB_MAZ {
 public:
  static constexpr uint16_t kCompression = 4;

  EOB_CMZ();
  explicit EOB_CMZ(DATA* source);

  // Unpacks the stream into the dimensions and the layout. False, with no
  // layout, for a compression other than 4, a buffer shorter than the header
  // or than its size word announces, an unpacked size the stream can't give,
  // a stream that refers to bytes not yet written, ends inside a code or
  // gives fewer bytes than the unpacked size, or fewer unpacked bytes than
  // 6 + dimX * dimY * faces.
  bool Decode() override;
  bool Encode() override;  // true
  // Writes dimX, dimY, faces and the layout, at least 4096 layout bytes (a
  // shorter layout is padded with zeros), as "<path>.maz".
  bool Extract(const ZOutputPath& path) override;

  uint16_t GetHeaderSize() const { return iHeaderSize; }
  uint16_t GetHeaderCompression() const { return iHeaderCompression; }
  uint32_t GetHeaderUnpackedSize() const { return iUnpackedSizeHeader; }

 protected:
  uint16_t iHeaderSize = 0;
  uint16_t iHeaderCompression = 0;
  uint32_t iUnpackedSizeHeader = 0;
};

#endif
