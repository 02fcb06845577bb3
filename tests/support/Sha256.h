#ifndef VORNAK_TESTS_SUPPORT_SHA256_H
#define VORNAK_TESTS_SUPPORT_SHA256_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vtest {

// The SHA-256 digest of n bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const void* data, size_t n);
inline std::string Sha256Hex(const std::string& bytes) { return Sha256Hex(bytes.data(), bytes.size()); }

}  // namespace vtest

#endif
