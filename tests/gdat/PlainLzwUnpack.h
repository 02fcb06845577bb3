#ifndef VORNAK_TESTS_GDAT_PLAINLZWUNPACK_H
#define VORNAK_TESTS_GDAT_PLAINLZWUNPACK_H

// The straightforward form of the packed-item decoder, byte by byte through
// a prefix/suffix table and a run filter fed one byte at a time. The tests
// hold the fast decoder to it: same result, same count, same bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/ZDataReader.h"
#include "gdat/PackedItem.h"

namespace vtest {
namespace plainlzw {


constexpr unsigned kByteCodes = 256;

// The largest code a width can carry.
constexpr unsigned LargestCode(unsigned width) { return (1u << width) - 1; }

// Takes the bytes of the LZW stage and writes the item's bytes. Stops for
// good once the output would grow past its size, and once the LZW stage has
// given more bytes than any stream of that size needs (two for each output
// byte, "90 00" for 0x90): the marks "90 01" produce nothing, and without that
// bound a short stream could keep the decoder busy for long.
class RunFilter {
 public:
  RunFilter(uint8_t* out, uint32_t size)
      : out_(out), size_(size), inputLimit_(2ull * size + 2) {}

  // False once the filter has stopped.
  bool Put(uint8_t b) {
    if (stopped_) return false;
    if (++input_ > inputLimit_) return Stop();
    if (pendingMark_) {
      pendingMark_ = false;
      if (b == 0) {
        last_ = PackedItem::kRunMark;
        return Emit(PackedItem::kRunMark);
      }
      for (unsigned i = 1; i < b; i++)
        if (!Emit(last_)) return false;
      return true;
    }
    if (b == PackedItem::kRunMark) {
      pendingMark_ = true;
      return true;
    }
    last_ = b;
    return Emit(b);
  }

  // True when the filter ended between two of its units with exactly the
  // output's size written.
  bool IsComplete() const { return !stopped_ && !pendingMark_ && produced_ == size_; }
  uint32_t Produced() const { return produced_; }

 private:
  bool Emit(uint8_t b) {
    if (produced_ >= size_) {
      produced_++;
      return Stop();
    }
    out_[produced_++] = b;
    return true;
  }
  bool Stop() {
    stopped_ = true;
    return false;
  }

  uint8_t* out_;
  uint32_t size_;
  uint32_t produced_ = 0;
  uint64_t input_ = 0;
  uint64_t inputLimit_;
  // A run at the very start repeats 0.
  uint8_t last_ = 0;
  bool pendingMark_ = false;
  bool stopped_ = false;
};

// Hands out the codes of the stream block by block.
class CodeReader {
 public:
  CodeReader(const uint8_t* in, uint32_t size) { reader_.Set(in, size); }

  // The next code of the given width, taken from a new block when asked or
  // when the current one has no whole code left; -1 at the stream's end.
  int Next(unsigned width, bool newBlock) {
    if (newBlock || offset_ + width > blockBits_) {
      const uint32_t n = std::min<uint32_t>(width, reader_.HowManyRemaining());
      std::memset(block_, 0, sizeof(block_));
      if (n == 0 || !reader_.GetSized(block_, n)) return -1;
      blockBits_ = n * 8;
      offset_ = 0;
      if (width > blockBits_) return -1;
    }
    // A code spans at most three bytes of the block; the block carries
    // zeros behind its bytes.
    const uint32_t at = offset_ / 8;
    const uint32_t shift = offset_ % 8;
    const uint32_t bits = block_[at] | (block_[at + 1] << 8) | (static_cast<uint32_t>(block_[at + 2]) << 16);
    offset_ += width;
    return static_cast<int>((bits >> shift) & LargestCode(width));
  }

 private:
  ZDataReader reader_;
  uint8_t block_[PackedItem::kLargestWidth + 2] = {};
  uint32_t blockBits_ = 0;
  uint32_t offset_ = 0;
};

// The plain decoder: walks each code's chain of prefixes byte by byte and
// hands every byte to the run filter on its own.
inline PackedItem::tResult PlainUnpack(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
  using P = PackedItem;
  uint16_t prefix[P::kTableSize];
  uint8_t suffix[P::kTableSize];
  // A string is at most one byte per table entry, plus the repeated first
  // byte of a code that is the next free one.
  uint8_t stack[P::kTableSize + 1];

  RunFilter filter(out, outSize);
  CodeReader codes(in, inSize);
  unsigned width = P::kFirstWidth;
  unsigned nextFree = P::kFirstFreeCode;
  bool newBlock = false;
  // The code before, or -1 at the start and after a clear, where the next
  // code makes no entry. (`compress` itself sets the next free code to 256
  // after a clear, so that code's entry lands on 256, which no code reaches:
  // skipping it is the same.)
  int previous = -1;
  uint8_t first = 0;  // first byte of the previous code's string
  bool broken = false;

  for (;;) {
    if (nextFree > LargestCode(width) && width < P::kLargestWidth) {
      width++;
      newBlock = true;
    }
    const int code = codes.Next(width, newBlock);
    newBlock = false;
    if (code < 0) break;
    if (static_cast<unsigned>(code) == P::kClearCode) {
      width = P::kFirstWidth;
      nextFree = P::kFirstFreeCode;
      previous = -1;
      newBlock = true;
      continue;
    }

    unsigned c = static_cast<unsigned>(code);
    uint32_t depth = 0;
    if (previous < 0) {
      if (c >= kByteCodes) {
        broken = true;
        break;
      }
    } else if (c > nextFree || (c == nextFree && nextFree >= P::kTableSize)) {
      broken = true;
      break;
    } else if (c == nextFree) {
      // The code being defined: the previous string and its first byte.
      stack[depth++] = first;
      c = static_cast<unsigned>(previous);
    }
    while (c >= P::kFirstFreeCode) {
      stack[depth++] = suffix[c];
      c = prefix[c];
    }
    first = static_cast<uint8_t>(c);
    stack[depth++] = first;
    bool taken = true;
    while (depth > 0 && taken) taken = filter.Put(stack[--depth]);
    if (!taken) break;

    if (previous >= 0 && nextFree < P::kTableSize) {
      prefix[nextFree] = static_cast<uint16_t>(previous);
      suffix[nextFree] = first;
      nextFree++;
    }
    previous = code;
  }
  return PackedItem::tResult{!broken && filter.IsComplete(), filter.Produced()};
}

}  // namespace plainlzw
using plainlzw::PlainUnpack;
}  // namespace vtest

#endif
