/*
 * Text helpers that build formatted strings, make file names usable and read integers.
 */
#include "core/ZText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string ZVFormat(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  va_list copy;
  // vsnprintf uses up its list, and a long text needs a second pass, so each pass gets a copy.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  // 511 characters still fit with the zero; 512 take the second pass.
  if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  va_copy(copy, args);
  std::vsnprintf(big.data(), big.size(), format, copy);
  va_end(copy);
  return std::string(big.data(), static_cast<size_t>(n));
}

std::string ZFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ZVFormat(format, args);
  va_end(args);
  return text;
}

std::string ZSafeFileName(const char* name, bool blanksToo) {
  std::string safe = name != nullptr ? name : "";
  for (char& c : safe) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, don't compare as below 0x20.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F || (blanksToo && c == ' ')) c = '_';
  }
  return safe;
}

// Missing or non-numeric text reads as 0 and succeeds; "12abc" gives 12. Only a number outside int
// fails, leaving value untouched.
bool ZReadInt(const char* text, int* value) {
  if (text == nullptr) {
    *value = 0;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text) {
    *value = 0;
    return true;
  }
  if (errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  *value = static_cast<int>(n);
  return true;
}
