#ifndef VORNAK_GDAT_IMG3_H
#define VORNAK_GDAT_IMG3_H

#include "gdat/IMGX.h"
#include "gdat/LocalColorStream.h"

class GImage;

// 16-colour picture item of the second game's containers.
//
// Coded item: width and height (16-bit, big-endian or little-endian), six
// local colours as nibbles (high nibble first), the operation stream of
// LocalColorStream.h, and optionally a 16-byte colour map that turns the 16
// picture colours into indices of cDM2Palette. A picture whose stream runs
// past its end on a copy is decoded once more with five local colours (the
// stream then begins in the low half of byte 6) and marked as an
// intermediate image, to be completed from another picture.
class IMG3 : public IMGX {
 public:
  static constexpr int kColorMapSize = 16;

  IMG3() = default;
  explicit IMG3(DATA* source) : IMGX(source) {}

  bool Decode() override;
  bool Encode() override;
  bool Extract(const ZOutputPath& prefix) override;
  bool Convert(GImage* picture) override;

  const uint8_t* GetLocalColors() const { return localColors; }
  uint8_t* GetColorMap() { return colorMap; }
  const uint8_t* GetColorMap() const { return colorMap; }
  // 1 when the pixels hold cDM2Palette indices through the colour map (a
  // decoded picture that carried one, or a converted picture); 0 when they
  // are picture colours 0 to 15.
  uint32_t GetColorMapFlag() const { return colorMapFlag; }
  void SetColorMapFlag(uint32_t flag) { colorMapFlag = flag; }

 private:
  // One decoding attempt with six or five local colours.
  eLocalColorStreamResult DecodeAttempt(int localColorCount);

  uint8_t localColors[kLocalColorCount] = {};
  uint8_t colorMap[kColorMapSize] = {};
  uint32_t colorMapFlag = 0;
};

// Histogram record of IMG3::Convert: a palette index and how many pixels
// have it.
struct tColorIndexCount {
  int index;
  int count;
};

// 1 when a has the smaller count, -1 when it has the larger, 0 when equal:
// sorting with it puts the largest count first.
int IMG3_CompareColorIndex(const void* a, const void* b);

#endif
