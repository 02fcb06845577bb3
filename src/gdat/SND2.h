#ifndef VORNAK_GDAT_SND2_H
#define VORNAK_GDAT_SND2_H

#include "gdat/SoundItem.h"

// Signed 8-bit samples behind their count (u16, big-endian), at 6000 Hz.
class SND2 : public SoundItem {
 public:
  SND2() = default;
  explicit SND2(DATA* source) : SoundItem(source, "SND2") {}

  bool Decode() override;
};

#endif
