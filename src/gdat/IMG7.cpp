/*
 * Turns a coded picture item into one colour index per pixel, then draws those indices through a
 * palette into a bitmap file. Decode comes first: it sets the size and the pixel buffer that
 * Extract reads and the destructor frees.
 */
#include "gdat/IMG7.h"

#include <cstdlib>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZMem.h"
#include "gdat/DMPalettes.h"
#include "gdat/IMGX.h"
#include "gdat/LocalColorStream.h"

namespace {

constexpr int kLargestWidth = 320;
constexpr int kLargestHeight = 240;
constexpr int kStoredLocalColors = 5;
// Operation code 5 names a sixth local colour that the item does not carry:
// it draws colour 0.
constexpr uint8_t kMissingLocalColor = 0;

}  // namespace

IMG7::~IMG7() { ZMem::FreeSimple(pixels); }

bool IMG7::Decode() {
  ZDataReader reader;
  reader.Set(GetBytes(), ReadableSize());
  int w = 0;
  int h = 0;
  if (!ReadPictureSize(reader, kLargestWidth, kLargestHeight, &w, &h)) return false;
  ZMem::FreeSimple(pixels);
  // Null until a new buffer exists: a picture of zero area or a failed allocation would otherwise
  // leave the destructor a pointer already freed.
  pixels = nullptr;
  width = w;
  height = h;
  const uint32_t m = width * height;
  if (m > 0) {
    pixels = static_cast<uint8_t*>(ZMem::CallocSimple(m, false));
    if (pixels == nullptr) {
      ZConsole::Error("Can't allocate %u bytes for a %d x %d picture\n", m, w, h);
      return false;
    }
  }
  NibbleStream stream(reader);
  uint8_t local[kLocalColorCount] = {};
  for (int i = 0; i < kStoredLocalColors; i++) local[i] = static_cast<uint8_t>(stream.Next());
  local[kStoredLocalColors] = kMissingLocalColor;
  if (DecodeLocalColorStream(stream, pixels, width, m, local) != kStreamComplete) return false;
  // Reached only after a complete stream; a failed one leaves the new size and buffer in place,
  // with type and decoded flag as they were.
  iType = eDataTypeIMG7;
  bDecoded = true;
  return true;
}

bool IMG7::Extract(const ZOutputPath& prefix) {
  if (!IMGX::HasPixelsToExtract(width, height, pixels, prefix)) return false;
  GImage picture;
  if (!picture.SetDimensions(width, height)) {
    ZConsole::Error("IMG7: can't make a %u x %u picture\n", width, height);
    return false;
  }
  picture.Fill(MakeColor4(0, 0, 0, 0));
  for (uint32_t y = 0; y < height; y++) {
    for (uint32_t x = 0; x < width; x++) {
      // The mask keeps the palette index within 0 to 15: 0x12 would draw entry 2.
      picture.SetPixel(x, y, DMPaletteColor(cIMG7Palette[pixels[y * width + x] & 0x0F]));
    }
  }
  return IMGX::WriteBitmap(picture, IMGX::MakeName(prefix, ".bmp"));
}
