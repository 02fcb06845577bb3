#ifndef VORNAK_GDAT_CW02_H
#define VORNAK_GDAT_CW02_H

#include "gdat/SoundItem.h"

// The items of CSBWin graphics files, taken as sounds: a 58-byte header
// that says nothing here, then samples in the 4-bit packing of the first
// game's sounds (SoundItem::UnpackNibbles), at 6000 Hz.
class CW02 : public SoundItem {
 public:
  CW02() = default;
  explicit CW02(DATA* source) : SoundItem(source, "CW02") {}

  bool Decode() override;
};

#endif
