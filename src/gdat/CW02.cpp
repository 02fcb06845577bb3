/*
 * Steps over the first 58 bytes, sizes the sample buffer from the bytes left and unpacks those at
 * a fixed rate.
 */
#include "gdat/CW02.h"

#include "core/ZDataReader.h"

namespace {
const uint32_t kHeaderSize = 58;
}

bool CW02::Decode() {
  ZDataReader reader;
  if (!BeginDecode(reader, kHeaderSize, "CW02")) return false;
  reader.Forward(kHeaderSize);
  if (!AllocateSamples(ReadableSize() - kHeaderSize)) return false;
  iSampleRate = kDefaultRate;
  if (!UnpackNibbles(reader, false)) return false;
  MarkDecoded(eDataTypeCW02);
  return true;
}
