#include <cctype>
#include <cstring>

#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// '*' and '?' over the whole name, case-insensitive. On a mismatch after a '*'
// the star takes one more character and the rest is tried again, so the cost
// stays bounded by the lengths' product.
bool MatchRange(const char* pattern, size_t patternLength, const char* name) {
  size_t p = 0, n = 0;
  size_t starP = static_cast<size_t>(-1), starN = 0;
  const size_t nameLength = std::strlen(name);
  while (n < nameLength) {
    if (p < patternLength && (pattern[p] == '?' || (pattern[p] != '*' && SameLetter(pattern[p], name[n])))) {
      p++;
      n++;
    } else if (p < patternLength && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != static_cast<size_t>(-1)) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < patternLength && pattern[p] == '*') p++;
  return p == patternLength;
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  const size_t length = std::strlen(pattern);
  if (MatchRange(pattern, length, name)) return true;
  // As the native search does, "x.*" also takes "x" with no extension at all.
  bool endsWithDotStar = length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*';
  return endsWithDotStar && std::strchr(name, '.') == nullptr && MatchRange(pattern, length - 2, name);
}

}  // namespace ZPlatform
