#ifndef VORNAK_TESTS_SUPPORT_EOBMEDIABUILDER_H
#define VORNAK_TESTS_SUPPORT_EOBMEDIABUILDER_H

// Builders of small Eye of the Beholder media files for tests and fuzz seeds:
// CPS pictures and sounds, voice files, shape sets, wall sets and archives. A test
// states the fields that matter; the builder makes the rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

using MediaBytes = std::vector<uint8_t>;

// The plain bytes behind a packed-file header with the palette: runs of one
// byte as fills, the rest as literal runs. A packed file's fill never writes
// the last byte, so that one always goes as a literal.
MediaBytes PackedRuns(const MediaBytes& plain, const MediaBytes& palette = {});

// An IFF 8SVX sound as CPS files keep it: 114 header bytes (compression word
// at 2, "8SVX" at 18, big-endian sample count at 110), then the samples.
MediaBytes SvxSound(uint32_t count, unsigned compression, const MediaBytes& samples);

// A Creative voice file: the 26-byte header, one block, then the tail.
struct VocSpec {
  MediaBytes samples;
  int blockType = 1;
  uint32_t blockLength = 0;  // 0: the samples' count + 2
  uint8_t timeConstant = 0xA5;
  uint8_t packing = 0;
  MediaBytes tail = {0};  // the terminator block
};
MediaBytes VocFile(const VocSpec& spec);

// One frame of a shape set.
struct ShapeFrameSpec {
  uint8_t flags = 0x02;  // body stored without LCW
  uint8_t height = 1;
  uint16_t width = 5;
  MediaBytes data;     // remap table and body as stored
  int dataSize = -1;   // -1: the data's size
  int unpacked = -1;   // -1: the data's size
  bool longHeader = false;
};
MediaBytes ShapeFrameBytes(const ShapeFrameSpec& frame);
// A frame of width x height whose unpacked zero-run stream is stored as it
// stands, padded so that the data size passes the frame size checks.
ShapeFrameSpec ShapeRunFrame(const MediaBytes& stream, uint16_t width = 5, uint8_t height = 1);
// A shape set: the count, the offsets (16- or 32-bit) and the end offset,
// then the frames one after another.
MediaBytes ShapeFile(const std::vector<ShapeFrameSpec>& frames, bool shortOffsets = false);

// A shape file of Dune II's layout: the count, count + 1 offsets, then each
// frame: a 10-byte header (flags, height, width, height, the frame's size
// with its header, the unpacked size) and its data. 16-bit offsets count
// from the start of the file, the last one its size; 32-bit ones from byte
// 2, the last one its size - 2. Frame i is width x 1 with data bytes of its
// own, stored as they are, or, packed, flagged as an LCW stream.
MediaBytes DuneShapeFile(const std::vector<MediaBytes>& frameData, bool shortOffsets = false, bool packed = false);

// A palette file of the word layout: 16 colours, every one of them this
// colour (4-bit channels, 0-15).
MediaBytes OneColourPalette(uint8_t red, uint8_t green, uint8_t blue);

// Wall sets. EGA: n, the unused first table (16 x 0xEE), the colour table,
// then the block bytes. VGA: one byte a block (the first should be 'p'),
// remap table t mapping value v to 16 t + v, palette colour e = (e, 2, 3),
// then the block bytes.
MediaBytes VcnEga(size_t blocks, const MediaBytes& colorTable, const MediaBytes& blockBytes);
MediaBytes VcnVga(const MediaBytes& blockBytesOfEachBlock, const MediaBytes& blockBytes);
// n blocks of 32 bytes, each filled with its own number (or with fill).
MediaBytes VcnBlocks(size_t n, int fill = -1);

// A PAK archive as the games lay it out, whatever its names: the first
// offset, each name with its zero byte and the offset after it, the
// directory ending at the first offset; entry i holds one byte, i.
MediaBytes PakArchive(const std::vector<std::string>& names);

}  // namespace vtest

#endif
