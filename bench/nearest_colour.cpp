// Time of one RGB-to-palette conversion of a 640 x 480 picture through the
// nearest-colour search: IMG9::Convert and IMG3::Convert, over pseudo-random
// noise (nearly every pixel a new colour) and over a smooth gradient
// (neighbouring pixels share colours). "Cold" empties the colour cache before
// every conversion; "warm" converts once beforehand and keeps it. Each case
// first checks its result against the plain search over the whole palette and
// fails when a pixel differs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "gdat/DM2ColorSearch.h"
#include "gdat/IMG3.h"
#include "gdat/IMG9.h"

namespace {

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 480;

enum ePicture { kNoise, kGradient };
enum eCache { kCold, kWarm };

std::unique_ptr<GImage> MakePicture(ePicture kind) {
  auto picture = std::make_unique<GImage>();
  if (!picture->SetDimensions(kWidth, kHeight)) return nullptr;
  uint32_t seed = 0x2545F491u;
  for (unsigned y = 0; y < kHeight; y++) {
    for (unsigned x = 0; x < kWidth; x++) {
      unsigned r, g, b;
      if (kind == kNoise) {
        // xorshift32: the same noise on every run.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        r = seed & 0xFF;
        g = (seed >> 8) & 0xFF;
        b = (seed >> 16) & 0xFF;
      } else {
        r = x * 255 / (kWidth - 1);
        g = y * 255 / (kHeight - 1);
        b = (x + y) * 255 / (kWidth + kHeight - 2);
      }
      picture->SetPixel(x, y, MakeColor4(r, g, b, 0));
    }
  }
  return picture;
}

// The palette index that pixel p of the picture should have, searched over
// the whole palette without the cache.
int ExpectedIndex(const GImage& picture, uint32_t p) {
  const unsigned char* rgb = picture.GetPixels() + 3 * p;
  return SearchDM2ColorLinear(rgb[0], rgb[1], rgb[2]);
}

// IMG9 pixels are palette indices; so are IMG3 pixels, of the colour map,
// and the colours that did not make it into the map take entry 0.
bool SameAsUncached(const IMG9& item, const GImage& picture) {
  for (uint32_t p = 0; p < kWidth * kHeight; p++) {
    if (item.GetPixels()[p] != ExpectedIndex(picture, p)) return false;
  }
  return true;
}

bool SameAsUncached(const IMG3& item, const GImage& picture) {
  const uint8_t* map = item.GetColorMap();
  for (uint32_t p = 0; p < kWidth * kHeight; p++) {
    const int expected = ExpectedIndex(picture, p);
    const uint8_t index = item.GetPixels()[p];
    bool mapped = false;
    for (int i = 0; i < IMG3::kColorMapSize; i++) mapped = mapped || map[i] == expected;
    if (index != (mapped ? expected : map[0])) return false;
  }
  return true;
}

template <class T>
void Convert(benchmark::State& state, ePicture kind, eCache cache) {
  std::unique_ptr<GImage> picture = MakePicture(kind);
  if (picture == nullptr) {
    state.SkipWithError("no picture");
    return;
  }
  // The checked conversion comes first, so that IMG9's clearing of the
  // cache at the first conversion of the run is never timed; it also warms
  // the cache for the warm case.
  ReinitDM2ColorFastTable();
  T checked;
  if (!checked.Convert(picture.get()) || !SameAsUncached(checked, *picture)) {
    state.SkipWithError("conversion differs from the search without the cache");
    return;
  }
  for (auto _ : state) {
    if (cache == kCold) {
      state.PauseTiming();
      ReinitDM2ColorFastTable();
      state.ResumeTiming();
    }
    T item;
    benchmark::DoNotOptimize(item.Convert(picture.get()));
    benchmark::DoNotOptimize(item.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

template <class T>
void Register(const std::string& className) {
  for (ePicture kind : {kNoise, kGradient}) {
    for (eCache cache : {kCold, kWarm}) {
      const std::string name = className + "::Convert/" + (kind == kNoise ? "noise" : "gradient") + "/" +
                               (cache == kCold ? "cold" : "warm");
      benchmark::RegisterBenchmark(name.c_str(), Convert<T>, kind, cache)->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register<IMG9>("IMG9");
  Register<IMG3>("IMG3");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
