/*
 * Holds a picture as one palette index a pixel and gives the picture classes built on it their
 * shared steps. A decoder calls AllocatePixels, fills the buffer and ends with MarkDecoded; an
 * encoder asks CanEncode, builds its bytes in a ZFile and hands them to StoreEncoded. The working
 * palette is a separate state that InternalColor reads, rebuilt only by UpdateInternalPalette.
 * Both bitmap writers build the BMP in memory first, so a failed build writes no file.
 */
#include "gdat/IMGX.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "platform/ZPlatform.h"

namespace {

// Largest picture edge that IsValid accepts.
constexpr int kLargestValidEdge = 639;
constexpr uint32_t kLargestComponent = 255;
// Colour given to a pixel value that the 16-entry palette does not hold
// (the value 255 that first-game pictures use for transparent runs).
constexpr unsigned long kOutsidePaletteColor = 0x00FF00FFUL;

uint32_t ClampComponent(uint32_t v) { return v > kLargestComponent ? kLargestComponent : v; }

}  // namespace

IMGX::IMGX() { UpdateInternalPalette(); }

IMGX::IMGX(DATA* source) : DATA(source) { UpdateInternalPalette(); }

IMGX::~IMGX() { ReleasePixels(); }

bool IMGX::Convert(GImage*) { return false; }

// Only the upper bounds are tested here: AllocatePixels leaves the pixels null for an empty or
// negative size, so such a picture fails on the last test.
bool IMGX::IsValid() const {
  return width <= kLargestValidEdge && height <= kLargestValidEdge && pixels != nullptr;
}

// Only stores the choice: the palette keeps its old colours until UpdateInternalPalette runs.
bool IMGX::SetAlternateColor(tDMAlternateColor color) {
  alternateColor = color;
  return true;
}

bool IMGX::SetExtractionScale(uint32_t scale) {
  extractionScale = scale;
  return true;
}

// The result is the new flag, not success: clearing the flag returns false.
bool IMGX::SetIntermediateImage(bool intermediate) {
  intermediateImage = intermediate;
  return intermediateImage;
}

bool IMGX::ForceBackgroundColor(uint32_t red, uint32_t green, uint32_t blue) {
  forceBackground = true;
  backgroundColor[0] = ClampComponent(red);
  backgroundColor[1] = ClampComponent(green);
  backgroundColor[2] = ClampComponent(blue);
  return true;
}

// Starts again from the standard palette each time, so the two entries replaced for an earlier
// alternate colour do not linger.
bool IMGX::UpdateInternalPalette() {
  for (int i = 0; i < kDMPaletteSize; i++) {
    for (int c = 0; c < 3; c++) internalPalette[i][c] = cDMStandardPalette[i][c];
    internalPalette[i][3] = 0;
  }
  // The range test also guards the table index: 0 or a value past the highest leaves the standard
  // colours.
  if (alternateColor >= 1 && alternateColor <= kHighestAlternateColor) {
    const int* rowA = cPaletteReplacement[cAlternateColorRows[alternateColor][0]];
    const int* rowB = cPaletteReplacement[cAlternateColorRows[alternateColor][1]];
    for (int c = 0; c < 3; c++) {
      internalPalette[kAlternateEntryA][c] = rowA[c];
      internalPalette[kAlternateEntryB][c] = rowB[c];
    }
  }
  return true;
}

unsigned long IMGX::InternalColor(int value) const {
  if (value < 0 || value >= kDMPaletteSize) return kOutsidePaletteColor;
  return DMPaletteColor(internalPalette[value]);
}

// The low byte of the packed colour comes first. Values from 16 up get the outside colour
// 0x00FF00FF, stored as 255, 0, 255.
void IMGX::InternalColorTable(uint8_t colours[256][3]) const {
  for (int v = 0; v < 256; v++) {
    const unsigned long colour = InternalColor(v);
    colours[v][0] = static_cast<uint8_t>(colour & 0xFF);
    colours[v][1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    colours[v][2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
  }
}

// The size is stored before it is checked, so after a failure width and height hold the refused
// size while pixels is null; callers must go by the result.
bool IMGX::AllocatePixels(int w, int h) {
  ReleasePixels();
  width = w;
  height = h;
  if (w < 0 || h < 0) {
    ZConsole::Error("Picture size %d x %d is not possible\n", w, h);
    return false;
  }
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass for an
  // empty picture.
  uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (count == 0) return true;
  pixels = static_cast<uint8_t*>(ZMem::CallocSimple(count, false));
  if (pixels == nullptr) {
    ZConsole::Error("Can't allocate %llu bytes for a %d x %d picture\n",
                    static_cast<unsigned long long>(count), w, h);
    return false;
  }
  return true;
}

// The pointer is cleared because AllocatePixels and the destructor both come through here, and a
// second call must not free the same block again.
void IMGX::ReleasePixels() {
  ZMem::FreeSimple(pixels);
  pixels = nullptr;
}

bool IMGX::HasPixelsToExtract(int64_t w, int64_t h, const uint8_t* p, const ZOutputPath& prefix) {
  if (w > 0 && h > 0 && p != nullptr) return true;
  ZConsole::Error("No picture to extract to %s (%lld x %lld)\n", prefix.Shown().c_str(),
                  static_cast<long long>(w), static_cast<long long>(h));
  return false;
}

bool IMGX::CanEncode(const char* className, int largestWidth, int largestHeight) const {
  if (width < 0 || height < 0 || width > largestWidth || height > largestHeight) {
    ZConsole::Error("%s: can't encode a %d x %d picture (at most %d x %d)\n", className, width, height,
                    largestWidth, largestHeight);
    return false;
  }
  // An empty picture needs no pixels, so 0 x 0 may be encoded.
  if (width > 0 && height > 0 && pixels == nullptr) {
    ZConsole::Error("%s: no pixels to encode\n", className);
    return false;
  }
  return true;
}

void IMGX::MarkDecoded(uint32_t typeCode) {
  iType = typeCode;
  bDecoded = true;
}

// The picture's width and height must already be set, since the unpacked size is computed from
// them. The type code changes only on success.
bool IMGX::StoreEncoded(ZFile& built, uint32_t typeCode) {
  built.EndWrite();
  const uint32_t n = built.GetLength();
  // A null buffer counts as a failure only when there are bytes to store.
  if (!Alloc(n) || (n > 0 && GetData() == nullptr)) {
    ZConsole::Error("Can't allocate %u bytes for an encoded picture\n", n);
    iSize = 0;
    return false;
  }
  if (n > 0) std::memcpy(GetData(), built.GetData(), n);
  iSize = n;
  iUnpackedSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  iType = typeCode;
  return true;
}

ZOutputPath IMGX::MakeName(const ZOutputPath& prefix, const char* suffix) { return prefix + suffix; }

namespace {

// Writes the bytes a picture encoder built; the encoder's failure is told
// here, the write's by the writer.
bool WriteBitmapBytes(bool built, const uint8_t* bytes, uint32_t n, const ZOutputPath& path) {
  if (!built) {
    ZConsole::Error("Can't make the BMP picture of %s\n", path.Shown().c_str());
    return false;
  }
  return ZFile::WriteBytes(path, bytes, n);
}

}  // namespace

bool IMGX::WriteBitmap(GImage& picture, const ZOutputPath& path) {
  ZFile file;
  const bool built = picture.Save(&file, IMGFORMAT_BMP);
  return WriteBitmapBytes(built, file.GetData(), file.GetLength(), path);
}

bool IMGX::WriteIndexedBitmap(int w, int h, const uint8_t* indices, const uint8_t colours[256][3],
                              const ZOutputPath& path) {
  // A buffer of this call's own: a thread_local one with a destructor would
  // run it when a host's thread ends, which may be after the library was
  // unloaded, and it holds the library loaded meanwhile.
  std::vector<uint8_t> bmp;
  // The sizes are tested before the casts, which would turn -1 into 4294967295; a refused size
  // leaves the buffer empty and is reported as a failed build.
  const bool built = w > 0 && h > 0 &&
                     GFormatBMP::EncodeIndexed(static_cast<uint32_t>(w), static_cast<uint32_t>(h), indices, colours, &bmp);
  return WriteBitmapBytes(built, bmp.data(), static_cast<uint32_t>(bmp.size()), path);
}
