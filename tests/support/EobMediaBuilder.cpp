/*
 * Lays out small media files byte by byte in memory, each builder returning the finished bytes.
 * Numbers go through little-endian helpers, except the big-endian sample count of the 8SVX sound.
 * Sizes and offsets are worked out from the parts given, but several can be overridden or are
 * passed in separately, and nothing checks them against the data, so a test can state a header
 * that disagrees with its contents.
 */
#include "support/EobMediaBuilder.h"

#include <algorithm>
#include <cstring>

#include "support/LcwStreamBuilder.h"

namespace vtest {

namespace {

// Keeps the low 16 bits only; a larger value is cut without notice.
void Put16(MediaBytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(MediaBytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

void Append(MediaBytes& b, const MediaBytes& more) { b.insert(b.end(), more.begin(), more.end()); }

}  // namespace

MediaBytes PackedRuns(const MediaBytes& plain, const MediaBytes& palette) {
  LcwStreamBuilder b;
  size_t at = 0;
  while (at < plain.size()) {
    // The run stops short of the last byte and at 65535, the largest 16-bit count. Six equal bytes
    // give a fill of 5 and a literal of 1; an empty input never enters the loop, so size() - 1
    // cannot wrap.
    size_t run = 1;
    while (at + run < plain.size() - 1 && plain[at + run] == plain[at] && run < 65535) run++;
    // Shorter runs go out as a literal of their own; neighbouring literals are not joined here.
    if (run >= 4) {
      b.Fill(static_cast<unsigned>(run), plain[at]);
      at += run;
      continue;
    }
    const size_t n = std::min<size_t>(run, plain.size() - at);
    b.Literal(MediaBytes(plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at + n)));
    at += n;
  }
  return b.PackedFile(4, palette);
}

MediaBytes SvxSound(uint32_t count, unsigned compression, const MediaBytes& samples) {
  MediaBytes b(114, 0);
  b[2] = static_cast<uint8_t>(compression >> 8);
  b[3] = static_cast<uint8_t>(compression);
  std::memcpy(&b[18], "8SVX", 4);
  std::memcpy(&b[106], "BODY", 4);
  // Most significant byte first: 0x0102 is stored as 00 00 01 02. The count is the caller's and
  // need not match the samples.
  for (int i = 0; i < 4; i++) b[110 + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
  Append(b, samples);
  return b;
}

MediaBytes VocFile(const VocSpec& s) {
  MediaBytes b(26, 0);
  std::memcpy(b.data(), "Creative Voice File\x1A", 20);
  b[20] = 26;  // header size
  b[22] = 0x0A;
  b[23] = 0x01;  // version 1.10
  // The 2 covers the time constant and packing bytes, which belong to the block: 3 samples give 5,
  // stored in three bytes as 05 00 00.
  const uint32_t length = s.blockLength != 0 ? s.blockLength : static_cast<uint32_t>(s.samples.size() + 2);
  b.push_back(static_cast<uint8_t>(s.blockType));
  for (int i = 0; i < 3; i++) b.push_back(static_cast<uint8_t>(length >> (8 * i)));
  b.push_back(s.timeConstant);
  b.push_back(s.packing);
  Append(b, s.samples);
  Append(b, s.tail);
  return b;
}

MediaBytes ShapeFrameBytes(const ShapeFrameSpec& f) {
  // Only a negative value means "take the data's size"; 0 is written as a stated size.
  const uint32_t dataSize = f.dataSize < 0 ? static_cast<uint32_t>(f.data.size()) : static_cast<uint32_t>(f.dataSize);
  const uint32_t unpacked = f.unpacked < 0 ? static_cast<uint32_t>(f.data.size()) : static_cast<uint32_t>(f.unpacked);
  MediaBytes b;
  Put16(b, 0x1234);  // first word, not interpreted
  b.push_back(f.flags);
  b.push_back(0x00);
  b.push_back(f.height);
  Put16(b, f.width);
  b.push_back(f.height);
  // The longer form adds 3 bytes, so the data starts at byte 15 of the frame instead of 12.
  if (f.longHeader) {
    Put16(b, f.width);
    b.push_back(0x00);
  }
  Put16(b, dataSize);
  Put16(b, unpacked);
  Append(b, f.data);
  return b;
}

ShapeFrameSpec ShapeRunFrame(const MediaBytes& stream, uint16_t width, uint8_t height) {
  ShapeFrameSpec f;
  f.width = width;
  f.height = height;
  f.data = stream;
  // The data size must be at least the width and the height, and differ from
  // the width (that would announce the longer header): one more byte.
  f.data.resize(std::max<size_t>(stream.size(), std::max<size_t>(width, height) + 1), 0);
  // The stream's length without the padding: a 3-byte stream at width 5 and height 1 is stored as
  // 6 bytes but still states 3 unpacked.
  f.unpacked = static_cast<int>(stream.size());
  return f;
}

MediaBytes ShapeFile(const std::vector<ShapeFrameSpec>& frames, bool shortOffsets) {
  const uint32_t width = shortOffsets ? 2 : 4;
  // The first frame follows the count and the table, which has one entry more than there are
  // frames. Two frames with 32-bit offsets put it at 2 + 4 * 3 = 14.
  uint32_t at = 2 + width * static_cast<uint32_t>(frames.size() + 1);
  MediaBytes table, body;
  auto putOffset = [&table, shortOffsets](uint32_t v) { shortOffsets ? Put16(table, v) : Put32(table, v); };
  for (const ShapeFrameSpec& f : frames) {
    putOffset(at);
    const MediaBytes frame = ShapeFrameBytes(f);
    Append(body, frame);
    at += static_cast<uint32_t>(frame.size());
  }
  // The end offset equals the file's size, so the last frame's length can be found like the
  // others'.
  putOffset(at);
  MediaBytes file;
  Put16(file, static_cast<uint32_t>(frames.size()));
  Append(file, table);
  Append(file, body);
  return file;
}

MediaBytes DuneShapeFile(const std::vector<MediaBytes>& frameData, bool shortOffsets, bool packed) {
  const uint32_t count = static_cast<uint32_t>(frameData.size());
  // 16-bit offsets count from the start of the file, 32-bit ones from byte 2.
  uint32_t at = shortOffsets ? 2 + 2 * (count + 1) : 4 * (count + 1);
  MediaBytes file;
  Put16(file, count);
  MediaBytes frames;
  auto putOffset = [&file, shortOffsets](uint32_t v) { shortOffsets ? Put16(file, v) : Put32(file, v); };
  for (const MediaBytes& data : frameData) {
    putOffset(at);
    // The 10 header bytes count as part of the frame, so this is also the step to the next offset.
    const uint32_t size = 10 + static_cast<uint32_t>(data.size());
    // Only the flag depends on packed: the data is stored as given, so the caller must pass a
    // finished LCW stream.
    Put16(frames, packed ? 0x0000 : 0x0002);  // bit 1: not packed
    frames.push_back(1);
    Put16(frames, static_cast<uint32_t>(data.size()));
    frames.push_back(1);
    Put16(frames, size);
    Put16(frames, static_cast<uint32_t>(data.size()));
    Append(frames, data);
    at += size;
  }
  putOffset(at);
  Append(file, frames);
  return file;
}

MediaBytes OneColourPalette(uint8_t red, uint8_t green, uint8_t blue) {
  MediaBytes words;
  for (int i = 0; i < 16; i++) {
    words.push_back(red);
    // Green takes the high four bits, so (1, 2, 3) becomes the bytes 01 23. A blue above 15 would
    // spill into green.
    words.push_back(static_cast<uint8_t>(green << 4 | blue));
  }
  return words;
}

MediaBytes VcnEga(size_t blocks, const MediaBytes& colorTable, const MediaBytes& blockBytes) {
  MediaBytes b;
  Put16(b, static_cast<uint32_t>(blocks));
  Append(b, MediaBytes(16, 0xEE));
  Append(b, colorTable);
  Append(b, blockBytes);
  return b;
}

MediaBytes VcnVga(const MediaBytes& blockBytesOfEachBlock, const MediaBytes& blockBytes) {
  MediaBytes b;
  Put16(b, static_cast<uint32_t>(blockBytesOfEachBlock.size()));
  Append(b, blockBytesOfEachBlock);
  // Eight tables of 16 entries in one sweep: table 2, value 5 is entry 37 and holds 37.
  for (uint32_t i = 0; i < 128; i++) b.push_back(static_cast<uint8_t>(i));
  for (uint32_t e = 0; e < 128; e++) Append(b, {static_cast<uint8_t>(e), 2, 3});
  Append(b, blockBytes);
  return b;
}

MediaBytes VcnBlocks(size_t n, int fill) {
  MediaBytes b;
  // The block number is cut to a byte, so block 256 is filled with 0 again.
  for (size_t i = 0; i < n; i++) b.insert(b.end(), 32, static_cast<uint8_t>(fill < 0 ? i : fill));
  return b;
}

MediaBytes PakArchive(const std::vector<std::string>& names) {
  // The directory's size must be known first, as every offset builds on it: 4 bytes for the first
  // offset, then each name, its zero byte and a 4-byte offset. Names "A" and "BC" give 4 + 6 + 7 =
  // 17.
  uint32_t directory = 4;
  for (const std::string& n : names) directory += static_cast<uint32_t>(n.size()) + 1 + 4;
  MediaBytes b;
  Put32(b, directory);
  for (size_t i = 0; i < names.size(); i++) {
    b.insert(b.end(), names[i].begin(), names[i].end());
    b.push_back(0);
    // The offset after a name is where the next entry starts, which is this one's end. With the
    // directory ending at 17, the two names are followed by 18 and 19, and 19 is the file's size.
    Put32(b, directory + static_cast<uint32_t>(i) + 1);
  }
  for (size_t i = 0; i < names.size(); i++) b.push_back(static_cast<uint8_t>(i));
  return b;
}

}  // namespace vtest
