#ifndef VORNAK_ALIBRARY_ASOUND_H
#define VORNAK_ALIBRARY_ASOUND_H

#include <cstdint>

class ZFile;

// File format selector of ASound::Load and ASound::Save; only WAV exists.
typedef int eSndFormat;
constexpr eSndFormat SNDFORMAT_WAV = 1;

// One sound as raw PCM bytes with its sample rate, read from and written to
// RIFF WAVE files.
class ASound {
 public:
  ASound() = default;
  virtual ~ASound();
  ASound(const ASound&) = delete;
  ASound& operator=(const ASound&) = delete;

  // Takes a copy of size sample bytes (8-bit mono) at the rate; the sound can
  // then be saved.
  bool Set(const uint8_t* samples, uint32_t size, uint32_t rate);
  // Reads a PCM WAV (8 or 16 bits a sample) from the file's cursor. The sound
  // it gives is not one that Save writes: only Set makes a sound saveable.
  bool Load(ZFile* file, eSndFormat format);
  // Appends the sound as an 8-bit mono PCM WAV at the file's cursor and ends
  // the write.
  bool Save(ZFile* file, eSndFormat format) const;

  const uint8_t* GetData() const { return data_; }
  uint32_t GetSampleCount() const { return sampleCount_; }
  uint32_t GetDataBytes() const { return dataBytes_; }
  uint32_t GetBitsPerSample() const { return bitsPerSample_; }
  uint32_t GetSampleRate() const { return sampleRate_; }
  bool IsLoaded() const { return loaded_; }

 private:
  void Release();

  uint8_t* data_ = nullptr;
  uint32_t sampleCount_ = 0;
  uint32_t dataBytes_ = 0;
  uint32_t bitsPerSample_ = 0;
  uint32_t sampleRate_ = 0;
  bool loaded_ = false;
};

#endif
