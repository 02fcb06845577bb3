#ifndef VORNAK_GDAT_IMG7_H
#define VORNAK_GDAT_IMG7_H

#include <cstdint>

#include "gdat/DATA.h"

// Five-colour picture item: the 4-bit operations of IMG3 with five local
// colours, no colour map and no second attempt, drawn with cIMG7Palette.
//
// Coded item: width and height (16-bit, big-endian, or little-endian through
// the byte swap), five local colours as nibbles, then the operation stream
// from the low half of byte 6.
class IMG7 : public DATA {
 public:
  IMG7() = default;
  explicit IMG7(DATA* source) : DATA(source) {}
  ~IMG7() override;

  bool Decode() override;
  bool Encode() override { return false; }
  bool Extract(const ZOutputPath& prefix) override;

  uint32_t GetWidth() const { return width; }
  uint32_t GetHeight() const { return height; }
  const uint8_t* GetPixels() const { return pixels; }

 private:
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t* pixels = nullptr;
};

#endif
