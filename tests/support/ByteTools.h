/*
 * Joins byte vectors in list order into a new one; empty parts add nothing, an empty list gives an
 * empty vector.
 */
#ifndef VORNAK_TESTS_SUPPORT_BYTETOOLS_H
#define VORNAK_TESTS_SUPPORT_BYTETOOLS_H

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vtest {

using Bytes = std::vector<uint8_t>;

// The parts one after another.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace vtest

#endif
