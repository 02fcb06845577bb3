#ifndef VORNAK_TESTS_EOB_EOBMEDIATOOLS_H
#define VORNAK_TESTS_EOB_EOBMEDIATOOLS_H

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "eob/EOB_DATA.h"
#include "support/ByteTools.h"
#include "support/TempDir.h"

namespace vtest {

// The file bytes as an EOB_DATA read from a file would hold them.
inline std::unique_ptr<EOB_DATA> RawFile(const Bytes& bytes) {
  DATA raw(bytes.data(), static_cast<unsigned>(bytes.size()));
  return std::make_unique<EOB_DATA>(&raw);
}

// A format object of class T made, as the extractor makes it, from an
// EOB_DATA of the file's bytes.
template <class T>
std::unique_ptr<T> FormatFile(const Bytes& bytes) {
  auto raw = RawFile(bytes);
  return std::make_unique<T>(raw.get());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

using Rgb = std::array<int, 3>;

// A BMP file read back; not valid when the file is missing.
inline std::unique_ptr<GImage> ReadBmp(const std::string& path) {
  return std::make_unique<GImage>(path.c_str(), IMGFORMAT_BMP);
}

inline Rgb PixelOf(const GImage& image, int x, int y) {
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

}  // namespace vtest

#endif
