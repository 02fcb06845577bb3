/*
 * Decodes a counted, nibble-packed sound; AllocateSamples must come first, since UnpackNibbles
 * fills as many samples as it allocated.
 */
#include "gdat/SND1.h"

#include "core/ZDataReader.h"

namespace {
const uint32_t kHeaderSize = 2;
}

bool SND1::Decode() {
  ZDataReader reader;
  if (!BeginDecode(reader, kHeaderSize, "SND1")) return false;
  if (!AllocateSamples(static_cast<uint32_t>(reader.GetUint16(ZDataReader::kBigEndian)))) return false;
  iSampleRate = kDefaultRate;
  if (!UnpackNibbles(reader, true)) return false;
  MarkDecoded(eDataTypeSND1);
  return true;
}
