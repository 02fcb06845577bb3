#ifndef VORNAK_GDAT_TXT1_H
#define VORNAK_GDAT_TXT1_H

#include "gdat/TextItem.h"

// A text item without a codec: it holds no strings, decodes and encodes to
// nothing and extracts nothing.
class TXT1 : public TextItem {
 public:
  TXT1() = default;

  bool Decode() override { return true; }
  bool Encode() override { return true; }
};

#endif
