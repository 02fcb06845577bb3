#ifndef VORNAK_TESTS_SUPPORT_XWDIMAGE_H
#define VORNAK_TESTS_SUPPORT_XWDIMAGE_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vtest {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// How a test failure shows a colour.
inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A window dump as `xwd` writes it, read for its true-colour pixels (Z
// pixmaps of 16, 24 or 32 bits a pixel). Channels are given as the screen
// holds them, shifted up to 8 bits.
class XwdImage {
 public:
  // False, with the reason in *error, for a file that is cut short, not an
  // X window dump, or of a kind this reader doesn't take.
  bool Read(const std::string& bytes, std::string* error);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Black outside the picture.
  Rgb Pixel(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

}  // namespace vtest

#endif
