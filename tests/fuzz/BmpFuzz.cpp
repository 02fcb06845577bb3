// The BMP picture reader, and the check of a BMP file's size by its headers.
#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::CheckHead(GFormatBMP::kSizeCheck, data, size);
  auto file = vfuzz::FileOf(data, size);
  GFormatBMP::TryLoad(file.get());
  file->Rewind();
  GImage image;
  GFormatBMP::Load(file.get(), &image);
  return 0;
}
