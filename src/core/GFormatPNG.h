#ifndef VORNAK_CORE_GFORMATPNG_H
#define VORNAK_CORE_GFORMATPNG_H

class GImage;
class ZFile;

// PNG pictures are only probed for their size: Load gives a black image of
// the size in the IHDR chunk and returns false, since no pixel data is
// decoded. Nothing is written.
class GFormatPNG {
 public:
  static float TryLoad(ZFile* file);
  static bool Load(ZFile* file, GImage* image);
  static bool Save(ZFile* file, const GImage* image);
};

#endif
