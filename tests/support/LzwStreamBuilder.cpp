/*
 * Packs bytes in two stages: RunEncode shortens runs, then Compress picks LZW codes and hands them
 * to Code, which lays them out as bits. Code and Clear track the reader's table count, since that
 * count alone decides when codes widen. Compress keeps a dictionary of its own, which must be
 * emptied whenever it calls Clear.
 */
#include "support/LzwStreamBuilder.h"

#include <map>
#include <utility>

namespace vtest {

namespace {

const unsigned kFirstWidth = 9;
const unsigned kLargestWidth = 12;
const unsigned kClearCode = 256;
const unsigned kFirstFree = 257;
const unsigned kTableSize = 4096;
const uint8_t kRunMark = 0x90;
const size_t kLongestRun = 255;

}  // namespace

LzwStreamBuilder& LzwStreamBuilder::Code(unsigned code) {
  // The reader widens its codes, and starts a new block, once its next free
  // code passes the largest code of the width.
  if (width_ < kLargestWidth && nextFree_ > (1u << width_) - 1) {
    PadBlock();
    width_++;
    if (width_ > widest_) widest_ = width_;
  }
  accumulator_ |= (code & ((1u << width_) - 1)) << pending_;
  pending_ += width_;
  bits_ += width_;
  while (pending_ >= 8) {
    out_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
    accumulator_ >>= 8;
    pending_ -= 8;
  }
  if (bits_ == 8ull * width_) bits_ = 0;  // a whole block: eight codes
  // The first code after a start makes no entry, so the next 255 take the count from 257 to 512,
  // and the 257th code is the first of 10 bits.
  if (!afterStart_ && nextFree_ < kTableSize) nextFree_++;
  afterStart_ = false;
  return *this;
}

LzwStreamBuilder& LzwStreamBuilder::Clear() {
  Code(kClearCode);
  // Must come before width_ is reset: the length of the block to fill depends on the width it was
  // written in.
  PadBlock();
  width_ = kFirstWidth;
  nextFree_ = kFirstFree;
  afterStart_ = true;
  return *this;
}

// The rest of the current block is skipped by the reader: fill it with zeros.
void LzwStreamBuilder::PadBlock() {
  if (bits_ == 0) return;
  // The zero bits that complete the byte count as written. After a single 9-bit code, bits_ goes
  // from 9 to 16, and seven zero bytes then fill the 9-byte block.
  if (pending_ > 0) {
    out_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
    bits_ += 8 - pending_;
    accumulator_ = 0;
    pending_ = 0;
  }
  for (; bits_ < 8ull * width_; bits_ += 8) out_.push_back(0);
  bits_ = 0;
}

LzwStreamBuilder::Bytes LzwStreamBuilder::stream() const {
  Bytes s = out_;
  if (pending_ > 0) s.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
  return s;
}

LzwStreamBuilder LzwStreamBuilder::Compress(const Bytes& plain, size_t clearAfter) {
  LzwStreamBuilder b;
  if (plain.empty()) return b;
  std::map<std::pair<unsigned, uint8_t>, unsigned> table;
  unsigned nextFree = kFirstFree;
  size_t written = 0;
  unsigned current = plain[0];
  for (size_t i = 1; i < plain.size(); i++) {
    const uint8_t c = plain[i];
    auto found = table.find({current, c});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    // The longest known string ends here, as c does not extend it. "ABAB" gives 65, 66, then 257,
    // the entry made for "AB".
    b.Code(current);
    written++;
    if (clearAfter > 0 && written % clearAfter == 0) {
      b.Clear();
      table.clear();
      nextFree = kFirstFree;
    } else if (nextFree < kTableSize) {
      // Once all 4096 codes are taken, the table stays as it is and goes on being used.
      table[{current, c}] = nextFree++;
    }
    current = c;
  }
  b.Code(current);
  return b;
}

LzwStreamBuilder::Bytes LzwStreamBuilder::RunEncode(const Bytes& plain) {
  Bytes out;
  for (size_t i = 0; i < plain.size();) {
    const uint8_t b = plain[i];
    size_t run = 1;
    while (i + run < plain.size() && plain[i + run] == b && run < kLongestRun) run++;
    // Tested before runs, so three 0x90 bytes become 90 00 three times and never a run.
    if (b == kRunMark) {
      out.push_back(kRunMark);
      out.push_back(0);
      i++;
      continue;
    }
    out.push_back(b);
    if (run >= 3) {
      out.push_back(kRunMark);
      // The count includes the byte already written: 300 equal bytes AA become AA 90 FF AA 90 2D.
      out.push_back(static_cast<uint8_t>(run));
      i += run;
    } else {
      i++;
    }
  }
  return out;
}

std::string LzwStreamBuilder::Pack(const std::string& plain, size_t clearAfter) {
  const Bytes filtered = RunEncode(Bytes(plain.begin(), plain.end()));
  const Bytes s = Compress(filtered, clearAfter).stream();
  return std::string(s.begin(), s.end());
}

}  // namespace vtest
