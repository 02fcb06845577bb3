#ifndef VORNAK_TESTS_SUPPORT_LZWSTREAMBUILDER_H
#define VORNAK_TESTS_SUPPORT_LZWSTREAMBUILDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

// Writes the packed form of the first game's container items: LZW codes of
// 9 to 12 bits, least significant bit first, in blocks of `width` bytes, as
// the Unix `compress` writes them. The builder keeps the table count that a
// reader has when it meets each code, so it widens the codes and closes the
// blocks where the reader expects it; a test states the codes, or lets
// Compress choose them.
class LzwStreamBuilder {
 public:
  using Bytes = std::vector<uint8_t>;

  // Writes one code at the current width, whatever its value.
  LzwStreamBuilder& Code(unsigned code);
  // Writes the clear code and starts over at 9 bits.
  LzwStreamBuilder& Clear();

  // The stream so far, its last block cut after the last code's byte.
  Bytes stream() const;
  // The widest code written so far.
  unsigned widest() const { return widest_; }

  // The plain bytes as a stream of codes that a greedy LZW coder chooses;
  // with clearAfter > 0, the table is cleared after every clearAfter codes.
  static LzwStreamBuilder Compress(const Bytes& plain, size_t clearAfter = 0);
  // The run filter in front of the LZW stage: a run of 3 to 255 equal bytes
  // becomes the byte and 90 n, the byte 0x90 becomes 90 00.
  static Bytes RunEncode(const Bytes& plain);
  // Both stages: the bytes a packed item holds for these plain bytes.
  static std::string Pack(const std::string& plain, size_t clearAfter = 0);

 private:
  void PadBlock();

  std::vector<uint8_t> out_;
  uint64_t bits_ = 0;        // bits written in the current block
  uint32_t accumulator_ = 0;  // bits not yet in out_
  unsigned pending_ = 0;      // how many
  unsigned width_ = 9;
  unsigned widest_ = 9;
  unsigned nextFree_ = 257;   // the reader's next free code
  bool afterStart_ = true;    // the next code makes no entry
};

}  // namespace vtest

#endif
