#ifndef VORNAK_GDAT_IMG1_H
#define VORNAK_GDAT_IMG1_H

#include "gdat/IMGX.h"

class GImage;

// Picture item of the first game's containers: a 16-colour picture coded as
// a stream of 4-bit operations (runs, nibble lists, copies from the row
// above). Decoded pixels are colour indices 0 to 15 into the working
// palette, or 255 for the transparent runs of operation E. A picture whose
// operations run past its last pixel fails to decode: what was decoded stays
// in the pixels, but the item is not marked decoded, so nothing extracts it.
//
// Coded item (16-bit values big-endian): width, height (0 stands for 240),
// then the operation stream, high nibble of each byte first.
class IMG1 : public IMGX {
 public:
  IMG1() = default;
  explicit IMG1(DATA* source) : IMGX(source) {}

  bool Decode() override;
  bool Encode() override { return false; }
  bool Extract(const ZOutputPath& prefix) override;
  // Frees the pixels; Decode makes them again.
  bool ReleaseDecoded() override;

  // New RGB picture of the item (null when it holds no picture); the caller
  // deletes it.
  GImage* CreateImage();
};

#endif
