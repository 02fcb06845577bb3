#ifndef VORNAK_EOB_EOB_VCN_H
#define VORNAK_EOB_EOB_VCN_H

#include <cstdint>
#include <string>

#include "eob/EOB_DATA.h"

class EOB_PAL;

// A wall-set block file (VCN) of Eye of the Beholder: numbered 8 x 8-pixel
// blocks of 4-bit colour values. Two variants (n = block count, u16
// little-endian at 0):
//
// EGA                               VGA (third byte 'p')
//   2   16 bytes  first table       2        n bytes   one byte a block; its
//                 (not used)                           high nibble picks a
//   18  16 bytes  colour table:                        remap table
//                 value -> index    2 + n    8 x 16    remap tables: value ->
//                 of the palette                       index of the palette
//                 file                                 below
//   34  n x 32    blocks            130 + n  128 x 3   palette: red, green, blue
//                                   514 + n  n x 32    blocks
//
// A block is 8 rows from the top, 4 bytes a row, the high nibble of a byte
// the left pixel of two.
class EOB_VCN : public EOB_DATA {
 public:
  static constexpr uint32_t kTypeEga = 9;
  static constexpr uint32_t kTypeVga = 10;
  static constexpr int kVgaMark = 0x70;  // 'p'
  static constexpr uint32_t kTableSize = 16;
  static constexpr uint32_t kRemapTables = 8;
  static constexpr uint32_t kVgaColors = 128;
  static constexpr uint32_t kBlockSide = 8;
  static constexpr uint32_t kBlockPixels = kBlockSide * kBlockSide;
  static constexpr uint32_t kBlocksARow = 64;
  static constexpr uint32_t kBlockBytes = kBlockPixels / 2;
  static constexpr uint32_t kEgaBlocksAt = 34;
  static constexpr uint32_t kVgaBlocksAt = 514;  // plus one byte a block
  // What Extract adds to the name of the picture it writes.
  static constexpr const char* kPictureExtension = ".BMP";

  // The size of a wall-set file of n blocks.
  static uint64_t DeclaredSize(uint16_t blocks, bool vga);

  explicit EOB_VCN(DATA* source);
  ~EOB_VCN() override;

  // Reads the variant, its tables and the blocks. True when the data ends
  // with the last block. False, before anything is allocated, for a file
  // shorter than its count declares (the message names the file and both
  // sizes); false for more data than the blocks take, and for a VGA file of
  // 0 blocks (its mark byte is block 0's own).
  bool Decode() override;
  bool Encode() override;  // true
  // path names the wall-set file itself: writes the picture of all blocks,
  // 64 a row, to "<path>.BMP", coloured by the palette file
  // "<name>.PAL" (the file's whole base name) or "../../COLPAL.PAL", or
  // without one by a ramp, a stand-in (see TakeStandIns). False, writing
  // nothing, when the file at path can't be read, when a palette file is
  // there but can't be read, or when the picture can't be written.
  bool Extract(const ZOutputPath& path) override;
  bool SetWallsetName(const char* name);

  uint16_t GetBlockCount() const { return iBlockCount; }
  const char* GetWallsetName() const { return sWallsetName.c_str(); }
  // Block count x 64 values, 8 rows of 8 a block; null until decoded.
  const unsigned char* GetBlocks() const { return pBlocks; }
  // VGA: one byte a block; null for the EGA variant.
  const unsigned char* GetBlockBytes() const { return pBlockBytes; }
  const unsigned char* GetEgaColorTable() const { return aEgaColorTable; }
  const unsigned char* GetRemapTable(uint32_t i) const { return aRemapTables[i % kRemapTables]; }

 private:
  void ReleaseBlocks();
  uint32_t BlockColor(uint32_t block, uint8_t value, const EOB_PAL* palette) const;

  uint16_t iBlockCount = 0;
  unsigned char aFirstEgaTable[kTableSize] = {};
  unsigned char aEgaColorTable[kTableSize] = {};
  unsigned char aVgaPalette[kVgaColors * 3] = {};
  unsigned char* pBlockBytes = nullptr;
  unsigned char aRemapTables[kRemapTables][kTableSize] = {};
  std::string sWallsetName;  // names the palette file, kept whole
  unsigned char* pBlocks = nullptr;
};

#endif
