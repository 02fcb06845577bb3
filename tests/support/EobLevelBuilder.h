#ifndef VORNAK_TESTS_SUPPORT_EOBLEVELBUILDER_H
#define VORNAK_TESTS_SUPPORT_EOBLEVELBUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

// Builds a MAZ file: width, height and faces per tile as little-endian words,
// then the faces row by row (tile (x, y) at (y * width + x) * faces). Every
// face starts as 0x01, a plain wall.
class MazeBuilder {
 public:
  using Bytes = std::vector<uint8_t>;
  MazeBuilder(uint16_t width = 32, uint16_t height = 32, uint16_t faces = 4, uint8_t fill = 0x01);
  MazeBuilder& Faces(int x, int y, uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3);
  Bytes Build() const;

 private:
  uint16_t width_, height_, faces_;
  Bytes layout_;
};

// Builds a Lands of Lore level file: the header (big-endian numbers) with a
// string block size (by default the block's length), one offset word for each
// string after the first, and the zero-terminated strings.
class LoreLevelBuilder {
 public:
  using Bytes = std::vector<uint8_t>;
  LoreLevelBuilder& Strings(const std::vector<std::string>& strings);
  // The block size word as given, instead of the one computed.
  LoreLevelBuilder& BlockSize(uint32_t size);
  Bytes Build() const;

 private:
  std::vector<std::string> strings_;
  bool fixedSize_ = false;
  uint32_t blockSize_ = 0;
};

}  // namespace vtest

#endif
