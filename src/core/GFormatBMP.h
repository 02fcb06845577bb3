#ifndef VORNAK_CORE_GFORMATBMP_H
#define VORNAK_CORE_GFORMATBMP_H

#include <cstdint>
#include <vector>

#include "core/ZFile.h"

class GImage;

// Windows BMP pictures. Reads uncompressed files of 4, 8 and 24 bits a pixel
// (rows bottom-up or top-down, any info header of 40 bytes or more, palettes
// of any size up to the depth's); writes 24-bit files with a 40-byte info
// header, rows bottom-up.
class GFormatBMP {
 public:
  static float TryLoad(ZFile* file);
  // For ZFile::ReadFile: a BMP file checked from its headers before the rest
  // is read. A file that is no BMP of those kinds, whose picture is larger
  // than an image holds, or that is larger than the bytes its headers give
  // the decoder to read (with 64 KiB of room after the rows) is refused with
  // one line naming it.
  static const ZFile::tHeadCheck kSizeCheck;
  static bool HeadFitsSize(ZFile* head, uint64_t size);
  // Reads the BMP file at path (a '\' in it read as '/') whole after that
  // check; false after one line naming the file when it can't be read, is
  // empty or is refused.
  static bool ReadFile(ZFile* file, const char* path);
  // Decodes the BMP that starts at the file's cursor. A file that is not a BMP
  // of those kinds, or whose pixel rows do not all lie inside it, gives false,
  // after a line naming the file it was read from, and an image that is not
  // valid.
  static bool Load(ZFile* file, GImage* image);
  // Appends the image as a 24-bit BMP at the file's cursor; the image is not
  // changed.
  static bool Save(ZFile* file, const GImage* image);
  // Appends, and ends the write of, the 24-bit BMP of a width x height
  // picture (rows top-down) whose pixels are indices into a table of 256
  // colours given as blue, green, red bytes: the bytes Save writes for the
  // image of those colours, built row by row without one.
  static bool SaveIndexed(ZFile* file, uint32_t width, uint32_t height, const uint8_t* indices,
                          const uint8_t colours[256][3]);
  // The same file as bytes in memory (replacing what bmp held); false when
  // there is no picture or it is too large for a BMP file.
  static bool EncodeIndexed(uint32_t width, uint32_t height, const uint8_t* indices, const uint8_t colours[256][3],
                            std::vector<uint8_t>* bmp);
};

#endif
