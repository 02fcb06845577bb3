#include "gdat/PackedItem.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/ZMem.h"

namespace {

constexpr unsigned kByteCodes = 256;

// The largest code a width can carry.
constexpr unsigned LargestCode(unsigned width) { return (1u << width) - 1; }

// Hands out the codes of the stream block by block.
class CodeReader {
 public:
  CodeReader(const uint8_t* in, uint32_t size) : in_(in), size_(size) {}

  // The next code of the given width, taken from a new block when asked or
  // when the current one has no whole code left; -1 at the stream's end.
  int Next(unsigned width, bool newBlock) {
    if (newBlock || offset_ + width > blockBits_) {
      const uint32_t n = std::min<uint32_t>(width, size_ - next_);
      if (n == 0) return -1;
      block_ = in_ + next_;
      next_ += n;
      blockBytes_ = n;
      blockBits_ = n * 8;
      offset_ = 0;
      if (width > blockBits_) return -1;
    }
    // A code spans at most three bytes of the block. The width mask drops
    // the bits of any byte past the code, so the three bytes are read
    // whenever the stream holds them, and bytes past the block as zeros
    // only at the stream's end.
    const uint32_t at = offset_ / 8;
    uint32_t bits;
    if (static_cast<uint64_t>(block_ - in_) + at + 3 <= size_) {
      bits = block_[at] | (block_[at + 1] << 8) | (static_cast<uint32_t>(block_[at + 2]) << 16);
    } else {
      bits = block_[at];
      if (at + 1 < blockBytes_) bits |= static_cast<uint32_t>(block_[at + 1]) << 8;
      if (at + 2 < blockBytes_) bits |= static_cast<uint32_t>(block_[at + 2]) << 16;
    }
    const uint32_t shift = offset_ % 8;
    offset_ += width;
    return static_cast<int>((bits >> shift) & LargestCode(width));
  }

 private:
  const uint8_t* in_;
  uint32_t size_;
  uint32_t next_ = 0;  // first byte of the next block
  const uint8_t* block_ = nullptr;
  uint32_t blockBytes_ = 0;
  uint32_t blockBits_ = 0;
  uint32_t offset_ = 0;
};

// The bytes of the LZW stage, in one growing buffer that starts with the 256
// single bytes, so that every code, a byte or a table entry, is a span of the
// buffer. A new entry is the previous code's string followed by the first
// byte of the current one, which is exactly where the two were written, one
// after the other.
class LzwOutput {
 public:
  static constexpr uint32_t kSeed = 256;

  // Room for about `expected` bytes of output is made at once; never more
  // than `limit` bytes of output are taken.
  LzwOutput(uint64_t limit, uint64_t expected) : end_(kSeed + limit) {
    if (!Reserve(kSeed + std::min(limit, expected))) return;
    for (uint32_t i = 0; i < kSeed; i++) bytes_[i] = static_cast<uint8_t>(i);
    size_ = kSeed;
  }

  // The output after the seed.
  const uint8_t* Output() const { return bytes_.data() + kSeed; }
  uint64_t OutputSize() const { return size_ > kSeed ? size_ - kSeed : 0; }
  uint64_t Size() const { return size_; }
  uint8_t At(uint64_t i) const { return bytes_[static_cast<size_t>(i)]; }

  // Appends n bytes copied from earlier in the buffer, then `extra` when
  // withExtra; false once the limit is reached (what fits is appended) or
  // when the seed could not be made.
  bool AppendEarlier(uint64_t from, uint32_t n, bool withExtra, uint8_t extra) {
    if (size_ < kSeed) return false;
    const uint64_t wanted = static_cast<uint64_t>(n) + (withExtra ? 1 : 0);
    const uint64_t room = end_ - size_;
    const bool fits = wanted <= room;
    const uint64_t taken = fits ? wanted : room;
    if (!Reserve(size_ + taken)) return false;
    uint8_t* at = bytes_.data() + size_;
    const uint8_t* source = bytes_.data() + from;
    const uint64_t copied = std::min<uint64_t>(n, taken);
    if (copied <= kShortString) {
      // Most strings are a few bytes long: two words, read before they are
      // written, so that what follows the string is merely overwritten later.
      uint64_t words[2];
      std::memcpy(words, source, sizeof(words));
      std::memcpy(at, words, sizeof(words));
    } else {
      std::memcpy(at, source, static_cast<size_t>(copied));
    }
    if (taken > copied) at[copied] = extra;
    size_ += taken;
    return fits;
  }

 private:
  static constexpr uint64_t kShortString = 16;

  // Room for n bytes and a short string's overshoot. False when the memory
  // can't be had: the stream then ends there.
  bool Reserve(uint64_t n) {
    const uint64_t needed = n + kShortString;
    if (needed <= bytes_.size()) return true;
    const uint64_t grown = std::min<uint64_t>(std::max<uint64_t>(needed, 2ull * bytes_.size()), end_ + kShortString);
    try {
      bytes_.resize(static_cast<size_t>(grown));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  uint64_t end_;  // the seed and the limit of the output
  std::vector<uint8_t> bytes_;
  uint64_t size_ = 0;
};

// The run filter over the whole LZW output: writes the item's bytes. Stops
// for good once the output would grow past its size, and once it has been
// given more bytes than any stream of that size needs (two for each output
// byte, "90 00" for 0x90): the marks "90 01" produce nothing, and without that
// bound a short stream could keep the decoder busy for long.
PackedItem::tResult RunFilter(const uint8_t* in, uint64_t inSize, bool lzwComplete, uint8_t* out, uint32_t size) {
  const uint64_t inputLimit = 2ull * size + 2;
  uint32_t produced = 0;
  uint8_t last = 0;  // a run at the very start repeats 0
  bool pendingMark = false;
  bool stopped = false;
  const uint64_t given = std::min(inSize, inputLimit);
  uint64_t i = 0;
  while (i < given && !stopped) {
    if (pendingMark) {
      // The byte after a mark: 0 for the mark's own byte, else a run.
      pendingMark = false;
      const uint8_t b = in[i++];
      uint32_t count = b - 1u;
      if (b == 0) {
        last = PackedItem::kRunMark;
        count = 1;
      }
      if (count > size - produced) {
        if (size > produced) std::memset(out + produced, last, size - produced);
        produced = size + 1;  // the output is full: one byte too many
        stopped = true;
        break;
      }
      if (count > 0) std::memset(out + produced, last, count);
      produced += count;
      continue;
    }
    // Plain bytes up to the next mark go through as they are.
    const void* mark = std::memchr(in + i, PackedItem::kRunMark, static_cast<size_t>(given - i));
    const uint64_t end = mark != nullptr ? static_cast<uint64_t>(static_cast<const uint8_t*>(mark) - in) : given;
    const uint64_t n = end - i;
    if (n > size - produced) {
      if (size > produced) std::memcpy(out + produced, in + i, size - produced);
      produced = size + 1;
      stopped = true;
      break;
    }
    if (n > 0) {
      std::memcpy(out + produced, in + i, static_cast<size_t>(n));
      produced += static_cast<uint32_t>(n);
      last = in[end - 1];
    }
    i = end;
    if (mark != nullptr) {
      pendingMark = true;
      i++;
    }
  }
  // A byte past the input limit stops the filter once it gets there.
  if (inSize > inputLimit) stopped = true;
  const bool complete = lzwComplete && !stopped && !pendingMark && produced == size;
  return PackedItem::tResult{complete, produced};
}

}  // namespace

PackedItem::tResult PackedItem::Unpack(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
  // A buffer that fails the pointer check reads as an empty stream.
  if (in == nullptr || !ZMem::IsValid(in)) inSize = 0;

  // One byte more than the filter takes: enough to see it stop.
  LzwOutput lzw(2ull * outSize + 3, static_cast<uint64_t>(outSize) + 256);
  // Where each code's string lies in the LZW buffer, and its length.
  uint64_t start[kTableSize];
  uint16_t length[kTableSize];
  for (unsigned c = 0; c < kByteCodes; c++) {
    start[c] = c;
    length[c] = 1;
  }

  CodeReader codes(in, inSize);
  unsigned width = kFirstWidth;
  unsigned nextFree = kFirstFreeCode;
  bool newBlock = false;
  // The code before, or -1 at the start and after a clear, where the next
  // code makes no entry. (`compress` itself sets the next free code to 256
  // after a clear, so that code's entry lands on 256, which no code reaches:
  // skipping it is the same.)
  int previous = -1;
  uint64_t previousStart = 0;
  uint32_t previousLength = 0;
  bool broken = false;

  for (;;) {
    if (nextFree > LargestCode(width) && width < kLargestWidth) {
      width++;
      newBlock = true;
    }
    const int code = codes.Next(width, newBlock);
    newBlock = false;
    if (code < 0) break;
    const unsigned c = static_cast<unsigned>(code);
    if (c == kClearCode) {
      width = kFirstWidth;
      nextFree = kFirstFreeCode;
      previous = -1;
      newBlock = true;
      continue;
    }

    const uint64_t here = lzw.Size();
    uint32_t stringLength;
    bool kept;
    if (c < nextFree && (previous >= 0 || c < kByteCodes)) {
      stringLength = length[c];
      kept = lzw.AppendEarlier(start[c], stringLength, false, 0);
    } else if (c == nextFree && previous >= 0 && nextFree < kTableSize) {
      // The code being defined: the previous string and its first byte.
      stringLength = previousLength + 1;
      kept = lzw.AppendEarlier(previousStart, previousLength, true, lzw.At(previousStart));
    } else {
      broken = true;
      break;
    }
    if (!kept) break;

    if (previous >= 0 && nextFree < kTableSize) {
      start[nextFree] = previousStart;
      length[nextFree] = static_cast<uint16_t>(previousLength + 1);
      nextFree++;
    }
    previous = code;
    previousStart = here;
    previousLength = stringLength;
  }
  return RunFilter(lzw.Output(), lzw.OutputSize(), !broken, out, outSize);
}
