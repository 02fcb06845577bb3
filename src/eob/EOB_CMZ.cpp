/*
 * Turns a packed maze into a plain one in two stages. Decode checks the packing header against the
 * bytes present, unpacks the stream into a temporary block, then reads the dimensions from that
 * block and copies the layout out of it. The object's dimensions and layout change only after the
 * last check has passed. Extract needs that layout and joins it with the dimensions again as a
 * file.
 */
#include "eob/EOB_CMZ.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "eob/LCW.h"

EOB_CMZ::EOB_CMZ() = default;

EOB_CMZ::EOB_CMZ(DATA* source) : EOB_MAZ(source) {}

bool EOB_CMZ::Decode() {
  const uint32_t readable = ReadableSize();
  ZDataReader reader;
  reader.Set(pData, readable);
  iHeaderSize = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  iHeaderCompression = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  iUnpackedSizeHeader = reader.GetUint32(ZDataReader::kLittleEndian);
  if (iHeaderCompression != kCompression) {
    ZConsole::Error("EOBCMZ: Unknown compression %u!?\n", iHeaderCompression);
    return false;
  }
  // Keeps the subtraction for the stream length below from wrapping round.
  if (readable < LCW::kHeaderSize) {
    ZConsole::Error("EOBCMZ: The maze is shorter than its header!?\n");
    return false;
  }
  // The size word counts the bytes after itself: more than there are is a
  // cut file.
  if (static_cast<uint64_t>(iHeaderSize) + 2 > readable) {
    ZConsole::Error("EOBCMZ: The maze is cut: its header announces %u bytes, %u are there!?\n", iHeaderSize + 2u,
                    readable);
    return false;
  }

  // Counts all bytes after the header: those past the announced size are accepted and handed to
  // the unpacker too.
  const uint64_t streamLength = readable - LCW::kHeaderSize;
  const uint32_t unpacked = iUnpackedSizeHeader;
  // The lower bound leaves room for the three dimension words; the upper one ties the allocation
  // to the bytes present.
  if (unpacked < kHeaderSize || unpacked > streamLength * LCW::kMaxExpansion) {
    ZConsole::Error("EOBCMZ: Bad unpacked size %u!?\n", unpacked);
    return false;
  }
  unsigned char* block = static_cast<unsigned char*>(ZMem::CallocSimple(unpacked));
  if (block == nullptr) {
    ZConsole::Error("EOBCMZ: Can't unpack the maze!?\n");
    return false;
  }
  if (!UnpackItem("EOBCMZ", "", pData + LCW::kHeaderSize, static_cast<size_t>(streamLength), block, unpacked)) {
    ZMem::FreeSimple(block);
    return false;
  }

  // The unpacked bytes must hold the maze their header describes.
  ZDataReader maze;
  maze.Set(block, unpacked);
  const uint16_t dimX = static_cast<uint16_t>(maze.GetUint16(ZDataReader::kLittleEndian));
  const uint16_t dimY = static_cast<uint16_t>(maze.GetUint16(ZDataReader::kLittleEndian));
  const uint16_t faces = static_cast<uint16_t>(maze.GetUint16(ZDataReader::kLittleEndian));
  // Widened before multiplying, as three 16-bit factors can need 48 bits. A 32 x 32 x 4 maze has
  // 4096 layout bytes and so needs 4102 unpacked ones.
  const uint64_t layoutSize = static_cast<uint64_t>(dimX) * dimY * faces;
  if (maze.HasOverrun() || kHeaderSize + layoutSize > unpacked) {
    ZConsole::Error("EOBCMZ: %u unpacked bytes can't hold a %u x %u x %u maze!?\n", unpacked, dimX, dimY, faces);
    ZMem::FreeSimple(block);
    return false;
  }
  // A maze with a zero dimension still gets one byte, so that pLayout is not null and Extract
  // accepts it.
  unsigned char* layout = static_cast<unsigned char*>(ZMem::CallocSimple(layoutSize > 0 ? layoutSize : 1));
  if (layout == nullptr) {
    ZConsole::Error("EOBCMZ: Can't unpack the maze!?\n");
    ZMem::FreeSimple(block);
    return false;
  }
  if (layoutSize > 0) std::memcpy(layout, block + kHeaderSize, layoutSize);
  ZMem::FreeSimple(block);

  ReleaseLayout();
  pLayout = layout;
  iDimX = dimX;
  iDimY = dimY;
  iFaces = faces;
  bDecoded = true;
  return true;
}

bool EOB_CMZ::Encode() { return true; }

bool EOB_CMZ::Extract(const ZOutputPath& path) {
  if (path.IsNull() || pLayout == nullptr) return false;
  const uint64_t layoutSize = LayoutSize();
  ZFile file;
  uint8_t header[kHeaderSize];
  ZBytes::PutLE16(header, iDimX);
  ZBytes::PutLE16(header + 2, iDimY);
  ZBytes::PutLE16(header + 4, iFaces);
  file.WriteFrom(header, kHeaderSize);
  file.WriteFrom(pLayout, static_cast<uint32_t>(layoutSize));
  // A layout of 3072 bytes gets 1024 zeros; one longer than the standard size is written whole.
  if (layoutSize < kStandardLayoutSize) file.WritePadding(0, static_cast<uint32_t>(kStandardLayoutSize - layoutSize));
  file.EndWrite();
  return file.WriteFile(path + ".maz");
}
