/*
 * Turns the first block of a voice file into unsigned 8-bit samples with a rate, and writes them
 * out as a WAV. Decode checks the signature and block header, then copies sound data itself or
 * passes a silence block to DecodeSilence; both paths finish in EndsAfterFirstBlock, the one place
 * that sets bDecoded. The sample buffer belongs to the object and is replaced only once a new
 * block's header has been accepted.
 */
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

// Pointer and count are reset together, so no count outlives its buffer; the rate is left as it
// was.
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
    ZConsole::Error("EOBVOC: %s is not a Creative voice file\n", NameForMessages());
    return false;
  }
  reader.JumpAt(kBlockOffset);
  const int blockType = reader.GetByte();
  const uint32_t blockLength = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian)) +
                               (static_cast<uint32_t>(reader.GetByte()) << 16);
  // This must branch before the next two reads, because a silence block has its count where sound
  // data has the time constant.
  if (blockType == kSilenceBlock) return DecodeSilence(reader, blockLength);
  const int timeConstant = reader.GetByte();
  const int packing = reader.GetByte();
  // Tested before the values are judged, so a cut header is reported as short of 32 bytes and not
  // as an unsupported block.
  if (reader.HasOverrun()) return RefuseShort("EOBVOC", kBlockOffset + 4ull + kBlockHeaderBytes, ReadableSize());
  // The length test also keeps the subtraction for count from wrapping.
  if (blockType != kSoundBlock || packing != kUnpacked8Bit || blockLength < kBlockHeaderBytes) {
    ZConsole::Error("EOBVOC: block type %d, packing %d, length %u: not 8-bit sound data\n", blockType, packing,
                    blockLength);
    return false;
  }

  ReleaseSamples();
  iSampleRate = RateOf(timeConstant);
  const uint32_t count = blockLength - kBlockHeaderBytes;
  // A block cut short is refused, not padded.
  if (count > reader.HowManyRemaining()) {
    // The position is 32 here: a block length of 102 declares 132 bytes, so a 100-byte file is
    // refused.
    const uint64_t declared = static_cast<uint64_t>(reader.GetPosition()) + count;
    return RefuseShort("EOBVOC", declared, ReadableSize());
  }
  if (count > 0) {
    pSamples = static_cast<unsigned char*>(ZMem::CallocSimple(count));
    if (pSamples == nullptr) {
      ZConsole::Error("EOBVOC: Can't hold %u samples\n", count);
      return false;
    }
    reader.GetSized(pSamples, count);
  }
  // Set only after the copy, so a failure above leaves a count of 0.
  iSampleCount = count;
  return EndsAfterFirstBlock(reader);
}

// A time constant of 165 gives 1000000 / 91 = 10989. A byte value keeps the divisor between 1 and
// 256, never 0.
uint32_t EOB_VOC::RateOf(int timeConstant) { return kRateBase / static_cast<uint32_t>(256 - timeConstant); }

bool EOB_VOC::DecodeSilence(ZDataReader& reader, uint32_t blockLength) {
  // The stored number is one less than the count, so 7999 means 8000 samples and the count is
  // never 0.
  const uint32_t count = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian)) + 1;
  const int timeConstant = reader.GetByte();
  if (reader.HasOverrun()) {
    return RefuseShort("EOBVOC", kBlockOffset + 4ull + kSilenceBlockLength, ReadableSize());
  }
  if (blockLength != kSilenceBlockLength) {
    ZConsole::Error("EOBVOC: a silence block of length %u, not %u\n", blockLength, kSilenceBlockLength);
    return false;
  }
  ReleaseSamples();
  pSamples = static_cast<unsigned char*>(ZMem::CallocSimple(count));
  if (pSamples == nullptr) {
    ZConsole::Error("EOBVOC: Can't hold %u samples\n", count);
    return false;
  }
  // 128 is the midpoint of unsigned samples; the zeros from the allocation would be the lowest
  // level, not silence.
  std::memset(pSamples, kSilentSample, count);
  iSampleCount = count;
  iSampleRate = RateOf(timeConstant);
  return EndsAfterFirstBlock(reader);
}

// Data may end right at the block or go on with a terminator, and what follows the terminator is
// not looked at. On failure the samples stay held, but bDecoded stays false.
bool EOB_VOC::EndsAfterFirstBlock(ZDataReader& reader) {
  if (!reader.IsAtEnd() && reader.GetByte() != kTerminator) {
    ZConsole::Error("EOBVOC: blocks behind the first are not read\n");
    return false;
  }
  bDecoded = true;
  return true;
}

bool EOB_VOC::Extract(const ZOutputPath& path) {
  ASound sound;
  ZFile wav;
  // The tests run left to right, so Save sees a sound only after Set has accepted the samples.
  if (path.IsNull() || !sound.Set(pSamples, iSampleCount, iSampleRate) || !sound.Save(&wav, SNDFORMAT_WAV))
    return false;
  return WriteOutput(wav, path, ".wav");
}
