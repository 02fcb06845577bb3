#ifndef VORNAK_GDAT_SND3_H
#define VORNAK_GDAT_SND3_H

#include "gdat/SoundItem.h"

// Unsigned 8-bit samples behind their count (u16, big-endian), at 6000 Hz.
class SND3 : public SoundItem {
 public:
  SND3() = default;
  explicit SND3(DATA* source) : SoundItem(source, "SND3") {}

  bool Decode() override;
};

#endif
