#ifndef VORNAK_TESTS_GDAT_IMAGETESTTOOLS_H
#define VORNAK_TESTS_GDAT_IMAGETESTTOOLS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdat/DATA.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace vtest {

using ByteList = std::vector<uint8_t>;

// A picture item of class T built, as the pack reader builds it, from a raw
// item holding the given bytes.
template <class T>
std::unique_ptr<T> MakeImageItem(const ByteList& bytes) {
  DATA raw(bytes.data(), static_cast<unsigned int>(bytes.size()));
  return std::make_unique<T>(&raw);
}

// A new picture item of class T (an IMGX) holding the given pixels.
template <class T>
class NewPicture : public T {
 public:
  NewPicture(int w, int h, const ByteList& p) {
    this->AllocatePixels(w, h);
    std::copy(p.begin(), p.end(), this->pixels);
  }
};

template <class T>
std::unique_ptr<T> PictureOf(int w, int h, const ByteList& pixels) {
  return std::make_unique<NewPicture<T>>(w, h, pixels);
}

// The item's stored bytes, as a byte list.
inline ByteList ItemBytes(const DATA& item) {
  const std::string held = HeldBytes(item);
  return ByteList(held.begin(), held.end());
}

inline ByteList FileBytes(const std::string& path) {
  std::string s = ReadWholeFile(path);
  return ByteList(s.begin(), s.end());
}

// Bytes of a BMP file from the pixel data on (offset 54).
inline ByteList BmpPixelBytes(const std::string& path) {
  ByteList all = FileBytes(path);
  return all.size() > 54 ? ByteList(all.begin() + 54, all.end()) : ByteList();
}

// What a call printed on standard error, without colour codes.
template <class F>
std::string StderrOf(F&& f) {
  testing::internal::CaptureStderr();
  f();
  return StripAnsi(testing::internal::GetCapturedStderr());
}

}  // namespace vtest

#endif
