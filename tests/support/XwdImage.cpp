/*
 * Turns the bytes of an X window dump into an array of RGB colours that can be looked up by
 * coordinate. Read checks the header fields and the total size before it sets a member, so a
 * failed Read leaves the earlier picture in place. It then builds each pixel from its bytes in the
 * header's byte order and splits it by the three masks. Pixel looks into that array and gives
 * black until a Read has succeeded.
 */
#include "support/XwdImage.h"

namespace vtest {

namespace {

// The header: 25 big-endian 32-bit fields, then the window name up to the
// header size, then the colour entries (12 bytes each), then the image.
enum {
  kHeaderSize = 0,
  kFileVersion = 1,
  kPixmapFormat = 2,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColourCount = 19,
  kFieldCount = 25
};
const uint32_t kXwdVersion = 7;
const uint32_t kZPixmap = 2;
const uint32_t kColourEntrySize = 12;

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; i++) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The channel under mask, scaled to 8 bits.
int Channel(uint32_t pixel, uint32_t mask) {
  // A zero mask has no set bit for the loop below to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) shift++;
  uint32_t value = (pixel & mask) >> shift;
  int bits = 0;
  while (bits < 32 - shift && ((mask >> (shift + bits)) & 1u) != 0) bits++;
  // Red mask 0xF800 gives shift 11 and 5 bits, so a full 31 becomes 31 << 3 = 248, not 255.
  // Channels wider than 8 bits lose their low bits.
  return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value << (8 - bits));
}

}  // namespace

bool XwdImage::Read(const std::string& bytes, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (bytes.size() < kFieldCount * 4) return fail("shorter than the header");
  uint32_t field[kFieldCount];
  for (size_t i = 0; i < kFieldCount; i++) field[i] = BigEndian32(bytes, i * 4);
  if (field[kFileVersion] != kXwdVersion) return fail("not an X window dump of version 7");
  if (field[kPixmapFormat] != kZPixmap) return fail("not a Z pixmap");
  uint32_t bpp = field[kBitsPerPixel];
  if (bpp != 16 && bpp != 24 && bpp != 32) return fail("not 16, 24 or 32 bits a pixel");
  uint64_t width = field[kPixmapWidth], height = field[kPixmapHeight];
  uint64_t stride = field[kBytesPerLine];
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("bad size");
  // Rows may be padded, so a longer stride is fine and rows are stepped by stride, not width.
  if (stride < width * (bpp / 8)) return fail("rows shorter than the width");
  // Summed in 64 bits, since header fields near 2^32 would wrap in 32 and get past the size check.
  uint64_t image = static_cast<uint64_t>(field[kHeaderSize]) +
                   static_cast<uint64_t>(field[kColourCount]) * kColourEntrySize;
  if (field[kHeaderSize] < kFieldCount * 4 || image + stride * height > bytes.size()) {
    return fail("cut short");
  }
  const bool msbFirst = field[kByteOrder] != 0;
  const size_t bytesPerPixel = bpp / 8;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  pixels_.assign(width * height, Rgb{0, 0, 0});
  for (uint64_t y = 0; y < height; y++) {
    for (uint64_t x = 0; x < width; x++) {
      size_t at = static_cast<size_t>(image + y * stride + x * bytesPerPixel);
      uint32_t pixel = 0;
      for (size_t i = 0; i < bytesPerPixel; i++) {
        uint32_t byte = static_cast<unsigned char>(bytes[at + i]);
        // Bytes 11 22 33 (hex) give 0x112233 with the most significant byte first, else 0x332211.
        pixel |= msbFirst ? byte << (8 * (bytesPerPixel - 1 - i)) : byte << (8 * i);
      }
      pixels_[y * width + x] = Rgb{Channel(pixel, field[kRedMask]),
                                   Channel(pixel, field[kGreenMask]),
                                   Channel(pixel, field[kBlueMask])};
    }
  }
  return true;
}

Rgb XwdImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgb{0, 0, 0};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

}  // namespace vtest
