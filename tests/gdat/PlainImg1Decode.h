#ifndef VORNAK_TESTS_GDAT_PLAINIMG1DECODE_H
#define VORNAK_TESTS_GDAT_PLAINIMG1DECODE_H

// The first-game picture decoder in its straightforward form, one ZDataReader
// call per nibble and per pixel. The tests hold the picture items to it: same
// result and the same pixels, also for the pixels of a picture that fails.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ZDataReader.h"
#include "gdat/LocalColorStream.h"

namespace vtest {
namespace plainimg1 {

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

inline bool PlainImg1Decode(const std::vector<uint8_t>& item, std::vector<uint8_t>* pixels, int* width, int* height) {
  ZDataReader reader;
  reader.Set(item.data(), static_cast<uint32_t>(item.size()));
  int w = 0;
  int h = 0;
  if (!ReadPictureSize(reader, kLargestWidth, kLargestHeight, &w, &h)) return false;
  if (h == 0) h = kZeroHeightRows;
  *width = w;
  *height = h;
  pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  uint8_t* const out = pixels->data();

  const uint32_t m = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
  uint32_t pos = 0;
  bool overrun = false;
  while (!reader.IsAtEnd() && pos < m) {
    const int op = reader.GetNibble();
    const int n = reader.GetNibble();
    uint32_t copy = 0;       // pixels copied from the row above
    uint32_t run = 0;        // then a run of this many pixels of runColor
    uint32_t list = 0;       // then this many pixels read as nibbles
    uint8_t runColor = static_cast<uint8_t>(n);
    switch (op) {
      case kOpByteRun:
        run = reader.GetByte() + 1;
        break;
      case kOpNibbleList: {
        const uint32_t b = reader.GetByte();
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
        run = reader.GetByte() + 1;
        break;
      case kOpByteCopy:
        copy = reader.GetByte() + 1;
        run = 1;
        break;
      case kOpWordRun:
        run = reader.GetUint16(0) + 1;
        break;
      case kOpNothing:
        break;
      case kOpLongTransparent:
        runColor = kTransparentValue;
        if (n == 0xD) {
          run = reader.GetByte() + 1;
        } else if (n == 0xE) {
          run = reader.GetByte() + 257;
        } else if (n == 0xF) {
          run = reader.GetUint16(0) + 1;
        } else {
          run = n + 17;
        }
        break;
      case kOpWordCopy:
        copy = reader.GetUint16(0) + 1;
        run = 1;
        break;
      default:  // 0 to 7
        run = op + 1;
        break;
    }

    if (copy > 0) {
      if (pos + copy > m) {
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
        overrun = true;
        break;
      }
      for (uint32_t i = 0; i < run; i++) out[pos++] = runColor;
    }
    if (list > 0) {
      if (pos + list > m) {
        overrun = true;
        break;
      }
      for (uint32_t i = 0; i < list; i++) out[pos++] = static_cast<uint8_t>(reader.GetNibble());
    }
  }
  return !overrun;
}

}  // namespace plainimg1
using plainimg1::PlainImg1Decode;
}  // namespace vtest

#endif
