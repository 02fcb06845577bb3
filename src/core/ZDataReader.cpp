/*
 * Steps a read position through a caller's bytes and builds wider values from single-byte reads.
 * Moves are bounded by the attached size, while reads stop at a separate readable limit, which is
 * zero for a rejected buffer. Every explicit move also drops a half-read nibble.
 */
#include "core/ZDataReader.h"

#include <cstring>
#include <limits>

#include "core/ZMem.h"

uint16_t SWAPWORD(uint16_t* value) {
  uint16_t v = *value;
  *value = static_cast<uint16_t>((v >> 8) | (v << 8));
  return *value;
}

uint32_t SWAPDWORD(uint32_t* value) {
  uint32_t v = *value;
  *value = (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
  return *value;
}

bool ZDataReader::Set(uint8_t* buffer, uint32_t size) {
  return Set(static_cast<const uint8_t*>(buffer), size);
}

bool ZDataReader::Set(const uint8_t* buffer, uint32_t size) {
  data_ = buffer;
  size_ = size;
  // A rejected buffer keeps its size, so moves still report positions inside it although every
  // read gives 255.
  readable_ = buffer != nullptr && ZMem::IsValid(buffer) ? size : 0;
  overrun_ = false;
  return true;
}

bool ZDataReader::Rewind() {
  position_ = 0;
  nibblePhase_ = 0;
  bitState_ = 0;
  overrun_ = false;
  return true;
}

bool ZDataReader::JumpAt(uint32_t position) {
  position_ = position < size_ ? position : size_;
  nibblePhase_ = 0;
  bitState_ = 0;
  overrun_ = false;
  return position_ < size_;
}

bool ZDataReader::Forward(uint32_t n) {
  // The 64-bit sum stops a large step from wrapping back into the buffer.
  uint64_t target = static_cast<uint64_t>(position_) + n;
  const uint64_t last = std::numeric_limits<uint32_t>::max();
  position_ = static_cast<uint32_t>(target < last ? target : last);
  nibblePhase_ = 0;
  bitState_ = 0;
  return position_ < size_;
}

bool ZDataReader::Back(uint32_t n) {
  // Going back before the start must not wrap round into the buffer again.
  position_ = n <= position_ ? position_ - n : std::numeric_limits<uint32_t>::max();
  nibblePhase_ = 0;
  bitState_ = 0;
  return position_ < size_;
}

uint32_t ZDataReader::GetUint32(int order) {
  uint32_t b[4];
  // Bytes 12 34 56 78 (hex) give 0x12345678 big-endian and 0x78563412 little-endian.
  for (uint32_t& byte : b) byte = static_cast<uint32_t>(GetByte());
  if (order == kBigEndian) return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  if (order == kLittleEndian) return b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24);
  return 0;
}

bool ZDataReader::GetSizedPastEnd(uint8_t* destination, uint32_t n) {
  bool earlier = overrun_;
  // Cleared so that the result reflects this run alone; an earlier overrun is merged back
  // afterwards.
  overrun_ = false;
  for (uint32_t i = 0; i < n; i++) destination[i] = static_cast<uint8_t>(GetByte());
  bool ranShort = overrun_;
  overrun_ = earlier || ranShort;
  return !ranShort;
}
