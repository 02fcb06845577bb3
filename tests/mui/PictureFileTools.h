#ifndef VORNAK_TESTS_MUI_PICTUREFILETOOLS_H
#define VORNAK_TESTS_MUI_PICTUREFILETOOLS_H

// Picture files of the editor's data directories, written by the tests under
// the current directory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/MediaFiles.h"
#include "support/TempDir.h"

namespace vtest {

// A 24-bit BMP whose pixel (x, y), counted from the top, is colour(x, y).
inline std::string PatternBmp(int width, int height,
                              const std::function<uint32_t(int x, int y)>& colour) {
  BmpSpec spec;
  spec.width = width;
  spec.height = -height;  // rows top-down
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < height; y++) {
    std::vector<uint32_t> row;
    for (int x = 0; x < width; x++) row.push_back(colour(x, y));
    rows.push_back(row);
  }
  return MakeBmp(spec, BmpRows(24, rows));
}

// A chip picture of 2c x c: the chip in one colour, its mask white.
inline std::string ChipBmp(int width, int height, uint32_t chip) {
  return PatternBmp(width, height, [&](int x, int) { return x < width / 2 ? chip : 0xFFFFFFu; });
}

// Writes a file under the current directory, its name given with '\'.
inline void PutFile(const std::string& backslashPath, const std::string& bytes) {
  std::string path = backslashPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  WriteWholeFile(path, bytes);
}

}  // namespace vtest

#endif
