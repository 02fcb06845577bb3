#ifndef VORNAK_GDAT_SOUNDITEM_H
#define VORNAK_GDAT_SOUNDITEM_H

#include <cstdint>

#include "gdat/DATA.h"

class ZDataReader;

// What the sound items (SND1, SND2, SND3, SND5, SND6, CW02) share: their
// stored bytes decode to 8-bit unsigned PCM (128 is silence) at a sample
// rate, which is extracted as an 8-bit mono WAV file.
class SoundItem : public DATA {
 public:
  // The rate of every stored form that does not give one.
  static constexpr uint32_t kDefaultRate = 6000;
  // Added to a signed sample byte (modulo 256), it gives the unsigned one.
  static constexpr uint8_t kSignedBias = 128;

  SoundItem() = default;
  // A copy of the source; prints "Can't create <className> from copy." when
  // the stored bytes could not be copied.
  SoundItem(DATA* source, const char* className);
  ~SoundItem() override;

  // Writes "<path>.wav".
  bool Extract(const ZOutputPath& path) override;
  bool ReleaseDecoded() override;

  uint32_t GetNumberOfSamples() const { return iSampleCount; }
  uint32_t GetSampleRate() const { return iSampleRate; }
  const uint8_t* GetSamples() const { return pSamples; }

 protected:
  // Attaches the reader to the stored bytes, at their start, when they hold
  // a header of that many bytes; otherwise says so and returns false.
  bool BeginDecode(ZDataReader& reader, uint32_t headerSize, const char* className) const;
  // The forms that store the sample count (u16, big-endian) before the
  // samples, at 6000 Hz; bias as ReadSamples takes it.
  bool DecodeCounted(const char* className, uint8_t bias, uint32_t typeCode);
  // Replaces the samples by count zero bytes ("Can't alloc SOUND DATA :("
  // and false when they can't be had).
  bool AllocateSamples(uint32_t count);
  void ReleaseSamples();
  // Fills the samples with the bytes at the reader, each plus bias modulo
  // 256 (128 turns signed samples into unsigned ones); samples that the
  // bytes do not supply hold the bias alone.
  void ReadSamples(ZDataReader& reader, uint8_t bias);
  // The 4-bit packing of the first game's sounds. Nibbles come high half
  // first; 1 to 15 is a sample value, 0 starts a run of the last value. The
  // run length follows as 3-bit digits, most significant first, each in a
  // nibble whose bit 3 says that another digit follows; the length is their
  // value plus 3. In the end every value v becomes v * 17 - 8, so that 8 is
  // silence. limitRepeat refuses runs that no first-game sound has. False
  // when a run was refused or passed the sample count: the sound stops there
  // and is not taken as decoded.
  bool UnpackNibbles(ZDataReader& reader, bool limitRepeat);
  void MarkDecoded(uint32_t typeCode);

  uint32_t iSampleCount = 0;
  uint32_t iSampleRate = 0;
  uint8_t* pSamples = nullptr;
};

#endif
