#include "gdat/IMG1.h"

#include <algorithm>
#include <cstring>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "gdat/LocalColorStream.h"

namespace {

constexpr int kLargestWidth = 320;
constexpr int kLargestHeight = 240;
// A stored height of 0 stands for a full screen of rows.
constexpr int kZeroHeightRows = 240;
// Pixel value of transparent runs (operation E).
constexpr uint8_t kTransparentValue = 255;

enum eIMG1Op {
  kOpShortRunLast = 7,  // 0 to 7: run of op + 1 pixels of colour n
  kOpByteRun = 8,
  kOpNibbleList = 9,
  kOpByteRunA = 0xA,
  kOpByteCopy = 0xB,
  kOpWordRun = 0xC,
  kOpNothing = 0xD,
  kOpLongTransparent = 0xE,
  kOpWordCopy = 0xF,
};

void ReportOverrun(int w, int h, uint32_t m, uint32_t position, uint32_t count, const char* step) {
  ZConsole::Error("IMG1: (%03d*%03d) M=%05u C=%05u A=%05u : Going through limits (%s)\n", w, h, m,
                  position, count, step);
}

// Runs are mostly a few pixels. One of up to 16 is written as 16 bytes when
// the picture has room for them: the pixels past the run are written again
// by the operations that follow, and the decoder puts back the zeros of the
// ones after its last pixel.
constexpr uint32_t kShortRun = 16;

inline void Fill(uint8_t* out, uint8_t value, uint32_t n, uint32_t room) {
  if (n <= kShortRun && room >= kShortRun) {
    const uint64_t eight = 0x0101010101010101ull * value;
    std::memcpy(out, &eight, 8);
    std::memcpy(out + 8, &eight, 8);
    return;
  }
  if (n > kShortRun) {
    std::memset(out, value, n);
    return;
  }
  for (uint32_t i = 0; i < n; i++) out[i] = value;
}

}  // namespace

bool IMG1::Decode() {
  ZDataReader reader;
  reader.Set(GetBuffer(), GetBufferSize());
  int w = 0;
  int h = 0;
  if (!ReadPictureSize(reader, kLargestWidth, kLargestHeight, &w, &h)) return false;
  if (h == 0) h = kZeroHeightRows;
  if (!AllocatePixels(w, h)) return false;

  // A copy in locals, which writing the pixels does not make the compiler
  // load again.
  ZDataReader stream = reader;
  const uint32_t m = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
  uint8_t* const out = pixels;
  uint32_t pos = 0;
  bool overrun = false;
  while (!stream.IsAtEnd() && pos < m) {
    const int op = stream.GetNibble();
    const int n = stream.GetNibble();
    uint32_t copy = 0;       // pixels copied from the row above
    uint32_t run = 0;        // then a run of this many pixels of runColor
    uint32_t list = 0;       // then this many pixels read as nibbles
    uint8_t runColor = static_cast<uint8_t>(n);
    switch (op) {
      case kOpByteRun:
        run = stream.GetByte() + 1;
        break;
      case kOpNibbleList: {
        const uint32_t b = stream.GetByte();
        if (b % 2 == 0) {
          run = 1;
          list = b;
        } else {
          list = b + 1;
        }
        break;
      }
      case kOpByteRunA:
        // Used by the credits picture as a second byte run: b + 1 pixels of
        // colour n, like operation 8.
        run = stream.GetByte() + 1;
        break;
      case kOpByteCopy:
        copy = stream.GetByte() + 1;
        run = 1;
        break;
      case kOpWordRun:
        run = stream.GetUint16(0) + 1;
        break;
      case kOpNothing:
        break;
      case kOpLongTransparent:
        runColor = kTransparentValue;
        if (n == 0xD) {
          run = stream.GetByte() + 1;
        } else if (n == 0xE) {
          run = stream.GetByte() + 257;
        } else if (n == 0xF) {
          run = stream.GetUint16(0) + 1;
        } else {
          run = n + 17;
        }
        break;
      case kOpWordCopy:
        copy = stream.GetUint16(0) + 1;
        run = 1;
        break;
      default:  // 0 to 7
        run = op + 1;
        break;
    }

    if (copy > 0) {
      if (pos + copy > m) {
        ReportOverrun(w, h, m, pos, copy, "copy");
        overrun = true;
        break;
      }
      // Pixels of the first row have nothing above: they take 0. Then runs
      // of at most one row, so that a copy may repeat what it has just
      // written.
      const uint32_t row = static_cast<uint32_t>(w);
      uint32_t i = 0;
      for (; i < copy && pos < row; i++, pos++) out[pos] = 0;
      while (i < copy) {
        const uint32_t chunk = std::min(copy - i, row);
        std::memcpy(out + pos, out + pos - row, chunk);
        pos += chunk;
        i += chunk;
      }
    }
    if (run > 0) {
      if (pos + run > m) {
        ReportOverrun(w, h, m, pos, run, "normal");
        overrun = true;
        break;
      }
      Fill(out + pos, runColor, run, m - pos);
      pos += run;
    }
    if (list > 0) {
      if (pos + list > m) {
        ReportOverrun(w, h, m, pos, list, "color");
        overrun = true;
        break;
      }
      stream.GetNibbles(out + pos, list);
      pos += list;
    }
  }
  // Short runs may have written past the last pixel decoded.
  if (pos < m) std::memset(out + pos, 0, std::min(kShortRun, m - pos));
  if (overrun) return false;
  MarkDecoded(eDataTypeIMG1);
  return true;
}

GImage* IMG1::CreateImage() {
  if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
  UpdateInternalPalette();
  GImage* picture = new GImage();
  if (!picture->SetDimensions(width, height)) {
    delete picture;
    return nullptr;
  }
  picture->Fill(MakeColor4(0, 0, 0, 0));
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      picture->SetPixel(x, y, InternalColor(pixels[y * width + x]));
    }
  }
  return picture;
}

bool IMG1::Extract(const ZOutputPath& prefix) {
  if (!HasPixelsToExtract(width, height, pixels, prefix)) return false;
  UpdateInternalPalette();
  uint8_t colours[256][3];
  InternalColorTable(colours);
  return WriteIndexedBitmap(width, height, pixels, colours, MakeName(prefix, ".bmp"));
}

bool IMG1::ReleaseDecoded() {
  ReleasePixels();
  return true;
}
