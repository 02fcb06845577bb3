// Building a container from two others, as a script's gdat2 block does:
// create, merge container A, merge container B, 2000 AddDataNeutral of 32
// bytes, Finalize, Write; milliseconds per stage and in all. The containers
// (MergeContainers.h) are written at the start in a scratch directory, at
// full size (4630 elements, 5000 plain entries) and at half size, which is
// the baseline: with merges that take linear time the full-size merges take
// about twice as long as the half-size ones, with quadratic ones four times.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "MergeContainers.h"
#include "core/ZFile.h"
#include "gdat/GDAT.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kAdds = 2000;
constexpr int kAddSize = 32;

fs::path ScratchDirectory() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vornak-gdat-merge-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The paths of A and B of that size, written on first use.
std::pair<std::string, std::string> Containers(int elements, int plainEntries) {
  static std::map<int, std::pair<std::string, std::string>> made;
  auto found = made.find(elements);
  if (found != made.end()) return found->second;
  const fs::path dir = ScratchDirectory();
  const std::string a = (dir / ("a" + std::to_string(elements) + ".dat")).string();
  const std::string b = (dir / ("b" + std::to_string(elements) + ".dat")).string();
  if (!vbench::WriteMergeContainer(a, false, elements, plainEntries) ||
      !vbench::WriteMergeContainer(b, true, elements, plainEntries)) {
    return {};
  }
  made[elements] = {a, b};
  return made[elements];
}

// The merges print a line each: standard output goes to /dev/null while a
// build runs, so that the benchmark's table stays readable.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Average merge time (A and B) of the last run of each size, for the ratio.
std::map<int, double> mergeMs;
std::map<int, double> totalMs;

void Build(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const int plainEntries = static_cast<int>(state.range(1));
  const auto [a, b] = Containers(elements, plainEntries);
  if (a.empty()) {
    state.SkipWithError("can't write the containers");
    return;
  }
  // Entries at the end: A's, B's own half, and the adds.
  unsigned expectedEntries = static_cast<unsigned>((elements - 3) + plainEntries + plainEntries / 2 + kAdds);
  for (int i = 3; i < elements; i++) expectedEntries += i % 2;
  uint8_t data[kAddSize] = {};
  double stage[6] = {};
  int64_t runs = 0;
  for (auto _ : state) {
    QuietStdout quiet;
    const Clock::time_point t0 = Clock::now();
    GDAT* gdat = new GDAT();
    const Clock::time_point t1 = Clock::now();
    const bool mergedA = gdat->AddMerge(a.c_str(), false);
    const Clock::time_point t2 = Clock::now();
    const bool mergedB = gdat->AddMerge(b.c_str(), false);
    const Clock::time_point t3 = Clock::now();
    bool added = true;
    for (int i = 0; i < kAdds; i++) {
      data[0] = static_cast<uint8_t>(i);
      added = gdat->AddDataNeutral(data, kAddSize, 200, i % 256, 8, i / 256, 0, 0) && added;
    }
    const Clock::time_point t4 = Clock::now();
    gdat->Finalize();
    const Clock::time_point t5 = Clock::now();
    ZFile out;
    const bool written = gdat->Write(&out);
    const Clock::time_point t6 = Clock::now();
    const unsigned entries = gdat->GetEntryTable()->GetCount();
    delete gdat;
    if (!mergedA || !mergedB || !added || !written || entries != expectedEntries) {
      state.SkipWithError(("wrong container: " + std::to_string(entries) + " entries, " +
                           std::to_string(expectedEntries) + " expected")
                              .c_str());
      return;
    }
    const Clock::time_point times[7] = {t0, t1, t2, t3, t4, t5, t6};
    for (int s = 0; s < 6; s++) stage[s] += Ms(times[s], times[s + 1]);
    runs++;
  }
  const char* names[6] = {"create_ms", "mergeA_ms", "mergeB_ms", "adds_ms", "finalize_ms", "write_ms"};
  double total = 0;
  for (int s = 0; s < 6; s++) {
    state.counters[names[s]] = stage[s] / runs;
    total += stage[s] / runs;
  }
  state.counters["total_ms"] = total;
  mergeMs[elements] = (stage[1] + stage[2]) / runs;
  totalMs[elements] = total;
}

}  // namespace

BENCHMARK(Build)
    ->Name("GDAT/build")
    ->Args({vbench::kMergeElements / 2, vbench::kMergePlainEntries / 2})
    ->Args({vbench::kMergeElements, vbench::kMergePlainEntries})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int full = vbench::kMergeElements;
  const int half = vbench::kMergeElements / 2;
  if (mergeMs.count(full) != 0 && mergeMs.count(half) != 0 && mergeMs[half] > 0) {
    std::printf("merges: %.2f ms at full size, %.2f ms at half size, ratio %.2f (linear 2, quadratic 4)\n",
                mergeMs[full], mergeMs[half], mergeMs[full] / mergeMs[half]);
    std::printf("whole build at full size: %.2f ms (goal: under 500 ms)\n", totalMs[full]);
  }
  std::error_code ignored;
  fs::remove_all(ScratchDirectory(), ignored);
  return 0;
}
