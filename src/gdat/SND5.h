#ifndef VORNAK_GDAT_SND5_H
#define VORNAK_GDAT_SND5_H

#include "gdat/SoundItem.h"

// Signed 8-bit samples behind their rate (u16, big-endian) and a second
// word that says nothing; every byte after the four is a sample.
class SND5 : public SoundItem {
 public:
  SND5() = default;
  explicit SND5(DATA* source) : SoundItem(source, "SND5") {}

  bool Decode() override;
};

#endif
