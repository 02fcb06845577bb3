#ifndef VORNAK_GDAT_PACKEDITEM_H
#define VORNAK_GDAT_PACKEDITEM_H

#include <cstdint>

// The packed form of the items of the first game's containers: an item whose
// stored size differs from its unpacked size holds an LZW stream whose bytes
// then go through a run filter.
//
// LZW: variable-width codes packed least significant bit first, as the Unix
// `compress` writes them. Codes start 9 bits wide and grow up to 12; 0-255
// are bytes, 256 clears the table, 257 is the first free code, and the table
// stops growing at 4096 entries. Codes come in blocks: a block is the next
// `code width` bytes of the stream (fewer at its end), and codes are taken
// from it while a whole code's bits remain in it. A new block starts when the
// block is used up, when the width grows (once the next free code would
// exceed the largest code of the width) and after a clear, which also sets
// the width back to 9.
//
// Run filter: 0x90 n (n > 0) repeats the byte before it n - 1 more times;
// 0x90 0 stands for the byte 0x90 itself.
class PackedItem {
 public:
  struct tResult {
    // True only when the stream was read to its end and gave exactly the
    // size asked for.
    bool bComplete;
    // Bytes produced before the decoding ended or stopped; one more than the
    // output holds when the stream went on past it.
    uint32_t iProduced;
  };

  // Unpacks in[0..inSize) into out[0..outSize). Never reads or writes outside
  // the two spans; every code is checked against the table before it is used.
  static tResult Unpack(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize);

  static constexpr unsigned kFirstWidth = 9;
  static constexpr unsigned kLargestWidth = 12;
  static constexpr unsigned kClearCode = 256;
  static constexpr unsigned kFirstFreeCode = 257;
  static constexpr unsigned kTableSize = 1u << kLargestWidth;
  static constexpr uint8_t kRunMark = 0x90;
};

#endif
