// The size check of every Eye of the Beholder and Lands of Lore file kind:
// the head walked for the size it declares, against its own size and
// against a file far larger than any the games hold.
#include "eob/EOBFileSize.h"
#include "fuzz/FuzzTools.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int kind = 0; kind < EOBFileSize::kKinds; ++kind) {
    vfuzz::CheckHead(EOBFileSize::Check(static_cast<EOBFileSize::tKind>(kind)), data, size);
  }
  return 0;
}
