#ifndef VORNAK_CORE_ZBYTES_H
#define VORNAK_CORE_ZBYTES_H

#include <cstdint>

// 16- and 32-bit words put together from bytes and taken apart again, in
// either byte order: the one place where the system does it by hand. The
// caller has already checked that the bytes are there (readers of files go
// through ZDataReader or ZFile, whose bounds checks come first).
namespace ZBytes {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint16_t GetBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline void PutLE16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
inline void PutBE16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, v & 0xFFFF);
  PutLE16(p + 2, v >> 16);
}

}  // namespace ZBytes

#endif
