/*
 * Writes a compressed stream and the bytes it stands for side by side: each code method appends
 * its encoded form to stream_ and carries out the same code on plain_. Copies read back what
 * earlier calls left in plain_, so calls must come in stream order. PackedFile puts header and
 * palette in front; Mixed drives the code methods from a seeded generator.
 */
#include "support/LcwStreamBuilder.h"

namespace vtest {

LcwStreamBuilder& LcwStreamBuilder::Literal(const Bytes& bytes) {
  stream_.push_back(static_cast<uint8_t>(0x80 + bytes.size()));
  stream_.insert(stream_.end(), bytes.begin(), bytes.end());
  plain_.insert(plain_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Goes byte by byte because the source may run into bytes this same call adds: after 01 02, three
// bytes from 1 append 02 02 02. from must be below plain_.size().
void LcwStreamBuilder::CopyFrom(size_t from, unsigned count) {
  for (unsigned i = 0; i < count; i++) plain_.push_back(plain_[from + i]);
}

// The first byte holds count - 3 above the top four bits of the distance: 5 bytes from 300 back
// give 21 2C. The distance must not exceed the plain bytes so far.
LcwStreamBuilder& LcwStreamBuilder::Relative(unsigned count, unsigned distance) {
  stream_.push_back(static_cast<uint8_t>(((count - 3) << 4) | (distance >> 8)));
  stream_.push_back(static_cast<uint8_t>(distance & 0xFF));
  CopyFrom(plain_.size() - distance, count);
  return *this;
}

LcwStreamBuilder& LcwStreamBuilder::Absolute(unsigned count, unsigned offset) {
  stream_.push_back(static_cast<uint8_t>(0xC0 + count - 3));
  stream_.push_back(static_cast<uint8_t>(offset & 0xFF));
  stream_.push_back(static_cast<uint8_t>(offset >> 8));
  CopyFrom(offset, count);
  return *this;
}

LcwStreamBuilder& LcwStreamBuilder::Long(unsigned count, unsigned offset) {
  stream_.insert(stream_.end(), {0xFF, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8),
                                 static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(offset >> 8)});
  CopyFrom(offset, count);
  return *this;
}

LcwStreamBuilder& LcwStreamBuilder::Fill(unsigned count, uint8_t value) {
  stream_.insert(stream_.end(), {0xFE, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8), value});
  plain_.insert(plain_.end(), count, value);
  return *this;
}

LcwStreamBuilder::Bytes LcwStreamBuilder::PackedFile(unsigned compression, const Bytes& palette) const {
  // Counts the file without the two bytes of this field: no palette and a 20-byte stream give 28.
  const uint32_t size = static_cast<uint32_t>(10 + palette.size() + stream_.size() - 2);
  const uint32_t n = static_cast<uint32_t>(plain_.size());
  Bytes file;
  file.reserve(10 + palette.size() + stream_.size());
  auto put16 = [&file](uint32_t v) {
    file.push_back(static_cast<uint8_t>(v & 0xFF));
    file.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  put16(size);
  put16(compression);
  put16(n & 0xFFFF);
  put16(n >> 16);
  put16(static_cast<uint32_t>(palette.size()));
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), stream_.begin(), stream_.end());
  return file;
}

LcwStreamBuilder LcwStreamBuilder::Mixed(size_t n, uint32_t seed) {
  LcwStreamBuilder b;
  uint32_t state = seed;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  // Offsets of the 0xC0 and 0xFF forms are 16 bits: keep them below 65536.
  while (b.plain_.size() < n) {
    const size_t have = b.plain_.size();
    const size_t left = n - have;
    const unsigned kind = have < 64 ? 0 : next() % 8;
    // With under 16 bytes left only a literal is made, so a relative copy, at most 10 bytes,
    // cannot pass n.
    if (kind == 0 || left < 16) {
      unsigned len = 1 + next() % 40;
      if (len > left) len = static_cast<unsigned>(left);
      Bytes lit(len);
      for (auto& v : lit) v = static_cast<uint8_t>(next());
      b.Literal(lit);
    } else if (kind <= 3) {
      // Drawn in its own statement: C++ does not fix the order of arguments, so two draws in one
      // call could swap and change the stream of a seed.
      unsigned distance = 1 + next() % (have < 4095 ? have : 4095);
      b.Relative(3 + next() % 8, distance);
    } else if (kind == 4) {
      unsigned count = 3 + next() % 60;
      if (count > left) count = static_cast<unsigned>(left);
      b.Absolute(count, next() % (have < 65536 ? have : 65536));
    } else if (kind == 5) {
      unsigned count = 16 + next() % 200;
      if (count > left) count = static_cast<unsigned>(left);
      b.Long(count, next() % (have < 65536 ? have : 65536));
    } else if (kind == 6) {
      // Never end on a fill: in a packed file a fill stops before the last byte.
      unsigned count = 4 + next() % 100;
      // With 20 left, a count of 50 becomes 19, and a literal in a later round supplies the last
      // byte.
      if (count >= left) count = static_cast<unsigned>(left - 1);
      b.Fill(count, static_cast<uint8_t>(next()));
    } else {
      b.Literal({});
    }
  }
  return b;
}

}  // namespace vtest
