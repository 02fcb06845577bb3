/*
 * Decodes a sound that stores its rate but no count.
 */
#include "gdat/SND5.h"

#include "core/ZDataReader.h"

namespace {
const uint32_t kHeaderSize = 4;
}

bool SND5::Decode() {
  ZDataReader reader;
  if (!BeginDecode(reader, kHeaderSize, "SND5")) return false;
  const uint32_t rate = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kBigEndian));
  reader.Forward(2);
  // BeginDecode ensured the 4 header bytes, so this can't wrap; a bare header gives 0 samples.
  if (!AllocateSamples(ReadableSize() - kHeaderSize)) return false;
  iSampleRate = rate;
  ReadSamples(reader, kSignedBias);
  MarkDecoded(eDataTypeSND5);
  return true;
}
