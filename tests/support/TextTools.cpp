/*
 * Plain string helpers for comparing program output with expected text: they return new values and
 * keep no state.
 */
#include "support/TextTools.h"

#include <cctype>

namespace vtest {

std::string StripAnsi(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() && (isdigit(static_cast<unsigned char>(text[j])) || text[j] == ';')) j++;
      if (j < text.size() && text[j] == 'm') {
        // In "\x1b[1;31mHi" j stops at the "m", index 6, and the loop goes on with "H". Sequences
        // with another final letter, such as "\x1b[2K", stay in the text.
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    // Empty lines are kept, but a final line feed adds none: "a\n\nb\n" gives "a", "" and "b".
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  // An empty part would be found at the same place forever.
  if (part.empty()) return 0;
  size_t n = 0;
  // Skips the whole match, so "aa" counts once in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
  return n;
}

std::string NativeText(const std::string& text) {
#ifdef _WIN32
  std::string native;
  for (char c : text) {
    if (c == '\n') native += '\r';
    native += c;
  }
  return native;
#else
  return text;
#endif
}

std::string MessagePath(const std::string& path) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  std::string shown = path;
  for (char& c : shown) {
    if (c == '/' || c == '\\') c = separator;
  }
  return shown;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); i++) {
    // Of "\r\r\n" only the second "\r" goes, leaving "\r\n".
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  }
  return plain;
}

}  // namespace vtest
