#include "alibrary/ASound.h"

#include <cstdlib>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"

namespace {

// RIFF WAVE: "RIFF", u32 size of what follows, "WAVE", then chunks of a
// 4-byte id, a u32 size and the body, padded to an even size.
const uint32_t kRiffHeaderSize = 12;
const uint32_t kChunkHeaderSize = 8;
// The "fmt " body: u16 format tag, u16 channels, u32 sample rate, u32 byte
// rate, u16 block align, u16 bits per sample (then any extension).
const uint32_t kFormatBodySize = 16;
const uint16_t kFormatPCM = 1;
// The file Save writes: the RIFF header, a 16-byte "fmt " chunk and the
// "data" chunk header before the samples.
const uint32_t kWavHeaderSize = 44;
// Chunks other than "fmt " and "data" skipped before giving up.
const int kMaxOtherChunks = 3;

bool IdIs(const char id[4], const char* name) { return std::memcmp(id, name, 4) == 0; }

// A zeroed block for size sample bytes, or null with the error printed.
uint8_t* AllocateSamples(uint32_t size) {
  // The samples are bytes the file really holds.
  auto* block = static_cast<uint8_t*>(ZMem::CallocSimple(size, false));
  if (block != nullptr) return block;
  ZConsole::Error("ASound: can't allocate %u bytes of samples\n", size);
  return nullptr;
}

}  // namespace

ASound::~ASound() { Release(); }

void ASound::Release() {
  ZMem::FreeSimple(data_);
  data_ = nullptr;
  sampleCount_ = 0;
  dataBytes_ = 0;
}

bool ASound::Set(const uint8_t* samples, uint32_t size, uint32_t rate) {
  if (size > 0 && samples == nullptr) {
    ZConsole::Error("ASound: no samples to set\n");
    return false;
  }
  uint8_t* copy = nullptr;
  if (size > 0) {
    copy = AllocateSamples(size);
    if (copy == nullptr) return false;
    std::memcpy(copy, samples, size);
  }
  Release();
  data_ = copy;
  sampleCount_ = size;
  dataBytes_ = size;
  sampleRate_ = rate;
  loaded_ = true;
  return true;
}

bool ASound::Load(ZFile* file, eSndFormat) {
  // Whatever was held goes, and with it what Set made saveable.
  Release();
  loaded_ = false;
  if (file == nullptr) return false;
  uint32_t base = file->GetCurrentPos();
  uint32_t available = file->HowManyRemainingToRead();
  ZDataReader reader;
  reader.Set(available > 0 ? file->GetData() + base : nullptr, available);

  char id[4];
  if (available < kRiffHeaderSize) {
    ZConsole::Error("WAV: %u bytes are too short for a RIFF file\n", available);
    return false;
  }
  reader.GetSized(id, 4);
  reader.GetUint32(ZDataReader::kLittleEndian);  // the RIFF size: the chunks are walked instead
  if (!IdIs(id, "RIFF")) {
    ZConsole::Error(IdIs(id, "RIFX") ? "WAV: big-endian RIFX files are not supported\n"
                                     : "WAV: not a RIFF file\n");
    return false;
  }
  reader.GetSized(id, 4);
  if (!IdIs(id, "WAVE")) {
    ZConsole::Error("WAV: the RIFF file is not of the WAVE form\n");
    return false;
  }

  bool haveFormat = false;
  int otherChunks = 0;
  for (;;) {
    if (reader.HowManyRemaining() < kChunkHeaderSize) {
      ZConsole::Error("WAV: the file ends before its \"data\" chunk\n");
      return false;
    }
    uint32_t chunkStart = reader.GetPosition();
    reader.GetSized(id, 4);
    uint32_t size = reader.GetUint32(ZDataReader::kLittleEndian);
    uint32_t remaining = reader.HowManyRemaining();
    if (IdIs(id, "data")) {
      if (!haveFormat) {
        ZConsole::Error("WAV: the \"data\" chunk comes before the format chunk\n");
        return false;
      }
      if (size > remaining) {
        ZConsole::Error("WAV: the \"data\" chunk claims %u bytes, the file holds %u\n", size,
                        remaining);
        return false;
      }
      uint8_t* data = nullptr;
      if (size > 0) {
        data = AllocateSamples(size);
        if (data == nullptr) return false;
        file->SetPos(base + reader.GetPosition());
        if (!file->ReadInto(data, size)) {
          ZMem::FreeSimple(data);
          return false;
        }
      }
      data_ = data;
      dataBytes_ = size;
      sampleCount_ = size / (bitsPerSample_ / 8);
      return true;
    }
    uint64_t skip = static_cast<uint64_t>(size) + (size & 1);
    if (skip > remaining) {
      // A last chunk may lack its pad byte; anything more is a cut file.
      if (size > remaining) {
        ZConsole::Error("WAV: chunk at %u runs past the end of the file\n", base + chunkStart);
        return false;
      }
      skip = size;
    }
    if (IdIs(id, "fmt ")) {
      if (size < kFormatBodySize) {
        ZConsole::Error("WAV: format chunk of %u bytes is too short\n", size);
        return false;
      }
      uint32_t tag = reader.GetUint16(ZDataReader::kLittleEndian);
      reader.GetUint16(ZDataReader::kLittleEndian);  // channels: counted in the sample size
      uint32_t rate = reader.GetUint32(ZDataReader::kLittleEndian);
      reader.GetUint32(ZDataReader::kLittleEndian);  // byte rate
      reader.GetUint16(ZDataReader::kLittleEndian);  // block align
      uint32_t bits = reader.GetUint16(ZDataReader::kLittleEndian);
      if (tag != kFormatPCM) {
        ZConsole::Error("WAV: format %u is not PCM\n", tag);
        return false;
      }
      if (bits != 8 && bits != 16) {
        ZConsole::Error("WAV: %u bits per sample are not supported\n", bits);
        return false;
      }
      sampleRate_ = rate;
      bitsPerSample_ = bits;
      haveFormat = true;
      skip -= kFormatBodySize;
    } else if (++otherChunks > kMaxOtherChunks) {
      ZConsole::Error("WAV: no \"data\" chunk after %d other chunks\n", kMaxOtherChunks);
      return false;
    }
    reader.Forward(static_cast<uint32_t>(skip));
  }
}

bool ASound::Save(ZFile* file, eSndFormat) const {
  if (file == nullptr || !loaded_) {
    ZConsole::Error("ASound: %s\n", file == nullptr ? "no file to save into" : "no sound set to save");
    return false;
  }
  if (sampleCount_ > UINT32_MAX - kWavHeaderSize) {
    ZConsole::Error("ASound: %u samples are too many for a WAV file\n", sampleCount_);
    return false;
  }
  bool ok = file->RequestMem(kWavHeaderSize + sampleCount_);
  // The header, little-endian like this host: always 8-bit mono PCM.
  auto put16 = [&](uint16_t v) { ok = file->WriteFrom(&v, sizeof(v)) && ok; };
  auto put32 = [&](uint32_t v) { ok = file->WriteFrom(&v, sizeof(v)) && ok; };
  auto putId = [&](const char* id) { ok = file->WriteFrom(id, 4) && ok; };
  putId("RIFF");
  put32(kWavHeaderSize - 8 + sampleCount_);
  putId("WAVE");
  putId("fmt ");
  put32(kFormatBodySize);
  put16(kFormatPCM);
  put16(1);  // channels
  put32(sampleRate_);
  put32(sampleRate_);  // bytes a second
  put16(1);            // block align
  put16(8);            // bits per sample
  putId("data");
  put32(sampleCount_);
  ok = file->WriteFrom(data_, sampleCount_) && ok;
  file->EndWrite();
  if (!ok) ZConsole::Error("ASound: can't write the WAV data\n");
  return ok;
}
