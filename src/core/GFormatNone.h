#ifndef VORNAK_CORE_GFORMATNONE_H
#define VORNAK_CORE_GFORMATNONE_H

class GImage;
class ZFile;

// Prints that the named format can't be read or written; returns false.
bool GFormatRefuse(const char* format, const char* what);

// A picture format the system knows by name but neither reads nor writes.
template <typename Format>
class GFormatNone {
 public:
  static float TryLoad(ZFile*) { return 0.0f; }
  static bool Load(ZFile*, GImage*) { return GFormatRefuse(Format::kName, "read"); }
  static bool Save(ZFile*, const GImage*) { return GFormatRefuse(Format::kName, "written"); }
};

struct GFormatNameGIF {
  static constexpr const char* kName = "GIF";
};
struct GFormatNameTGA {
  static constexpr const char* kName = "TGA";
};
struct GFormatNameTIFF {
  static constexpr const char* kName = "TIFF";
};

using GFormatGIF = GFormatNone<GFormatNameGIF>;
using GFormatTGA = GFormatNone<GFormatNameTGA>;
using GFormatTIFF = GFormatNone<GFormatNameTIFF>;

#endif
