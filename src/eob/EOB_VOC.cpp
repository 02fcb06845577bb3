#include "eob/EOB_VOC.h"

#include <algorithm>
#include <cstring>

#include "alibrary/ASound.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"

namespace {

const char kSignature[] = "Creative Voice File";
constexpr int kTerminator = 0;
// Time constant and packing byte, counted in the block length.
constexpr uint32_t kBlockHeaderBytes = 2;

}  // namespace

EOB_VOC::EOB_VOC(DATA* source) : EOB_DATA(source) {}

EOB_VOC::~EOB_VOC() { ReleaseSamples(); }

void EOB_VOC::ReleaseSamples() {
  if (pSamples != nullptr) ZMem::FreeSimple(pSamples);
  pSamples = nullptr;
  iSampleCount = 0;
}

bool EOB_VOC::Encode() { return true; }

bool EOB_VOC::Decode() {
  ZDataReader reader;
  reader.Set(pData, ReadableSize());
  reader.Rewind();
  bDecoded = false;
  char signature[kSignatureLength];
  reader.GetSized(signature, kSignatureLength);
  if (std::memcmp(signature, kSignature, kSignatureLength) != 0) {
    ZConsole::Error("EOBVOC: not a Creative voice file\n");
    return false;
  }
  reader.JumpAt(kBlockOffset);
  const int blockType = reader.GetByte();
  const uint32_t blockLength = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian)) +
                               (static_cast<uint32_t>(reader.GetByte()) << 16);
  const int timeConstant = reader.GetByte();
  const int packing = reader.GetByte();
  if (reader.HasOverrun()) {
    ZConsole::Error("EOBVOC: the file ends inside its first block header\n");
    return false;
  }
  if (blockType != kSoundBlock || packing != kUnpacked8Bit || blockLength < kBlockHeaderBytes) {
    ZConsole::Error("EOBVOC: block type %d, packing %d, length %u: not 8-bit sound data\n", blockType, packing,
                    blockLength);
    return false;
  }

  ReleaseSamples();
  iSampleRate = kRateBase / static_cast<uint32_t>(256 - timeConstant);
  const uint32_t count = blockLength - kBlockHeaderBytes;
  const uint32_t present = std::min(count, reader.HowManyRemaining());
  if (present > 0) {
    pSamples = static_cast<unsigned char*>(ZMem::CallocSimple(present));
    if (pSamples == nullptr) {
      ZConsole::Error("EOBVOC: Can't hold %u samples\n", present);
      return false;
    }
    reader.GetSized(pSamples, present);
  }
  iSampleCount = present;
  if (present < count) {
    ZConsole::Error("EOBVOC: %u of %u samples in file\n", present, count);
    return false;
  }
  if (!reader.IsAtEnd() && reader.GetByte() != kTerminator) {
    ZConsole::Error("EOBVOC: blocks behind the first are not read\n");
    return false;
  }
  bDecoded = true;
  return true;
}

bool EOB_VOC::Extract(const char* path) {
  ASound sound;
  ZFile wav;
  if (path == nullptr || !sound.Set(pSamples, iSampleCount, iSampleRate) || !sound.Save(&wav, SNDFORMAT_WAV))
    return false;
  return WriteOutput(wav, path, ".wav");
}
