#include "gdat/SoundItem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "alibrary/ASound.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"

namespace {

// A run's digits stop adding up here: a stream of continuing digits must
// not overflow, and a run this long passes every sample count anyway.
const uint32_t kMaxRunValue = 65535;
// The longest run a first-game sound is allowed.
const uint32_t kMaxRepeat = 64999;
const uint32_t kRunBase = 3;
const int kDigitContinues = 8;
const int kDigitBits = 7;
// The sample count word in front of the counted forms.
const uint32_t kCountHeaderSize = 2;

}  // namespace

SoundItem::SoundItem(DATA* source, const char* className) : DATA(source) {
  if (CopyFailed()) ZConsole::Error("Can't create %s from copy.\n", className);
}

SoundItem::~SoundItem() { ReleaseSamples(); }

bool SoundItem::Extract(const ZOutputPath& path) {
  ASound sound;
  ZFile wav;
  if (path.IsNull() || !sound.Set(pSamples, iSampleCount, iSampleRate) || !sound.Save(&wav, SNDFORMAT_WAV))
    return false;
  return WriteOutput(wav, path, ".wav");
}

bool SoundItem::BeginDecode(ZDataReader& reader, uint32_t headerSize, const char* className) const {
  if (ReadableSize() < headerSize) {
    ZConsole::Error("%s: item %05u holds %u bytes, fewer than its %u-byte header.\n", className, iID,
                    ReadableSize(), headerSize);
    return false;
  }
  reader.Set(pData, ReadableSize());
  reader.Rewind();
  return true;
}

bool SoundItem::DecodeCounted(const char* className, uint8_t bias, uint32_t typeCode) {
  ZDataReader reader;
  if (!BeginDecode(reader, kCountHeaderSize, className)) return false;
  if (!AllocateSamples(static_cast<uint32_t>(reader.GetUint16(ZDataReader::kBigEndian)))) return false;
  iSampleRate = kDefaultRate;
  ReadSamples(reader, bias);
  MarkDecoded(typeCode);
  return true;
}

bool SoundItem::ReleaseDecoded() {
  ReleaseSamples();
  iSampleCount = 0;
  return true;
}

bool SoundItem::AllocateSamples(uint32_t count) {
  ReleaseSamples();
  iSampleCount = 0;
  if (count == 0) return true;
  pSamples = static_cast<uint8_t*>(ZMem::CallocSimple(count, false));
  if (pSamples == nullptr) {
    ZConsole::Error("Can't alloc SOUND DATA :(\n");
    return false;
  }
  iSampleCount = count;
  return true;
}

void SoundItem::ReleaseSamples() {
  if (pSamples != nullptr) ZMem::FreeSimple(pSamples);
  pSamples = nullptr;
}

void SoundItem::ReadSamples(ZDataReader& reader, uint8_t bias) {
  // Samples past the bytes the item holds are 0 before the bias.
  const uint32_t supplied = std::min(iSampleCount, reader.HowManyRemaining());
  reader.GetSized(pSamples, supplied);
  for (uint32_t i = 0; i < supplied; i++) pSamples[i] = static_cast<uint8_t>(pSamples[i] + bias);
  for (uint32_t i = supplied; i < iSampleCount; i++) pSamples[i] = bias;
}

bool SoundItem::UnpackNibbles(ZDataReader& source, bool limitRepeat) {
  // A copy of the reader and the sample pointer in locals, which writing the
  // samples does not make the compiler load again; the caller's reader
  // moves on at the end.
  ZDataReader reader = source;
  uint8_t* const samples = pSamples;
  uint32_t written = 0;
  bool refused = false;
  uint8_t last = 0;
  while (written < iSampleCount) {
    const int nibble = reader.GetNibble();
    if (reader.HasOverrun()) break;
    if (nibble != 0) {
      samples[written++] = last = static_cast<uint8_t>(nibble);
      continue;
    }
    uint32_t value = 0;
    int digit = 0;
    do {
      digit = reader.GetNibble();
      if (reader.HasOverrun()) break;
      value = std::min(value * 8 + static_cast<uint32_t>(digit & kDigitBits), kMaxRunValue);
    } while ((digit & kDigitContinues) != 0);
    // A stream cut inside a run's digits ends there.
    if (reader.HasOverrun()) break;
    const uint32_t length = value + kRunBase;
    if (limitRepeat && length > kMaxRepeat) {
      ZConsole::Error("SND1: Repeat = %d ... aborting.\n", static_cast<int>(length));
      refused = true;
      break;
    }
    if (static_cast<uint64_t>(written) + length > iSampleCount) {
      ZConsole::Error("SND1: [%05u] M=%05u C=%05u A=%05u : Out of bounds ...\n", iID, iSampleCount, written, length);
      refused = true;
      break;
    }
    std::memset(samples + written, last, length);
    written += length;
  }
  for (uint32_t i = 0; i < iSampleCount; i++) samples[i] = static_cast<uint8_t>(samples[i] * 17 - 8);
  source = reader;
  return !refused;
}

void SoundItem::MarkDecoded(uint32_t typeCode) {
  iType = typeCode;
  bDecoded = true;
}
