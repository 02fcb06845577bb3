#ifndef VORNAK_TESTS_SUPPORT_LCWSTREAMBUILDER_H
#define VORNAK_TESTS_SUPPORT_LCWSTREAMBUILDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vtest {

// Writes an LCW stream code by code and keeps the bytes it unpacks to beside
// it, so a test states the codes and compares with the plain bytes.
class LcwStreamBuilder {
 public:
  using Bytes = std::vector<uint8_t>;

  LcwStreamBuilder& Literal(const Bytes& bytes);           // 0x80 + n, n <= 63
  LcwStreamBuilder& Relative(unsigned count, unsigned distance);  // 3-10 bytes, distance 1-4095
  LcwStreamBuilder& Absolute(unsigned count, unsigned offset);    // 0xC0 form, 3-65 bytes
  LcwStreamBuilder& Long(unsigned count, unsigned offset);        // 0xFF form
  LcwStreamBuilder& Fill(unsigned count, uint8_t value);          // 0xFE form

  const Bytes& stream() const { return stream_; }
  const Bytes& plain() const { return plain_; }

  // A packed file: the 10-byte header (size, compression, unpacked size,
  // palette size), the palette bytes, then the stream.
  Bytes PackedFile(unsigned compression = 4, const Bytes& palette = {}) const;

  // A stream of about n plain bytes that uses every kind of code in a fixed
  // pseudo-random mix.
  static LcwStreamBuilder Mixed(size_t n, uint32_t seed = 12345);

 private:
  void CopyFrom(size_t from, unsigned count);

  Bytes stream_;
  Bytes plain_;
};

}  // namespace vtest

#endif
