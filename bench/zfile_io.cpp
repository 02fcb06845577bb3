// Times the whole-file path of ZFile: 64 MiB written through WriteFrom in
// 1-KiB pieces, EndWrite and WriteFile, then read back with ReadFile and
// walked with ReadDWord. Prints MB/s (MiB a second) for each stage.
//
//   zfile_io [directory for the scratch file]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/ZFile.h"

namespace {

// A multiple of both kPiece and 4: the write loop ends exactly at kTotal after 65,536 pieces, and
// the word walk leaves no odd bytes.
const uint32_t kTotal = 64u << 20;
const uint32_t kPiece = 1024;

// Runs from construction and never stops, so declare it right before the stage and call Seconds()
// before any untimed work.
class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void Report(const char* stage, double seconds) {
  // Each stage handles the same kTotal bytes, so 0.5 s prints 128.0 MB/s.
  double mib = static_cast<double>(kTotal) / (1024.0 * 1024.0);
  std::printf("%-26s %8.3f s %10.1f MB/s\n", stage, seconds, seconds > 0 ? mib / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  // The random number keeps runs sharing a directory from overwriting each other's file.
  const std::string path = (dir / ("vornak-zfile-bench-" + std::to_string(std::random_device{}()) + ".bin")).string();

  std::vector<uint8_t> piece(kPiece);
  for (uint32_t i = 0; i < kPiece; i++) piece[i] = static_cast<uint8_t>(i * 7 + 3);

  uint32_t expected = 0;
  {
    ZFile out;
    Stopwatch write;
    for (uint32_t done = 0; done < kTotal; done += kPiece) {
      if (!out.WriteFrom(piece.data(), kPiece)) {
        std::fprintf(stderr, "WriteFrom failed at %u\n", done);
        return 1;
      }
    }
    out.EndWrite();
    Report("WriteFrom 1 KiB + EndWrite", write.Seconds());
    // Taken between the two stopwatches, so the checksum counts in neither stage.
    expected = out.GetCheckSum(0, out.GetLength());
    Stopwatch save;
    if (!out.WriteFile(path.c_str())) {
      std::fprintf(stderr, "WriteFile %s failed\n", path.c_str());
      return 1;
    }
    Report("WriteFile", save.Seconds());
  }

  ZFile in;
  Stopwatch read;
  bool ok = in.ReadFile(path.c_str(), true);
  Report("ReadFile", read.Seconds());
  std::error_code ec;
  // The later stages use only what in holds, so the file goes before the check and a failed read
  // leaves none behind. With ec, a failed removal doesn't throw.
  fs::remove(path, ec);
  if (!ok || in.GetLength() != kTotal) {
    std::fprintf(stderr, "ReadFile gave %u bytes\n", in.GetLength());
    return 1;
  }

  Stopwatch words;
  // Intact data gives mix 0, as the pattern repeats every 256 bytes and equal words cancel in
  // pairs; the checksum decides the result.
  uint32_t value = 0, mix = 0;
  while (!in.IsAtEnd() && in.ReadDWord(&value, ZFile::kLittleEndian)) mix ^= value;
  Report("ReadDWord", words.Seconds());

  bool same = in.GetCheckSum(0, in.GetLength()) == expected;
  std::printf("check: %s (mix %08X)\n", same ? "same bytes" : "DIFFERENT BYTES", mix);
  return same ? 0 : 1;
}
