#ifndef VORNAK_GDAT_LOCALCOLORSTREAM_H
#define VORNAK_GDAT_LOCALCOLORSTREAM_H

#include <cstdint>

class ZDataReader;

// Reads the width and height that open a 16-colour picture item: two
// big-endian 16-bit values; when either is over its limit, both are
// byte-swapped (little-endian items) and tested again. False when the sizes
// are out of range in both byte orders.
bool ReadPictureSize(ZDataReader& reader, int largestWidth, int largestHeight, int* width,
                     int* height);

// The nibbles of an operation stream. A nibble past the end of the data ends
// the stream: Next then gives 0 and Ended turns true, so that no value read
// past the end (255) reaches a pixel or a table index.
class NibbleStream {
 public:
  // The reader stands on a byte boundary.
  explicit NibbleStream(ZDataReader& reader) : reader_(reader) {}

  int Next();
  bool Ended() const { return ended_; }
  // Whole bytes not yet touched: a byte whose high half has been read counts
  // as used.
  uint32_t WholeBytesLeft() const;

 private:
  ZDataReader& reader_;
  uint32_t nibbles_ = 0;
  bool ended_ = false;
};

// Operation stream of the 16-colour pictures with local colours (IMG3, IMG7).
// An operation is a nibble c: bit 3 set means a count follows (else the count
// is 1); the low three bits k name local colour 0 to 5, 6 copies pixels from
// the row above, 7 takes its colour from the next nibble. Nibble order: c,
// the colour nibble when k = 7, then the count: a nibble a, 0 to 14 giving
// a + 2; 15 followed by two nibbles v, 0 to 254 giving v + 17; 255 followed
// by four nibbles giving a 16-bit count as it is.
constexpr int kLocalColorCount = 6;

enum eLocalColorStreamResult {
  kStreamComplete,      // the picture is full or the stream ended
  kStreamCopyOverrun,   // a copy ran past the picture ("(COPY)Too far")
  kStreamFailed,        // any other error, already reported
};

// Decodes operations into pixels [0, m) of a picture of the given width,
// starting at pixel 0. The messages of the errors go through ZConsole::Error.
eLocalColorStreamResult DecodeLocalColorStream(NibbleStream& stream, uint8_t* pixels, uint32_t width,
                                               uint32_t m, const uint8_t local[kLocalColorCount]);

#endif
