#ifndef VORNAK_CORE_GIMAGE_H
#define VORNAK_CORE_GIMAGE_H

#include <cstddef>
#include <cstdint>

class ZFile;

// A colour as three bytes, red, green, blue.
struct COLOR3C {
  unsigned char r;
  unsigned char g;
  unsigned char b;
};

// A rectangle given by two corners; which corner is which depends on the
// operation (most take x1 <= x < x2, y1 <= y < y2).
struct tRectangleDef {
  int x1;
  int y1;
  int x2;
  int y2;
};

// File format selector of GImage::Load and GImage::Save.
typedef int eImgFormat;
constexpr eImgFormat IMGFORMAT_RAW = 0;
constexpr eImgFormat IMGFORMAT_BMP = 1;
constexpr eImgFormat IMGFORMAT_GIF = 2;
constexpr eImgFormat IMGFORMAT_TGA = 3;
constexpr eImgFormat IMGFORMAT_TIFF = 4;
constexpr eImgFormat IMGFORMAT_PNG = 5;

// Packs a colour as 0xAARRGGBB, each component held at 255.
uint32_t MakeColor4(unsigned int r, unsigned int g, unsigned int b, unsigned int a);
// Three bytes, each component held at 255.
COLOR3C MakeColor3C(unsigned int r, unsigned int g, unsigned int b);

// An RGB picture of three bytes a pixel (red, green, blue), rows top-down
// without padding. Packed colours use bits 16-23 as red, 8-15 as green and 0-7
// as blue; the alpha byte is ignored.
class GImage {
 public:
  // The largest pixel buffer an image may have (a 16384 x 16384 picture fits).
  static constexpr uint64_t kMaxImageBytes = 1ull << 30;

  GImage();
  // A copy of src (an empty image when src is missing or not valid).
  explicit GImage(const GImage* src);
  // The rectangle of src between the corners (in any order); what lies outside
  // src stays black. Not valid when src has no pixels.
  GImage(const GImage* src, tRectangleDef rect);
  // Reads the file and decodes it in the given format; an image that is not
  // valid, after one line naming the file, when it can't be read or decoded.
  // A BMP file is checked from its headers first (GFormatBMP::ReadFile).
  GImage(const char* path, eImgFormat format);
  virtual ~GImage();

  GImage(const GImage&) = delete;
  GImage& operator=(const GImage&) = delete;

  bool Flush();
  // Decodes the file from its cursor: BMP (format 1) or the PNG size probe
  // (format 5); false for every other format.
  bool Load(ZFile* file, eImgFormat format);
  // Encodes the image at the file's cursor and ends the write: BMP for format
  // 1, nothing (false) for GIF, TGA, TIFF and PNG, the raw dump (u32 width,
  // u32 height, then the pixels) for 0 and every other value.
  bool Save(ZFile* file, eImgFormat format) const;
  // Black pixels of the given size; false (and no pixels) for a size of 0 or
  // one whose buffer can't be had.
  bool SetDimensions(unsigned int width, unsigned int height);

  unsigned int GetWidth() const { return width_; }
  unsigned int GetHeight() const { return height_; }
  bool IsValid() const { return valid_; }
  unsigned char* GetPixels() { return pixels_; }
  const unsigned char* GetPixels() const { return pixels_; }

  bool SetPixel(unsigned int x, unsigned int y, unsigned long colour);
  int GetRed(int x, int y) const;
  int GetGreen(int x, int y) const;
  int GetBlue(int x, int y) const;

  bool Fill(COLOR3C colour);
  bool Fill(unsigned long colour);
  bool FillRect(unsigned long colour, int x1, int y1, int x2, int y2);
  // A horizontal (y1 = y2) or vertical (x1 = x2) line, both ends included.
  bool LineRect(unsigned long colour, int x1, int y1, int x2, int y2);
  bool InvertRedBlue();

  // Each channel c of the rectangle becomes c x k x (colour channel / 255).
  bool ColorFilter(int x1, int y1, int x2, int y2, unsigned long colour, float k);
  // Each channel c of the rectangle becomes c x k.
  bool Brightness(int x1, int y1, int x2, int y2, float k);
  // Each channel c of the rectangle gets colour channel x k added.
  bool ColorRectAdd(int x1, int y1, int x2, int y2, unsigned long colour, float k);

  // Copies src in with its top-left corner at (x, y), clipped to this image.
  bool PasteFast(const GImage* src, int x, int y);
  bool Paste(const GImage* src, int x, int y);
  // Pastes src through a mask of at least src's size: with alpha the mask
  // blends source over target, without it scales the source.
  bool PasteWithMask(const GImage* src, const GImage* mask, int x, int y, bool alpha);
  bool PasteWithMaskFlip(const GImage* src, const GImage* mask, bool flipVertical,
                         bool flipHorizontal, int x, int y, bool alpha);

  // Mirrors every row of the whole image (the rectangle is not used).
  bool FlipHorizontal(int x1, int y1, int x2, int y2);
  // Turns a square image 90 degrees clockwise; any negative argument means
  // the whole image.
  bool RotateRight(int x1, int y1, int x2, int y2);
  // Nearest-neighbour rescale by f; the flag (smoothing) is not supported.
  bool Rescale(float f, bool flag);

  // Not supported: return false and change nothing.
  bool FlipVertical(int x1, int y1, int x2, int y2);
  bool RotateLeft(int x1, int y1, int x2, int y2);
  bool CopyFrom(const GImage* src, tRectangleDef from, tRectangleDef to);

 private:
  struct Span {
    int x1, y1, x2, y2;  // x1 <= x < x2, y1 <= y < y2, inside the image
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
  };
  Span ClipRect(int x1, int y1, int x2, int y2) const;
  size_t Offset(unsigned int x, unsigned int y) const {
    return (static_cast<size_t>(y) * width_ + x) * 3;
  }
  bool HasPixels() const;
  // Channel i of pixel (x, y); 0 outside the image.
  int Channel(int x, int y, int i) const;
  bool MaskedPaste(const GImage* src, const GImage* mask, bool flipVertical, bool flipHorizontal,
                   int x, int y, bool alpha);
  template <typename ChannelFunction>
  bool ForEachChannel(int x1, int y1, int x2, int y2, ChannelFunction f);

  unsigned int width_ = 0;
  unsigned int height_ = 0;
  unsigned char* pixels_ = nullptr;
  bool valid_ = false;
};

#endif
