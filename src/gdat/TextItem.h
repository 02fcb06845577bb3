#ifndef VORNAK_GDAT_TEXTITEM_H
#define VORNAK_GDAT_TEXTITEM_H

#include <cstdint>
#include <string>
#include <vector>

#include "gdat/DATA.h"

// What the text items (TXT1, TXT2, TXT3) share: the item's bytes as a run of
// zero-terminated strings, and their extraction as a text file of one line a
// string.
class TextItem : public DATA {
 public:
  TextItem() = default;
  explicit TextItem(DATA* source) : DATA(source) {}

  unsigned GetNumberOfStrings() const { return static_cast<unsigned>(vStrings.size()); }
  // String i, or null unless i is below the string count.
  const char* GetString(unsigned i) const { return i < vStrings.size() ? vStrings[i].c_str() : nullptr; }

 protected:
  // The strings become the pieces of the bytes that end with a zero byte.
  // With keepTail, bytes after the last zero are a string too; without it
  // they belong to no string.
  void SplitStrings(const unsigned char* bytes, uint32_t n, bool keepTail);
  // Writes "<path>.txt" with each string on a line of its own.
  bool WriteStrings(const ZOutputPath& path) const;

  std::vector<std::string> vStrings;
};

#endif
