#ifndef VORNAK_EOB_EOB_SHP_H
#define VORNAK_EOB_EOB_SHP_H

#include <cstdint>
#include <string>
#include <vector>

#include "eob/EOB_DATA.h"

// One frame of a shape file, as its header gives it.
struct tEOBShapeFrame {
  uint16_t iFirstWord = 0;   // kept, not interpreted
  uint8_t iFlags = 0;        // see EOB_SHP
  uint8_t iFlags2 = 0;       // kept, not interpreted
  uint8_t iHeight = 0;
  uint16_t iWidth = 0;
  uint8_t iHeightCopy = 0;   // kept, not interpreted
  uint16_t iDataSize = 0;    // bytes of frame data behind the header
  uint16_t iUnpackedSize = 0;  // bytes of the zero-run stream
  std::vector<uint8_t> data;    // the frame data until the frame is decoded
  std::vector<uint8_t> pixels;  // width x height colour values, rows from the top
  bool bValid = false;          // the header passed the checks and the data was read
};

// A shape file of Eye of the Beholder or Lands of Lore: up to 255 frames
// (words little-endian).
//
//   offset  width                      field
//   0       u16                        frame count
//   2       count x u16 or count x u32 where each frame header starts; 16-bit
//                                      when the u16 at 4 is greater than the
//                                      u16 at 2
//   behind  u16 or u32                 end offset: the size of the file
//
// The file is read to the length its end offset declares: a file shorter
// than that, or whose frame begins or ends past its end, is cut; a longer
// one keeps its extra bytes as padding.
//
// Frame header, at the frame's offset:
//   0 u16 first word, 2 u8 flags, 3 u8 second flags byte, 4 u8 height,
//   5 u16 width, 7 u8 height copy, 8 u16 data size, 10 u16 unpacked size,
//   12 the frame data. When the word at 8 equals the width the header is 3
//   bytes longer: a byte at 10, the data size at 11, the unpacked size at 13.
//
// Frame data: with flags bits 0 and 2 both set, a remap table first (a count
// byte n, n entries; when n > 16 and no entry is 0xFF, up to 8 more bytes
// through the first 0xFF). Then the body: an LCW stream unpacking to the
// unpacked size, or with flags bit 1 those bytes themselves. The unpacked
// bytes are a zero-run stream: a byte b other than 0 is one pixel b (entry b
// of the remap table when there is one), a 0 and a count c leave c pixels
// transparent (0).
//
// Dune II keeps shape files of another layout under the same extension:
// count + 1 offsets, the first frame right behind them, each frame a 10-byte
// header whose word at 6 is the frame's size, header included. With 16-bit
// offsets (the u16 at 4 is not 0) they count from the start of the file and
// the last is the file's size; with 32-bit offsets they count from byte 2 and
// the last plus 2 is the file's size. Such a file is recognised and refused
// by name.
class EOB_SHP : public EOB_DATA {
 public:
  static constexpr uint32_t kTypeShort = 11;  // 16-bit offsets
  static constexpr uint32_t kTypeLong = 12;   // 32-bit offsets
  static constexpr uint32_t kMaxFrames = 255;
  // The two frame headers: the longer one when the word at 8 is the width.
  static constexpr uint32_t kFrameHeaderSize = 12;
  static constexpr uint32_t kLongFrameHeaderSize = 15;
  static constexpr uint32_t kMaxWidth = 320;
  static constexpr uint32_t kMaxHeight = 240;
  // A valid frame holds at least max(width, height) bytes, so frames that
  // share no bytes give at most 240 pixels a byte of the file. More means
  // frames read the same bytes again and again.
  static constexpr uint32_t kPixelsPerFileByte = 256;
  static constexpr uint8_t kFlagRemap = 0x05;     // bits 0 and 2
  static constexpr uint8_t kFlagNotPacked = 0x02;  // bit 1
  static constexpr uint32_t kRemapSkipLimit = 16;  // more entries than this may be followed by a skip
  static constexpr uint32_t kMaxSkip = 8;
  static constexpr uint8_t kSkipEnd = 0xFF;
  static constexpr uint32_t kSheetColumns = 8;
  // Frame-palette colours that stand for the base palette's colour.
  static constexpr unsigned kMarker = 252;

  static constexpr uint32_t kDuneShortOffsetBase = 0;
  static constexpr uint32_t kDuneLongOffsetBase = 2;
  static constexpr uint32_t kDuneFrameHeaderSize = 10;
  static constexpr uint32_t kDuneFrameSizeAt = 6;

  // The size a Dune II shape file declares (its last offset, plus 2 for
  // 32-bit offsets), when the first n bytes hold a table of that layout:
  // offsets that start right behind the table and do not go back, and every
  // frame header among the n bytes (at least one) giving the distance to the
  // next offset as its size. 0 for any other file.
  static uint64_t DuneDeclaredSize(const uint8_t* data, uint32_t n);

  explicit EOB_SHP(EOB_DATA* source);
  ~EOB_SHP() override;

  // Reads the offsets and the frames. False, with no frame kept, without
  // data, for a Dune II shape file (named as one; one cut short is named
  // with the size it declares and the size it has), for more than 255
  // frames, when the valid frames hold more than 256 pixels a byte of the
  // file, when the file is shorter than its end offset or the offset table
  // or a frame runs past its end (named with the size it declares and the
  // size it has), or when a packed frame does not unpack to its size (named
  // with the file and the frame); frames whose header fails the size checks
  // are not valid and get no pixels.
  bool Decode() override;
  bool Encode() override;  // true
  // Writes each frame to its own BMP (the first 16 named after a creature's
  // poses, in a directory named base) and a sheet of all frames, 8 a row, to
  // "<base>.BMP". False before Decode, when there is no frame to draw, when
  // a palette file is there but can't be read (nothing is written), or when
  // a file can't be written. A palette not found is a stand-in (see
  // TakeStandIns): without the frame palette the frames are black, without
  // the base palette the marker colours stay.
  bool Extract(const ZOutputPath& base) override;

  // Slot 0: the base palette file; slot 1: the frame palette file. The name
  // is kept whole. False for any other slot.
  bool SetPaletteName(int slot, const char* name);
  const char* GetPaletteName(int slot) const {
    return slot == 0 || slot == 1 ? aPaletteNames[slot].c_str() : nullptr;
  }

  // Over every frame record, valid or not.
  int GetMaxWidth() const;
  int GetMaxHeight() const;

  uint16_t GetFrameCount() const { return iFrameCount; }
  const std::vector<uint32_t>& GetOffsets() const { return offsets; }
  const std::vector<tEOBShapeFrame>& GetFrames() const { return frames; }

 private:
  // The steps of Decode, each false after saying why. True for a file of
  // this layout; false for a Dune II shape file, named as one.
  bool IsOwnLayout(uint32_t length) const;
  // The frame count, the offsets and the end offset, within the file's
  // length.
  bool ReadOffsetTable(class ZDataReader& reader, uint32_t length);
  // Each frame's header and, for a valid frame, its data.
  bool ReadFrames(class ZDataReader& reader, uint32_t length);
  // The pixels of every valid frame of some size.
  bool DecodeFrames();
  // Reads the frame's header; the size of the header its bytes announce.
  uint32_t ReadFrameHeader(class ZDataReader& reader, tEOBShapeFrame& frame) const;
  // item names the frame in messages.
  bool DecodeFrame(tEOBShapeFrame& frame, const char* item) const;

  uint16_t iFrameCount = 0;
  std::vector<uint32_t> offsets;
  uint32_t iEndOffset = 0;
  std::vector<tEOBShapeFrame> frames;
  bool bFramesBuilt = false;
  std::string aPaletteNames[2];
};

#endif
