// The BMP picture reader.
#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = vfuzz::FileOf(data, size);
  GFormatBMP::TryLoad(file.get());
  file->Rewind();
  GImage image;
  GFormatBMP::Load(file.get(), &image);
  return 0;
}
