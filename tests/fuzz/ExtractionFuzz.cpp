// The whole extraction of a graphics container, as "vornak -m dm2x" runs it,
// into a directory of the scratch directory.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fuzz/FuzzTools.h"
#include "shell/VRKApp.h"

VORNAK_FUZZ_PREPARE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out("input.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Tester_LoadAndExportGraphicsdat(nullptr, "input.dat", "out");
  std::error_code ec;
  std::filesystem::remove_all("out", ec);
  return 0;
}
