// What Windows reads into a name, answered the same way in every build so
// that it is tested everywhere; only the Win32 forms of the platform layer
// act on it.
#include <cctype>
#include <string>

#include "platform/ZPlatform.h"

namespace ZPlatform {

namespace {

// The attribute and the two tags, as <windows.h> defines them.
const unsigned long kAttributeReparsePoint = 0x400;
const unsigned long kTagSymbolicLink = 0xA000000C;
const unsigned long kTagMountPoint = 0xA0000003;

// The superscript digits one, two and three of code page 1252, which the
// system also takes after COM and LPT.
bool IsSuperscriptDigit(unsigned char c) { return c == 0xB9 || c == 0xB2 || c == 0xB3; }

bool SameLetters(const std::string& text, const char* word) {
  size_t i = 0;
  for (; word[i] != '\0'; i++) {
    if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return i == text.size();
}

}  // namespace

bool IsReservedDeviceName(const std::string& name) {
  const size_t separator = name.find_last_of("\\/");
  std::string base = separator == std::string::npos ? name : name.substr(separator + 1);
  // The device is named by what comes before the first dot ("NUL.txt" is
  // NUL), with the blanks before that dot or the end dropped ("NUL " too).
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() != 4) return false;
  const std::string stem = base.substr(0, 3);
  const unsigned char digit = static_cast<unsigned char>(base[3]);
  return (SameLetters(stem, "COM") || SameLetters(stem, "LPT")) && (std::isdigit(digit) || IsSuperscriptDigit(digit));
}

bool ReparsePointIsLink(unsigned long attributes, unsigned long tag) {
  return (attributes & kAttributeReparsePoint) != 0 && (tag == kTagSymbolicLink || tag == kTagMountPoint);
}

}  // namespace ZPlatform
