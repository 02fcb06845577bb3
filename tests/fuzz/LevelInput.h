#ifndef VORNAK_TESTS_FUZZ_LEVELINPUT_H
#define VORNAK_TESTS_FUZZ_LEVELINPUT_H

// One level directory in one fuzz input: a u16 (little-endian) whose low 15
// bits give the maze's length and whose top bit asks for a packed maze, the
// maze, then the other level file as the rest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZFile.h"

namespace vfuzz {

struct LevelInput {
  std::string maze;
  std::string rest;
  bool packed = false;
};

inline LevelInput SplitLevel(const uint8_t* data, size_t size) {
  LevelInput level;
  if (size < 2) return level;
  const size_t word = data[0] | (data[1] << 8);
  const size_t length = std::min(word & 0x7FFF, size - 2);
  level.packed = (word & 0x8000) != 0;
  level.maze.assign(reinterpret_cast<const char*>(data + 2), length);
  level.rest.assign(reinterpret_cast<const char*>(data + 2 + length), size - 2 - length);
  return level;
}

// The bytes as a file of the working directory (empty bytes: an empty file,
// which the loaders take as missing).
inline void WriteFile(const char* name, const std::string& bytes) {
  ZFile file;
  if (!bytes.empty()) file.WriteFrom(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.EndWrite();
  file.WriteFile(name);
}

}  // namespace vfuzz

#endif
