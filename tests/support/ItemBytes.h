#ifndef VORNAK_TESTS_SUPPORT_ITEMBYTES_H
#define VORNAK_TESTS_SUPPORT_ITEMBYTES_H

#include <string>

#include "gdat/DATA.h"

namespace vtest {

// The bytes an item holds (its stored bytes); "" when it has no buffer.
inline std::string HeldBytes(const DATA& item) {
  return item.GetBytes() == nullptr ? std::string()
                                   : std::string(reinterpret_cast<const char*>(item.GetBytes()), item.ReadableSize());
}

}  // namespace vtest

#endif
