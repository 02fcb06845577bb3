// A voice file: decoded and written as WAV.
#include "eob/EOB_DATA.h"
#include "eob/EOB_VOC.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  EOB_DATA raw(file.get());
  EOB_VOC voice(&raw);
  if (voice.Decompress()) voice.Decode();
  voice.Extract("voice");
  return 0;
}
