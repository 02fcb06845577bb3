#include "gdat/SND6.h"

#include <cstdlib>
#include <cstring>

#include "alibrary/ASound.h"
#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"

namespace {

const uint32_t kShortHeaderSize = 2;
// Bytes 2 and 3 of the rate header as this class writes them.
const uint8_t kEncodedBits = 8;
const uint8_t kEncodedChannels = 1;
// Past this the resampled sound could not become an item.
const uint64_t kMaxConvertedSamples = 1u << 26;
// Neighbouring converted samples further apart than this at the very end
// are taken for a click, and the last one repeats the one before.
const int kEndClick = 64;
const uint8_t kSilence = 0x80;
const double kFullScale16 = 32767.0;
const int kLargestSigned8 = 127;

uint16_t Swapped(uint16_t word) {
  SWAPWORD(&word);
  return word;
}

}  // namespace

bool SND6::Decode() {
  ZDataReader reader;
  if (!BeginDecode(reader, kShortHeaderSize, "SND6")) return false;
  const uint32_t n = ReadableSize();
  const uint16_t word = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  uint32_t count = 0;
  uint32_t rate = kDefaultRate;
  if (word == n || Swapped(word) == n) {
    count = n - kShortHeaderSize;
  } else {
    if (!BeginDecode(reader, kRateHeaderSize, "SND6")) return false;
    rate = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
    reader.Forward(2);
    count = n - kRateHeaderSize;
  }
  if (!AllocateSamples(count)) return false;
  iSampleRate = rate;
  ReadSamples(reader, kSignedBias);
  MarkDecoded(eDataTypeSND6);
  return true;
}

bool SND6::Encode() {
  const uint32_t n = iSampleCount + kRateHeaderSize;
  if (!Alloc(n)) {
    bDecoded = false;
    ZConsole::Error("Can't alloc SOUND DATA :(\n");
    return false;
  }
  iSize = iUnpackedSize = n;
  ZBytes::PutLE16(pData, iSampleRate);
  pData[2] = kEncodedBits;
  pData[3] = kEncodedChannels;
  if (iSampleCount > 0) std::memcpy(pData + kRateHeaderSize, pSamples, iSampleCount);
  MarkDecoded(eDataTypeSND6);
  return true;
}

bool SND6::Convert(ASound* sound) {
  if (sound == nullptr) return false;
  const uint32_t bits = sound->GetBitsPerSample();
  const uint32_t rate = sound->GetSampleRate();
  if (rate == 0 || (bits != 8 && bits != 16)) {
    ZConsole::Error("SND6: can't convert a sound of %u bits a sample at %u Hz.\n", bits, rate);
    return false;
  }
  const uint32_t inCount = sound->GetSampleCount();
  const uint8_t* in = sound->GetData();
  if (inCount > 0 && (in == nullptr || sound->GetDataBytes() / (bits / 8) < inCount)) {
    ZConsole::Error("SND6: the sound holds fewer bytes than its samples.\n");
    return false;
  }
  // The ratio and the step are single precision, as the sounds already in
  // the containers were made with; positions are taken in double precision,
  // so that a long sound does not drift past its end.
  const float ratio = static_cast<float>(kConvertedRate) / static_cast<float>(rate);
  const float step = 1.0f / ratio;
  const double outCountExact = static_cast<double>(inCount) * static_cast<double>(ratio);
  if (outCountExact >= static_cast<double>(kMaxConvertedSamples)) {
    ZConsole::Error("SND6: %u samples at %u Hz are too many to convert.\n", inCount, rate);
    return false;
  }
  if (!AllocateSamples(static_cast<uint32_t>(outCountExact))) return false;
  iSampleRate = kConvertedRate;
  for (uint32_t i = 0; i < iSampleCount; i++) {
    const double p = static_cast<double>(i) * static_cast<double>(step);
    const uint32_t k = static_cast<uint32_t>(p);
    int value = 0;
    if (bits == 8) {
      if (static_cast<double>(inCount) <= p + 1) {
        pSamples[i] = kSilence;
        continue;
      }
      const double f = p - k;
      value = static_cast<int>((in[k + 1] - 128) * f + (1 - f) * (in[k] - 128));
    } else {
      int16_t sample = 0;
      std::memcpy(&sample, in + 2 * static_cast<size_t>(k < inCount ? k : inCount - 1), sizeof(sample));
      value = static_cast<int>(128 * (sample / kFullScale16));
      if (value > kLargestSigned8) value = kLargestSigned8;
    }
    pSamples[i] = static_cast<uint8_t>(value);
  }
  if (bits == 8 && iSampleCount >= 2) {
    uint8_t& last = pSamples[iSampleCount - 1];
    const uint8_t before = pSamples[iSampleCount - 2];
    if (std::abs(last - before) > kEndClick) last = before;
  }
  iLength = 0;
  return true;
}
