#ifndef VORNAK_GDAT_SND6_H
#define VORNAK_GDAT_SND6_H

#include <cstdint>

#include "gdat/SoundItem.h"

class ASound;

// The Dungeon Master II sound: signed 8-bit samples behind one of two
// headers. The short header is one word equal to the item's size (stored in
// either byte order), at 6000 Hz. The rate header is the rate (u16,
// little-endian) and two bytes (8 and 1 as this class writes them).
//
// The container composer goes the other way: Convert resamples a WAV sound
// to 11127 Hz signed samples, and Encode stores them behind a rate header.
class SND6 : public SoundItem {
 public:
  static constexpr uint32_t kConvertedRate = 11127;
  static constexpr uint32_t kRateHeaderSize = 4;

  SND6() = default;
  // A null source gives an empty item, which Convert and Encode then fill.
  explicit SND6(DATA* source) : SoundItem(source, "SND6") {}

  bool Decode() override;
  bool Encode() override;
  // Replaces the samples by the sound resampled to 11127 Hz, as signed
  // bytes; the item's bytes wait for Encode (its length becomes 0). False
  // for a null sound, a sound without a rate and one of neither 8 nor 16
  // bits a sample.
  bool Convert(ASound* sound);
};

#endif
