// Times the picture and sound files: a 1024 x 1024 picture saved as a BMP and
// loaded back, and a 60-second 22050-Hz sound saved as a WAV and loaded back,
// 50 times each, through ZFile buffers written to and read from disk. Prints
// MB/s (MiB of file a second) for each direction.
//
//   media_io [directory for the scratch files]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "core/ZFile.h"

namespace {

const int kRounds = 50;
const unsigned kSide = 1024;
const uint32_t kSoundBytes = 60 * 22050;

class Stopwatch {
 public:
  void Start() { start_ = std::chrono::steady_clock::now(); }
  void Stop() {
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  double Seconds() const { return total_; }

 private:
  std::chrono::steady_clock::time_point start_;
  double total_ = 0;
};

void Report(const char* stage, double bytes, double seconds) {
  double mib = bytes / (1024.0 * 1024.0);
  std::printf("%-22s %8.3f s %10.1f MB/s\n", stage, seconds, seconds > 0 ? mib / seconds : 0.0);
}

// Saves into a ZFile and writes it to path, then loads the file back, kRounds
// times; save(ZFile*) and load(path) say whether they worked.
template <typename Save, typename Load>
bool TimeRoundTrips(const char* format, const std::string& path, Save save, Load load) {
  Stopwatch saving, loading;
  double fileBytes = 0;
  for (int i = 0; i < kRounds; i++) {
    saving.Start();
    ZFile out;
    bool saved = save(&out) && out.WriteFile(path.c_str());
    saving.Stop();
    fileBytes += out.GetLength();
    loading.Start();
    bool loaded = load(path);
    loading.Stop();
    if (!saved || !loaded) {
      std::fprintf(stderr, "%s round %d failed\n", format, i);
      return false;
    }
  }
  Report((std::string(format) + " save + WriteFile").c_str(), fileBytes, saving.Seconds());
  Report((std::string(format) + " ReadFile + load").c_str(), fileBytes, loading.Seconds());
  return true;
}

bool BenchImage(const std::string& path) {
  GImage image;
  if (!image.SetDimensions(kSide, kSide)) return false;
  for (unsigned y = 0; y < kSide; y++) {
    for (unsigned x = 0; x < kSide; x++) image.SetPixel(x, y, MakeColor4(x, y, x ^ y, 0));
  }
  return TimeRoundTrips(
      "BMP", path, [&](ZFile* out) { return image.Save(out, IMGFORMAT_BMP); },
      [&](const std::string& from) {
        GImage back(from.c_str(), IMGFORMAT_BMP);
        return back.IsValid() && back.GetBlue(1023, 5) == image.GetBlue(1023, 5);
      });
}

bool BenchSound(const std::string& path) {
  std::vector<uint8_t> samples(kSoundBytes);
  for (uint32_t i = 0; i < kSoundBytes; i++) samples[i] = static_cast<uint8_t>(128 + (i * 37) % 64);
  ASound sound;
  if (!sound.Set(samples.data(), kSoundBytes, 22050)) return false;
  return TimeRoundTrips(
      "WAV", path, [&](ZFile* out) { return sound.Save(out, SNDFORMAT_WAV); },
      [&](const std::string& from) {
        ZFile in;
        ASound back;
        return in.ReadFile(from.c_str(), true) && back.Load(&in, SNDFORMAT_WAV) &&
               back.GetSampleCount() == kSoundBytes;
      });
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const std::string stem = "vornak-media-bench-" + std::to_string(std::random_device{}());
  const std::string bmp = (dir / (stem + ".bmp")).string();
  const std::string wav = (dir / (stem + ".wav")).string();
  bool ok = BenchImage(bmp) && BenchSound(wav);
  std::error_code ec;
  fs::remove(bmp, ec);
  fs::remove(wav, ec);
  return ok ? 0 : 1;
}
