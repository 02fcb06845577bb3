#ifndef VORNAK_GDAT_TXT2_H
#define VORNAK_GDAT_TXT2_H

#include "gdat/TextItem.h"

// Texts of the first game's packs: a plain run of zero-terminated strings.
// Bytes after the last zero belong to no string.
class TXT2 : public TextItem {
 public:
  TXT2() = default;
  explicit TXT2(DATA* source) : TextItem(source) {}

  bool Decode() override;
  bool Encode() override { return true; }
  bool Extract(const ZOutputPath& path) override { return WriteStrings(path); }
};

#endif
