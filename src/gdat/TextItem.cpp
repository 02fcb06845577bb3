/*
 * Cuts bytes at their zeros into strings and writes them out one per line.
 */
#include "gdat/TextItem.h"

#include "core/ZFile.h"

void TextItem::SplitStrings(const unsigned char* bytes, uint32_t n, bool keepTail) {
  vStrings.clear();
  uint32_t start = 0;
  for (uint32_t i = 0; i < n; i++) {
    if (bytes[i] != 0) continue;
    // Adjacent zeros give an empty string, so later strings keep their index.
    vStrings.emplace_back(reinterpret_cast<const char*>(bytes + start), i - start);
    start = i + 1;
  }
  // 'A' 0 'B' yields "B" only with keepTail.
  if (keepTail && start < n) vStrings.emplace_back(reinterpret_cast<const char*>(bytes + start), n - start);
}

bool TextItem::WriteStrings(const ZOutputPath& path) const {
  if (path.IsNull()) return false;
  ZFile out;
  for (const std::string& text : vStrings) out.WriteString("%s\n", text.c_str());
  return WriteOutput(out, path, ".txt");
}
