#ifndef VORNAK_GDAT_SND1_H
#define VORNAK_GDAT_SND1_H

#include "gdat/SoundItem.h"

// The first game's sounds: the sample count (u16, big-endian), then the
// samples in the 4-bit packing of SoundItem::UnpackNibbles, at 6000 Hz.
class SND1 : public SoundItem {
 public:
  SND1() = default;
  explicit SND1(DATA* source) : SoundItem(source, "SND1") {}

  bool Decode() override;
};

#endif
