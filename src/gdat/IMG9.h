#ifndef VORNAK_GDAT_IMG9_H
#define VORNAK_GDAT_IMG9_H

#include "gdat/IMGX.h"

class GImage;

// 256-colour picture item of the second game's containers: one cDM2Palette
// index a pixel, packed with a byte-oriented sliding-window code.
//
// Coded item: four bytes of width and height with a marker byte ('|' with
// bit 0 free, holding bit 8 of the height or width), two unread bytes, the
// mode (2 or 3: how a back-reference splits length and distance), one unread
// byte, then the code stream: a flag byte and eight codes from bit 0 up, a
// set bit a literal byte, a clear bit a two-byte back-reference.
class IMG9 : public IMGX {
 public:
  // The largest edge an item's header holds: bit 8 sits in the marker byte.
  static constexpr int kLargestEncodedEdge = 511;

  IMG9() = default;
  explicit IMG9(DATA* source) : IMGX(source) {}

  bool Decode() override;
  bool Encode() override;
  bool Extract(const ZOutputPath& prefix) override;
  bool Convert(GImage* picture) override;
  bool ReleaseDecoded() override;

  // Run-wide flags: the palette picture has still to be written; the
  // colour cache has still to be cleared by a first conversion.
  static bool bOnce;
  static bool bFirstConversion;
};

#endif
