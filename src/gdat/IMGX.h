#ifndef VORNAK_GDAT_IMGX_H
#define VORNAK_GDAT_IMGX_H

#include <cstdint>
#include <string>

#include "gdat/DATA.h"
#include "gdat/DMPalettes.h"

class GImage;
class ZFile;

// Common base of the indexed-colour picture items (IMG1, IMG3, IMG9): the
// decoded picture as one colour index per pixel, a 16-entry working palette
// of 4-bit components, and the settings the extractor gives an item before
// it writes it out.
class IMGX : public DATA {
 public:
  IMGX();
  explicit IMGX(DATA* source);
  ~IMGX() override;

  bool Decode() override { return false; }
  bool Encode() override { return false; }
  bool Extract(const ZOutputPath&) override { return false; }
  // Builds the item from an RGB picture.
  virtual bool Convert(GImage* picture);

  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  // Width x height colour indices, row after row from the top; null when
  // the item holds no picture.
  uint8_t* GetPixels() const { return pixels; }
  bool IsValid() const;

  bool SetAlternateColor(tDMAlternateColor color);
  bool SetExtractionScale(uint32_t scale);
  bool SetIntermediateImage(bool intermediate);
  bool IsIntermediateImage() const { return intermediateImage; }
  bool ForceBackgroundColor(uint32_t red, uint32_t green, uint32_t blue);
  bool UpdateInternalPalette();

  // Read access to the settings and the working palette.
  tDMAlternateColor GetAlternateColor() const { return alternateColor; }
  uint32_t GetExtractionScale() const { return extractionScale; }
  bool IsBackgroundForced() const { return forceBackground; }
  const uint32_t* GetBackgroundColor() const { return backgroundColor; }
  const int* GetInternalPaletteEntry(int entry) const { return internalPalette[entry & 15]; }

  // Writes a picture as a BMP file; prints the reason and returns false when
  // it cannot.
  static bool WriteBitmap(GImage& picture, const ZOutputPath& path);
  // The same for a w x h picture of palette indices (rows top-down) and the
  // palette as blue, green, red bytes.
  static bool WriteIndexedBitmap(int w, int h, const uint8_t* indices, const uint8_t colours[256][3],
                                 const ZOutputPath& path);
  // True when a w x h picture has pixels to write; otherwise prints why
  // nothing is written and returns false.
  static bool HasPixelsToExtract(int64_t w, int64_t h, const uint8_t* pixels, const ZOutputPath& prefix);
  // "<prefix><suffix>".
  static ZOutputPath MakeName(const ZOutputPath& prefix, const char* suffix);

 protected:
  // Releases the pixels and allocates w x h zero bytes (false, with a
  // message, when that cannot be done).
  bool AllocatePixels(int w, int h);
  void ReleasePixels();
  // True when the picture fits an encoder's header and has its pixels;
  // otherwise prints why (with the class name) and returns false.
  bool CanEncode(const char* className, int largestWidth, int largestHeight) const;
  // Sets the type code and the decoded flag after a successful Decode.
  void MarkDecoded(uint32_t typeCode);
  // Closes what an encoder built in the file buffer and makes it the item's
  // bytes: length and stored size become its length, the unpacked size the
  // pixel count, and the type code the encoder's.
  bool StoreEncoded(ZFile& built, uint32_t typeCode);
  const uint8_t* GetBuffer() const { return GetBytes(); }
  uint32_t GetBufferSize() const { return ReadableSize(); }
  // Packed colour of a pixel value drawn through the working palette.
  unsigned long InternalColor(int value) const;
  // InternalColor of every byte value as blue, green, red bytes.
  void InternalColorTable(uint8_t colours[256][3]) const;

  int width = 0;
  int height = 0;
  uint8_t* pixels = nullptr;
  int internalPalette[kDMPaletteSize][4] = {};
  tDMAlternateColor alternateColor = 0;
  bool intermediateImage = false;
  uint32_t extractionScale = 1;
  bool forceBackground = false;
  uint32_t backgroundColor[3] = {255, 0, 255};

 private:
  IMGX(const IMGX&) = delete;
  IMGX& operator=(const IMGX&) = delete;
};

#endif
