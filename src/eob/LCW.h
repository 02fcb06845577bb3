#ifndef VORNAK_EOB_LCW_H
#define VORNAK_EOB_LCW_H

#include <cstddef>
#include <cstdint>

// The Westwood LCW stream ("format 80") of the Eye of the Beholder and Lands
// of Lore files, over plain byte spans. Every code is checked against both
// spans before it moves a byte; inside a checked code the bytes move without
// further tests.
//
// Codes (16-bit operands little-endian):
//   10nnnnnn            copy the next n stream bytes (n = 0: nothing)
//   0cccpppp b          copy ccc + 3 bytes from distance pppp * 256 + b back
//   11nnnnnn o16        copy nnnnnn + 3 bytes from output offset o16 (0xC0-0xFD)
//   FE c16 v            write v c16 times
//   FF c16 o16          copy c16 bytes from output offset o16
// Copies run byte by byte from low to high addresses, so a source that
// overlaps the bytes being written repeats them. 0x80 is an empty literal,
// not an end mark: a stream ends where its bytes end. A code whose operands
// or literal bytes run past the end of the stream is a cut stream: nothing of
// it is written beyond the bytes there, and the decoding ends.
class LCW {
 public:
  // How a stream ends when it meets the end of the output.
  enum eFlavour {
    // The packed-file body: codes run while stream bytes remain; a fill stops
    // before the output's last byte and ends the decoding there.
    kFlavourPackedFile = 0,
    // A bare stream: the loop also stops once the output is full; a fill
    // runs up to the output's end like every other code.
    kFlavourBare = 1,
  };

  enum eStatus {
    kDone = 0,          // the stream was used up, or the output filled
    kClipped = 1,       // a code reached the output's end: cut there, decoding ended
    kBadReference = 2,  // a copy from before the output or from bytes not yet written
    kCutStream = 3,     // the stream ended inside a code (a cut file)
  };

  struct tResult {
    eStatus status;
    size_t written;   // output bytes produced (the highest output position reached)
    size_t consumed;  // stream bytes read
  };

  // Unpacks in[0..inSize) into out[0..outMax). Never reads or writes outside
  // the two spans. out is left as written so far on every status.
  static tResult Unpack(const uint8_t* in, size_t inSize, uint8_t* out, size_t outMax, eFlavour flavour);

  // The packed-file header in front of an LCW stream (little-endian words).
  static constexpr size_t kHeaderSize = 10;
  static constexpr unsigned kMaxCompression = 4;  // compression values 0-4 are LCW
  static constexpr unsigned kPackCompression = 4;
  // A stream byte can give at most this many output bytes (a 4-byte fill
  // writes at most 65535), so a header asking for more is not a stream.
  static constexpr uint64_t kMaxExpansion = 16384;
  static constexpr unsigned kMaxLiteralRun = 63;

  // The largest output PackLiterals can write for n bytes.
  static uint64_t PackedSizeBound(uint64_t n);

  // Writes a packed file (header, no palette, literal runs of at most 63
  // bytes, no end code) for n bytes of in into out[0..outCap). Returns the
  // number of bytes written, or 0 (nothing written) when n is 0, when out is
  // too small, or when the packed size does not fit the header's 16-bit size
  // word (n of 64504 or more).
  static size_t PackLiterals(const uint8_t* in, size_t n, uint8_t* out, size_t outCap);
};

#endif
