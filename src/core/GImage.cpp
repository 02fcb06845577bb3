/*
 * Holds a picture as one buffer of red, green, blue bytes, three to a pixel with no row padding,
 * and edits it in place. Loading and saving are handed to the format classes; a loader sizes the
 * image through SetDimensions, which drops the old buffer first. Pixels, width, height and the
 * valid flag change together, and the drawing and filter code tests them through HasPixels before
 * touching memory. Rectangles are clipped to the image, so one lying partly or wholly outside is
 * no error. The paste variants all end in MaskedPaste.
 */
#include "core/GImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/GFormatBMP.h"
#include "core/GFormatNone.h"
#include "core/GFormatPNG.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"

namespace {


// Keeps an oversized channel from spilling into its neighbour when colours are packed: 300 becomes
// 255 instead of setting a bit of the next byte.
unsigned int Hold255(unsigned int v) { return v > 255 ? 255 : v; }

// The channel bytes of a packed colour, in pixel order.
void Unpack(unsigned long colour, unsigned char out[3]) {
  // Bits above the low 24 are dropped, so the alpha that MakeColor4 packs has no effect on
  // drawing: 0xFF010203 gives 1, 2, 3.
  out[0] = static_cast<unsigned char>((colour >> 16) & 0xFF);
  out[1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
  out[2] = static_cast<unsigned char>(colour & 0xFF);
}

// A computed channel value as a byte: truncated, held between 0 and 255.
unsigned char ToByte(double v) {
  // Both limits are tested before the cast, because converting a double outside the byte's range
  // is undefined. In between, the fraction is cut off: 254.9 gives 254.
  if (!(v > 0.0)) return 0;  // also NaN
  if (v >= 255.0) return 255;
  return static_cast<unsigned char>(v);
}

// True for an image that exists and holds pixels.
bool Usable(const GImage* image) {
  // The order matters: the pointer is checked before a method is called through it, and the
  // image's own state before its pixel pointer is looked at. Used for images handed in by a
  // caller; HasPixels is the shorter test for this image.
  return image != nullptr && ZMem::IsValid(image) && image->IsValid() &&
         ZMem::IsValid(image->GetPixels()) && image->GetWidth() > 0 && image->GetHeight() > 0;
}

unsigned char* AllocatePixels(uint64_t width, uint64_t height) {
  uint64_t bytes = width * height * 3;  // both below 2^32: no overflow
  // A side of zero is refused like an oversized picture, so an image that SetDimensions made valid
  // has at least one pixel.
  if (width == 0 || height == 0 || bytes > GImage::kMaxImageBytes) {
    ZConsole::Error("GImage: refusing a %llu x %llu image\n",
                    static_cast<unsigned long long>(width),
                    static_cast<unsigned long long>(height));
    return nullptr;
  }
  auto* pixels = static_cast<unsigned char*>(ZMem::CallocSimple(static_cast<uint64_t>(bytes), false));
  if (pixels == nullptr) {
    ZConsole::Error("GImage: can't allocate %llu bytes\n", static_cast<unsigned long long>(bytes));
  }
  return pixels;
}

}  // namespace

// Packs as alpha, red, green, blue from the top byte down: r 1, g 2, b 3, a 255 give 0xFF010203.
uint32_t MakeColor4(unsigned int r, unsigned int g, unsigned int b, unsigned int a) {
  return (Hold255(a) << 24) | (Hold255(r) << 16) | (Hold255(g) << 8) | Hold255(b);
}

COLOR3C MakeColor3C(unsigned int r, unsigned int g, unsigned int b) {
  return COLOR3C{static_cast<unsigned char>(Hold255(r)), static_cast<unsigned char>(Hold255(g)),
                 static_cast<unsigned char>(Hold255(b))};
}

GImage::GImage() = default;

// An unusable source, or a failed allocation, leaves the new image without pixels; the caller has
// to test for that, since a constructor returns nothing.
GImage::GImage(const GImage* src) {
  if (!Usable(src)) return;
  if (!SetDimensions(src->width_, src->height_)) return;
  std::memcpy(pixels_, src->pixels_, Offset(0, height_));
}

// The new image has the full size of the rectangle, even where that reaches outside the source.
// The corners may come in any order, and x2 and y2 are exclusive after sorting, so a rectangle
// without width or height is refused by SetDimensions.
GImage::GImage(const GImage* src, tRectangleDef rect) {
  if (!Usable(src)) return;
  long long left = std::min(rect.x1, rect.x2), right = std::max(rect.x1, rect.x2);
  long long top = std::min(rect.y1, rect.y2), bottom = std::max(rect.y1, rect.y2);
  if (!SetDimensions(static_cast<unsigned int>(right - left),
                     static_cast<unsigned int>(bottom - top))) {
    return;
  }
  // Only the part of the rectangle that lies inside the source is copied.
  long long from = std::max(left, 0LL), to = std::min(right, static_cast<long long>(src->width_));
  if (from >= to) return;
  for (unsigned int r = 0; r < height_; r++) {
    long long sy = top + r;
    if (sy < 0 || sy >= src->height_) continue;
    std::memcpy(pixels_ + Offset(static_cast<unsigned int>(from - left), r),
                src->pixels_ + src->Offset(static_cast<unsigned int>(from),
                                           static_cast<unsigned int>(sy)),
                static_cast<size_t>(to - from) * 3);
  }
}

// BMP files go through their own reader, which checks the headers before the rest is read. The
// result of Load is not passed on, so success has to be judged from the image's state afterwards.
GImage::GImage(const char* path, eImgFormat format) {
  ZFile file;
  const bool read = format == IMGFORMAT_BMP ? GFormatBMP::ReadFile(&file, path) : file.ReadFile(path, true);
  if (read) Load(&file, format);
}

GImage::~GImage() { Flush(); }

bool GImage::Flush() {
  ZMem::FreeSimple(pixels_);
  pixels_ = nullptr;
  width_ = 0;
  height_ = 0;
  valid_ = false;
  return true;
}

// The old pixels are freed before the new size is checked, so a refused size leaves the image
// empty rather than unchanged. Pointers into the old buffer are dead after this call.
bool GImage::SetDimensions(unsigned int width, unsigned int height) {
  Flush();
  pixels_ = AllocatePixels(width, height);
  if (pixels_ == nullptr) return false;
  width_ = width;
  height_ = height;
  valid_ = true;
  return true;
}

bool GImage::Load(ZFile* file, eImgFormat format) {
  // Flushed before the file is checked: a failed load also loses the picture held before.
  Flush();
  if (file == nullptr || file->GetData() == nullptr || file->GetLength() == 0) {
    ZConsole::Error("GImage: no file data to read a picture from\n");
    return false;
  }
  switch (format) {
    case IMGFORMAT_BMP:
      return GFormatBMP::Load(file, this);
    case IMGFORMAT_PNG:
      // This returns false even when the header was read and the image now has its size, so false
      // does not mean the image is empty.
      return GFormatPNG::Load(file, this);
    default:
      ZConsole::Error("GImage: pictures of format %d can't be read\n", format);
      return false;
  }
}

bool GImage::Save(ZFile* file, eImgFormat format) const {
  if (file == nullptr || !HasPixels()) {
    ZConsole::Error("GImage: %s\n", file == nullptr ? "no file to save into" : "no picture to save");
    return false;
  }
  bool ok = false;
  switch (format) {
    case IMGFORMAT_BMP:
      ok = GFormatBMP::Save(file, this);
      break;
    case IMGFORMAT_GIF:
      ok = GFormatGIF::Save(file, this);
      break;
    case IMGFORMAT_TGA:
      ok = GFormatTGA::Save(file, this);
      break;
    case IMGFORMAT_TIFF:
      ok = GFormatTIFF::Save(file, this);
      break;
    case IMGFORMAT_PNG:
      ok = GFormatPNG::Save(file, this);
      break;
    // A format without a case of its own ends here and is written raw, not refused.
    default: {
      // Raw dump: u32 width, u32 height (little-endian like this host), then
      // the pixels as they are held.
      uint32_t size[2] = {width_, height_};
      // The byte count fits 32 bits because AllocatePixels limits the buffer. Offset(0, height_)
      // is the start of the row after the last, which equals the length of the whole buffer.
      ok = file->WriteFrom(size, sizeof(size)) &&
           file->WriteFrom(pixels_, static_cast<uint32_t>(Offset(0, height_)));
      if (!ok) ZConsole::Error("GImage: can't write the raw picture\n");
      break;
    }
  }
  // Reached after a failed write as well, so the write is ended whatever the format class
  // returned.
  file->EndWrite();
  return ok;
}

bool GImage::HasPixels() const { return valid_ && pixels_ != nullptr; }

// The result includes x1, y1 and excludes x2, y2. A rectangle outside the image or with swapped
// corners comes out with a start at or past its end, so loops over it do nothing. The minimum is
// taken as long long because comparing a negative int with the unsigned width would turn it into a
// huge number.
GImage::Span GImage::ClipRect(int x1, int y1, int x2, int y2) const {
  Span s;
  s.x1 = std::max(x1, 0);
  s.y1 = std::max(y1, 0);
  s.x2 = static_cast<int>(std::min<long long>(x2, width_));
  s.y2 = static_cast<int>(std::min<long long>(y2, height_));
  return s;
}

bool GImage::SetPixel(unsigned int x, unsigned int y, unsigned long colour) {
  // A negative coordinate converted to unsigned becomes huge and is refused by the same
  // comparison.
  if (!HasPixels() || x >= width_ || y >= height_) return false;
  Unpack(colour, pixels_ + Offset(x, y));
  return true;
}

// i picks the byte within the pixel: 0 red, 1 green, 2 blue. Outside the image the answer is 0,
// which a caller can't tell from a black channel.
int GImage::Channel(int x, int y, int i) const {
  if (!HasPixels() || x < 0 || y < 0 || static_cast<unsigned>(x) >= width_ ||
      static_cast<unsigned>(y) >= height_) {
    return 0;
  }
  return pixels_[Offset(x, y) + i];
}

int GImage::GetRed(int x, int y) const { return Channel(x, y, 0); }

int GImage::GetGreen(int x, int y) const { return Channel(x, y, 1); }

int GImage::GetBlue(int x, int y) const { return Channel(x, y, 2); }

bool GImage::Fill(COLOR3C colour) {
  return Fill((static_cast<unsigned long>(colour.r) << 16) |
              (static_cast<unsigned long>(colour.g) << 8) | colour.b);
}

// The pixel buffer is at most 1 GiB, so both sides fit an int.
bool GImage::Fill(unsigned long colour) {
  return FillRect(colour, 0, 0, static_cast<int>(width_), static_cast<int>(height_));
}

// False means there are no pixels to draw on; a rectangle clipped away entirely still counts as
// success.
bool GImage::FillRect(unsigned long colour, int x1, int y1, int x2, int y2) {
  if (!HasPixels()) return false;
  Span s = ClipRect(x1, y1, x2, y2);
  if (s.Empty()) return true;
  unsigned char rgb[3];
  Unpack(colour, rgb);
  for (int y = s.y1; y < s.y2; y++) {
    unsigned char* p = pixels_ + Offset(s.x1, y);
    for (int x = s.x1; x < s.x2; x++, p += 3) std::memcpy(p, rgb, 3);
  }
  return true;
}

// Draws horizontal and vertical lines; for a slanted one nothing is drawn and the result is still
// true. Unlike FillRect, both ends are included, and they may come in either order: x from 7 to 2
// on an image 5 wide sets columns 2, 3 and 4. A line whose two ends are equal takes the vertical
// branch and sets one pixel.
bool GImage::LineRect(unsigned long colour, int x1, int y1, int x2, int y2) {
  if (!HasPixels()) return false;
  long long w = width_, h = height_;
  if (y1 == y2 && x1 != x2) {
    if (y1 < 0 || y1 >= h) return true;
    long long from = std::max<long long>(std::min(x1, x2), 0);
    long long to = std::min<long long>(std::max(x1, x2), w - 1);
    for (long long x = from; x <= to; x++) {
      SetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y1), colour);
    }
  } else if (x1 == x2) {
    if (x1 < 0 || x1 >= w) return true;
    long long from = std::max<long long>(std::min(y1, y2), 0);
    long long to = std::min<long long>(std::max(y1, y2), h - 1);
    for (long long y = from; y <= to; y++) {
      SetPixel(static_cast<unsigned>(x1), static_cast<unsigned>(y), colour);
    }
  }
  return true;
}

bool GImage::InvertRedBlue() {
  if (!HasPixels()) return false;
  size_t bytes = Offset(0, height_);
  for (size_t i = 0; i < bytes; i += 3) std::swap(pixels_[i], pixels_[i + 2]);
  return true;
}

// Replaces each channel byte in the clipped rectangle with f(i, old value), where i is 0 for red,
// 1 for green and 2 for blue. The colour filters differ just in the function they pass.
template <typename ChannelFunction>
bool GImage::ForEachChannel(int x1, int y1, int x2, int y2, ChannelFunction f) {
  if (!HasPixels()) return false;
  Span s = ClipRect(x1, y1, x2, y2);
  for (int y = s.y1; y < s.y2; y++) {
    unsigned char* p = pixels_ + Offset(s.x1, y);
    for (int x = s.x1; x < s.x2; x++) {
      for (int i = 0; i < 3; i++, p++) *p = f(i, *p);
    }
  }
  return true;
}

bool GImage::ColorFilter(int x1, int y1, int x2, int y2, unsigned long colour, float k) {
  unsigned char rgb[3];
  Unpack(colour, rgb);
  return ForEachChannel(x1, y1, x2, y2, [&](int i, unsigned char c) {
    // Multiplies by k and by the colour's share of 255: channel 200 with k 1 and colour byte 128
    // gives 100.39, stored as 100. White with k 1 changes nothing.
    return ToByte(static_cast<double>(c) * k * rgb[i] / 255.0);
  });
}

bool GImage::Brightness(int x1, int y1, int x2, int y2, float k) {
  return ForEachChannel(x1, y1, x2, y2,
                        [&](int, unsigned char c) { return ToByte(static_cast<double>(c) * k); });
}

bool GImage::ColorRectAdd(int x1, int y1, int x2, int y2, unsigned long colour, float k) {
  unsigned char rgb[3];
  Unpack(colour, rgb);
  int amount[3];
  for (int i = 0; i < 3; i++) {
    double a = static_cast<double>(rgb[i]) * k;
    // Limited before the cast to int, which is undefined for values out of range. 255 either way
    // is enough, as it already drives a channel to its limit. A negative k darkens: colour byte
    // 100 with k -0.5 gives -50, and a channel of 30 then ends at 0.
    amount[i] = a >= 255.0 ? 255 : a <= -255.0 ? -255 : std::isnan(a) ? 0 : static_cast<int>(a);
  }
  return ForEachChannel(x1, y1, x2, y2,
                        [&](int i, unsigned char c) { return ToByte(c + amount[i]); });
}

bool GImage::PasteFast(const GImage* src, int x, int y) { return Paste(src, x, y); }

bool GImage::Paste(const GImage* src, int x, int y) {
  return MaskedPaste(src, nullptr, false, false, x, y, false);
}

bool GImage::PasteWithMask(const GImage* src, const GImage* mask, int x, int y, bool alpha) {
  return MaskedPaste(src, mask, false, false, x, y, alpha);
}

bool GImage::PasteWithMaskFlip(const GImage* src, const GImage* mask, bool flipVertical,
                               bool flipHorizontal, int x, int y, bool alpha) {
  return MaskedPaste(src, mask, flipVertical, flipHorizontal, x, y, alpha);
}

// Every paste: the source (read with its rows and/or columns reversed when
// asked) lands with its top-left corner at (x, y), clipped to this image on
// all four sides. Without a mask the source is copied; with one, each channel
// is blended (alpha) or scaled by the mask's matching channel.
bool GImage::MaskedPaste(const GImage* src, const GImage* mask, bool flipVertical,
                         bool flipHorizontal, int x, int y, bool alpha) {
  if (!HasPixels() || !Usable(src)) return false;
  // The mask is read at the same coordinates as the source, flips included, so a smaller one would
  // be read past its end. A larger one is allowed; its extra rows and columns go unused.
  if (mask != nullptr &&
      (!Usable(mask) || mask->width_ < src->width_ || mask->height_ < src->height_)) {
    ZConsole::Error("GImage: the mask must have pixels and at least the size of the source\n");
    return false;
  }
  // Pasting an image into itself reads from a copy, so that no row is read
  // after it was overwritten.
  if (src == this || mask == this) {
    // One copy serves both roles if source and mask are this image. The nested call sees neither
    // equal to this, so it goes one level deep; if the copy could not be allocated, it returns
    // false.
    GImage copy(this);
    return MaskedPaste(src == this ? &copy : src, mask == this ? &copy : mask, flipVertical,
                       flipHorizontal, x, y, alpha);
  }
  long long sw = src->width_, sh = src->height_;
  // c0 and c1 bound the source columns that land inside this image. With this image 10 wide and a
  // source 8 wide, x = -3 gives columns 3 to 7 and x = 6 gives columns 0 to 3. Widening before
  // negating keeps the lowest int from overflowing.
  long long c0 = std::max<long long>(0, -static_cast<long long>(x));
  long long c1 = std::min<long long>(sw, static_cast<long long>(width_) - x);
  if (c0 >= c1) return true;
  for (long long r = 0; r < sh; r++) {
    long long ty = y + r;
    if (ty < 0 || ty >= height_) continue;
    unsigned int sr = static_cast<unsigned int>(flipVertical ? sh - 1 - r : r);
    unsigned char* t = pixels_ + Offset(static_cast<unsigned>(x + c0), static_cast<unsigned>(ty));
    if (mask == nullptr && !flipHorizontal) {
      std::memcpy(t, src->pixels_ + src->Offset(static_cast<unsigned>(c0), sr),
                  static_cast<size_t>(c1 - c0) * 3);
      continue;
    }
    for (long long c = c0; c < c1; c++, t += 3) {
      // Clipping is done in target order and the column reversed afterwards, so a flipped source
      // shows the correct part when it is cut off at an edge.
      unsigned int sc = static_cast<unsigned int>(flipHorizontal ? sw - 1 - c : c);
      const unsigned char* s = src->pixels_ + src->Offset(sc, sr);
      if (mask == nullptr) {
        std::memcpy(t, s, 3);
        continue;
      }
      const unsigned char* m = mask->pixels_ + mask->Offset(sc, sr);
      for (int i = 0; i < 3; i++) {
        // With alpha the mask weighs source against target: target 100, source 200, mask 128 give
        // 150, and mask 0 keeps the target. Without it the target is not read: source 200 with
        // mask 128 gives 100, and mask 0 gives black.
        if (alpha) {
          double a = m[i] / 255.0;
          t[i] = ToByte(t[i] * (1.0 - a) + s[i] * a);
        } else {
          t[i] = static_cast<unsigned char>(s[i] * m[i] / 255);
        }
      }
    }
  }
  return true;
}

bool GImage::FlipHorizontal(int, int, int, int) {
  if (!HasPixels()) return false;
  for (unsigned int y = 0; y < height_; y++) {
    unsigned char* left = pixels_ + Offset(0, y);
    unsigned char* right = pixels_ + Offset(width_ - 1, y);
    // The two pointers meet in the middle: a row 5 wide swaps columns 0 with 4 and 1 with 3, and
    // column 2 stays.
    for (; left < right; left += 3, right -= 3) std::swap_ranges(left, left + 3, right);
  }
  return true;
}

bool GImage::RotateRight(int x1, int y1, int x2, int y2) {
  if (!HasPixels()) return false;
  // A quarter turn swaps width and height, and the buffer is rewritten here without changing its
  // dimensions, so both must be equal.
  if (width_ != height_) {
    ZConsole::Error("GImage: can't rotate a %u x %u image (not square)\n", width_, height_);
    return false;
  }
  long long n = width_;
  long long left = 0, top = 0, right = n, bottom = n;
  // If one or more of the coordinates is negative, the whole image is turned.
  if (x1 >= 0 && y1 >= 0 && x2 >= 0 && y2 >= 0) {
    left = x1;
    top = y1;
    right = std::min<long long>(x2, n);
    bottom = std::min<long long>(y2, n);
  }
  // Read from a copy, because a target pixel may be the source of a later one.
  std::vector<unsigned char> copy(pixels_, pixels_ + Offset(0, height_));
  // Source pixel (x, y) goes to row x - left, column right - 1 - y; for a
  // part of the image some of those places lie outside it and are skipped.
  for (long long y = top; y < bottom; y++) {
    // Turning a whole 4 x 4 image, source (0, 0) goes to column 3 of row 0 and source (3, 0) to
    // column 3 of row 3: the top row becomes the right column.
    long long col = right - 1 - y;
    if (col < 0 || col >= n) continue;
    for (long long x = left; x < right; x++) {
      long long row = x - left;
      if (row >= n) break;
      std::memcpy(pixels_ + Offset(static_cast<unsigned>(col), static_cast<unsigned>(row)),
                  copy.data() + Offset(static_cast<unsigned>(x), static_cast<unsigned>(y)), 3);
    }
  }
  return true;
}

// Picks the nearest earlier source pixel without blending, which is why smoothing is refused.
// Factors 1 and 0 both leave the image as it is and count as success. The comparison is written
// negated so that NaN is refused too.
bool GImage::Rescale(float f, bool flag) {
  if (f == 1.0f || f == 0.0f) return true;
  if (!(f > 0.0f) || flag) {
    ZConsole::Error("GImage: can't rescale by %g%s\n", static_cast<double>(f),
                    flag ? " with smoothing" : "");
    return false;
  }
  if (!HasPixels()) return false;
  double nw = std::floor(width_ * static_cast<double>(f));
  double nh = std::floor(height_ * static_cast<double>(f));
  // Zero sizes make AllocatePixels refuse, which also avoids casting a double too large for the
  // integer. A small factor can reach zero by itself: 5 pixels at 0.1 round down to 0.
  if (nw > 4294967295.0 || nh > 4294967295.0) nw = nh = 0;  // refused below
  unsigned char* scaled = AllocatePixels(static_cast<uint64_t>(nw), static_cast<uint64_t>(nh));
  if (scaled == nullptr) return false;
  uint64_t newWidth = static_cast<uint64_t>(nw), newHeight = static_cast<uint64_t>(nh);
  unsigned char* p = scaled;
  for (uint64_t y = 0; y < newHeight; y++) {
    // The integer division rounds down and stays below height_, as y is below newHeight. Going
    // from 4 rows to 2 reads rows 0 and 2; going from 2 to 4 reads 0, 0, 1, 1.
    unsigned int sy = static_cast<unsigned int>(height_ * y / newHeight);
    for (uint64_t x = 0; x < newWidth; x++, p += 3) {
      unsigned int sx = static_cast<unsigned int>(width_ * x / newWidth);
      std::memcpy(p, pixels_ + Offset(sx, sy), 3);
    }
  }
  // The old buffer and dimensions are kept until here, since the loop reads through them and a
  // failed allocation must leave the picture intact.
  ZMem::FreeSimple(pixels_);
  pixels_ = scaled;
  width_ = static_cast<unsigned int>(newWidth);
  height_ = static_cast<unsigned int>(newHeight);
  return true;
}

bool GImage::FlipVertical(int, int, int, int) { return false; }

bool GImage::RotateLeft(int, int, int, int) { return false; }

bool GImage::CopyFrom(const GImage*, tRectangleDef, tRectangleDef) { return false; }
