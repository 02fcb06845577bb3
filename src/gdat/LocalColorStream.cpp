/*
 * Decodes 16-colour pictures stored as nibble operations, each painting a run of pixels or copying
 * one from the row above. Each operation is read whole before it paints, and a stream that runs
 * out leaves the remaining pixels as they were.
 */
#include "gdat/LocalColorStream.h"

#include "core/ZConsole.h"
#include "core/ZDataReader.h"

namespace {

constexpr int kCountFollows = 0x8;
constexpr int kOperationMask = 0x7;
constexpr int kCopyFromAbove = 6;
constexpr int kExplicitColor = 7;
// Count coding: a nibble up to 14, a byte up to 254, else a 16-bit count.
constexpr int kNibbleCountEscape = 15;
constexpr int kByteCountEscape = 255;
constexpr uint32_t kNibbleCountBase = 2;
constexpr uint32_t kByteCountBase = 17;

// Each range starts where the shorter form stops: nibble 3 gives 5, nibbles 15, 1, 0 give 16 + 17
// = 33, and 15, 15, 15, 0, 1, 2, 12 give 300.
uint32_t ReadCount(NibbleStream& s) {
  const int a = s.Next();
  if (a < kNibbleCountEscape) return a + kNibbleCountBase;
  const int high = s.Next();
  const int v = high * 16 + s.Next();
  if (v < kByteCountEscape) return v + kByteCountBase;
  uint32_t count = 0;
  for (int i = 0; i < 4; i++) count = count * 16 + s.Next();
  return count;
}

}  // namespace

bool ReadPictureSize(ZDataReader& reader, int largestWidth, int largestHeight, int* width,
                     int* height) {
  if (reader.HowManyRemaining() < 4) return false;
  uint16_t w = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  uint16_t h = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  // A little-endian 320 x 200 reads as 16385 x 51200 and swaps back to 320 x 200.
  if (w > largestWidth || h > largestHeight) {
    SWAPWORD(&w);
    SWAPWORD(&h);
    if (w > largestWidth || h > largestHeight) return false;
  }
  *width = w;
  *height = h;
  return true;
}

int NibbleStream::Next() {
  if (ended_ || reader_.IsAtEnd()) {
    ended_ = true;
    return 0;
  }
  nibbles_++;
  return reader_.GetNibble();
}

uint32_t NibbleStream::WholeBytesLeft() const {
  uint32_t left = reader_.HowManyRemaining();
  // An odd count means the current byte is half read, so it is taken off.
  if (nibbles_ % 2 == 1 && left > 0) left--;
  return left;
}

eLocalColorStreamResult DecodeLocalColorStream(NibbleStream& s, uint8_t* pixels, uint32_t width,
                                               uint32_t m, const uint8_t local[kLocalColorCount]) {
  uint32_t pos = 0;
  while (pos < m) {
    const int c = s.Next();
    const int k = c & kOperationMask;
    const int color = k == kExplicitColor ? s.Next() : 0;
    const uint32_t count = (c & kCountFollows) ? ReadCount(s) : 1;
    if (s.Ended()) break;  // the last operation is incomplete

    if (k == kCopyFromAbove) {
      // The first row has none above it, and pos - width would wrap below zero.
      if (pos < width) {
        ZConsole::Error("Wrong image decoding\n");
        return kStreamFailed;
      }
      if (static_cast<uint64_t>(pos) + count > m) {
        ZConsole::Error("(COPY)Too far: %u+%u>%u\n", pos, count, m);
        return kStreamCopyOverrun;
      }
      // Copies one pixel at a time in rising order, because a run longer than a row reads pixels
      // it has just written: with width 4, pos 4 and count 8, pixel 8 takes pixel 4.
      for (uint32_t i = 0; i < count; i++, pos++) pixels[pos] = pixels[pos - width];
    } else if (k == kExplicitColor) {
      if (static_cast<uint64_t>(pos) + count > m) {
        ZConsole::Error("(READ)Too far: %u+%u>%u\n", pos, count, m);
        return kStreamFailed;
      }
      for (uint32_t i = 0; i < count; i++) pixels[pos++] = static_cast<uint8_t>(color);
    } else {
      if (static_cast<uint64_t>(pos) + count > m) {
        ZConsole::Error("Going through limits\n");
        return kStreamFailed;
      }
      // Here k is 0 to 5, so it stays inside the local colours.
      for (uint32_t i = 0; i < count; i++) pixels[pos++] = local[k];
    }
  }
  return kStreamComplete;
}
