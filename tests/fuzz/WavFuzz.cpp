// The WAV sound reader.
#include "alibrary/ASound.h"
#include "fuzz/FuzzTools.h"

// Hands the raw input to the loader as WAV and ignores the result, since a refusal ends the run
// normally.
VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  ASound sound;
  sound.Load(file.get(), SNDFORMAT_WAV);
  return 0;
}
