/*
 * Converts between position-coded bytes and strings; SetString and ConcatString build the first
 * string, which Encode then codes into the item's bytes.
 */
#include "gdat/TXT3.h"

#include <cstring>
#include <vector>

#include "core/ZConsole.h"

namespace {

// A text that the script's container builds were watched for.
const char kInterceptedText[] = "MAGICAL BOX";

void InterceptCheck(const char* text) {
  if (std::strcmp(text, kInterceptedText) == 0) ZConsole::Print("Intercept!\n");
}

}  // namespace

bool TXT3::Decode() {
  const uint32_t n = ReadableSize();
  std::vector<unsigned char> plain(n);
  // For example, 0xBC at position 2 gives 0xBE, inverted 0x41, 'A'.
  for (uint32_t i = 0; i < n; i++) plain[i] = DecodeByte(pData[i], i);
  SplitStrings(plain.data(), n, true);
  iType = eDataTypeTXT3;
  bDecoded = true;
  return true;
}

bool TXT3::Encode() {
  if (vStrings.empty()) return false;
  const std::string& text = vStrings[0];
  InterceptCheck(text.c_str());
  // Widened to 64 bits so that adding the terminator can't wrap before the limit check.
  const uint64_t n = static_cast<uint64_t>(text.size()) + 1;
  if (n > UINT32_MAX || !Alloc(static_cast<uint32_t>(n))) {
    ZConsole::Error("Can't allocate %llu bytes for TXT3.\n", static_cast<unsigned long long>(n));
    return false;
  }
  iSize = iUnpackedSize = iLength;
  // The index just past the text codes the zero: at position 2 it becomes 0xFD.
  for (uint32_t i = 0; i < iLength; i++) pData[i] = CodeByte(i < text.size() ? text[i] : 0, i);
  return true;
}

bool TXT3::SetString(const char* text) {
  if (text == nullptr) return false;
  InterceptCheck(text);
  if (!vStrings.empty()) return true;
  vStrings.emplace_back(text);
  iLength = static_cast<uint32_t>(vStrings[0].size() + 1);
  return true;
}

bool TXT3::ConcatString(const char* text) {
  if (text == nullptr || vStrings.empty()) return false;
  vStrings[0] += text;
  // Until Encode runs, the length describes the new text while pData is untouched.
  iLength = static_cast<uint32_t>(vStrings[0].size() + 1);
  return true;
}
