#ifndef VORNAK_EOB_EOB_VOC_H
#define VORNAK_EOB_EOB_VOC_H

#include <cstdint>

#include "eob/EOB_DATA.h"

// A game sound in the Creative voice format: one block of unsigned 8-bit
// samples (numbers little-endian).
//
//   offset  width  field
//   0       19     "Creative Voice File"
//   19      7      end byte of the signature, header size, version, check word
//   26      1      block type: 1 is sound data
//   27      u24    block length L: the two bytes below and the samples
//   30      1      time constant tc: the rate is 1000000 / (256 - tc)
//   31      1      packing: 0 is 8-bit unpacked
//   32      L - 2  samples
//   32 + L - 2  1  terminator block 0
//
// A silence block (type 3, length 3) holds instead a u16 count - 1 and the
// time constant: it reads as that many silent samples (128).
//
// Only the first block is read.
class EOB_VOC : public EOB_DATA {
 public:
  static constexpr uint32_t kSignatureLength = 19;
  static constexpr uint32_t kBlockOffset = 26;
  static constexpr int kSoundBlock = 1;
  static constexpr int kUnpacked8Bit = 0;
  static constexpr int kSilenceBlock = 3;
  static constexpr uint32_t kSilenceBlockLength = 3;
  static constexpr uint8_t kSilentSample = 128;
  static constexpr uint32_t kRateBase = 1000000;
  static constexpr uint32_t kDefaultRate = 11025;

  explicit EOB_VOC(DATA* source);
  ~EOB_VOC() override;

  // Reads the first sound or silence block; true when all its samples are
  // there and nothing but the terminator follows them. A block shorter than
  // its length declares is refused (the message names the file and both
  // sizes) and gives no samples.
  bool Decode() override;
  bool Encode() override;  // true
  // Writes what was read as "<path>.wav"; false when it can't be written.
  bool Extract(const ZOutputPath& path) override;

  uint32_t GetSampleCount() const { return iSampleCount; }
  uint32_t GetSampleRate() const { return iSampleRate; }
  const unsigned char* GetSamples() const { return pSamples; }

 private:
  void ReleaseSamples();
  static uint32_t RateOf(int timeConstant);
  bool DecodeSilence(class ZDataReader& reader, uint32_t blockLength);
  bool EndsAfterFirstBlock(class ZDataReader& reader);

  uint32_t iSampleCount = 0;
  uint32_t iSampleRate = kDefaultRate;
  unsigned char* pSamples = nullptr;
};

#endif
