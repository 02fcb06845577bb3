#ifndef VORNAK_CORE_GFORMATBMP_H
#define VORNAK_CORE_GFORMATBMP_H

class GImage;
class ZFile;

// Windows BMP pictures. Reads uncompressed files of 4, 8 and 24 bits a pixel
// (rows bottom-up or top-down, any info header of 40 bytes or more, palettes
// of any size up to the depth's); writes 24-bit files with a 40-byte info
// header, rows bottom-up.
class GFormatBMP {
 public:
  static float TryLoad(ZFile* file);
  // Decodes the BMP that starts at the file's cursor. A file that is not a BMP
  // of those kinds, or whose pixel rows do not all lie inside it, gives false
  // and an image that is not valid.
  static bool Load(ZFile* file, GImage* image);
  // Appends the image as a 24-bit BMP at the file's cursor; the image is not
  // changed.
  static bool Save(ZFile* file, const GImage* image);
};

#endif
