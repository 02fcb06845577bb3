#ifndef VORNAK_EOB_EOB_MAZ_H
#define VORNAK_EOB_EOB_MAZ_H

#include <cstdint>

#include "eob/EOB_DATA.h"

// A maze: the wall-face codes of one dungeon level. The MAZ file
// (little-endian):
//
//   offset  width                 field
//   0       u16                   dimX: tiles per row (32 in the games' files)
//   2       u16                   dimY: rows (32)
//   4       u16                   faces: codes per tile (4)
//   6       dimX * dimY * faces   layout, row by row, each tile's faces in turn
//
// Tile (x, y) starts at layout byte (y * dimX + x) * faces. Raw MAZ files are
// read by the level loaders directly; this class holds a maze that another
// class (EOB_CMZ) unpacked.
class EOB_MAZ : public EOB_DATA {
 public:
  static constexpr uint32_t kHeaderSize = 6;
  // What a MAZ file of the games holds: 32 x 32 tiles of 4 faces.
  static constexpr uint32_t kStandardLayoutSize = 32 * 32 * 4;

  EOB_MAZ();
  explicit EOB_MAZ(DATA* source);
  ~EOB_MAZ() override;

  bool Decode() override;                   // false: raw mazes are read by the loaders
  bool Encode() override;                   // true
  bool Extract(const ZOutputPath& path) override;  // false

  uint16_t GetDimX() const { return iDimX; }
  uint16_t GetDimY() const { return iDimY; }
  uint16_t GetNumberOfFaces() const { return iFaces; }
  // dimX * dimY * faces bytes, kept by the object; null until decoded.
  unsigned char* GetLayout() const { return pLayout; }
  uint64_t GetLayoutSize() const { return pLayout != nullptr ? LayoutSize() : 0; }

 protected:
  uint64_t LayoutSize() const { return static_cast<uint64_t>(iDimX) * iDimY * iFaces; }
  void ReleaseLayout();

  uint16_t iDimX = 0;
  uint16_t iDimY = 0;
  uint16_t iFaces = 0;
  unsigned char* pLayout = nullptr;
};

#endif
