// Unpacking speed of LCW streams, in bytes of output a second: the packed
// pictures, level scripts and wall sets of the real-data directory (when
// VORNAK_REAL_DATA names it) and a generated 64000-byte stream that uses
// every kind of code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eob/EOB_DATA.h"
#include "eob/LCW.h"
#include "support/LcwStreamBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Paths relative to the real-data directory. ReadRealPayloads needs them all: one unreadable file
// skips the benchmark, so a reported speed covers the whole set.
const char* const kRealPayloads[] = {
    "eob2/BORDER.CPS", "eob2/CHARGENA.CPS", "eob2/DECORATE.CPS", "eob2/HEAD.CPS",    "eob2/INTRO.CPS",
    "eob2/LEVEL1.INF", "eob2/LEVEL2.INF",   "eob2/LEVEL3.INF",   "eob2/LEVEL4.INF",  "eob2/LEVEL5.INF",
    "eob2/DUNG.VCN",   "eob2/FOREST.VCN",   "westwood/FOUNTN.CPS",
};

// Decompress works from the whole file, Unpack from the bare stream and its output size.
struct Payload {
  Bytes file;  // the whole packed file
  Bytes stream;
  size_t unpacked = 0;
};

// The stream behind the packed-file header and its palette.
bool ReadPayload(const std::string& path, Payload* p) {
  std::ifstream f(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A file that can't be opened leaves the vector empty and is refused here too, before the header
  // bytes are indexed.
  if (file.size() < LCW::kHeaderSize) return false;
  // Little-endian: 00 FA 00 00 gives 0xFA00 = 64000. The top byte is widened before its shift,
  // since from 0x80 up it would not fit a signed int.
  size_t unpacked = file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<size_t>(file[7]) << 24);
  size_t palette = file[8] | (file[9] << 8);
  // The palette length comes from the file, so without this check the start of the stream could
  // lie past its end.
  if (LCW::kHeaderSize + palette > file.size()) return false;
  // Copied while file still holds its bytes; the move below has to come after it.
  p->stream.assign(file.begin() + LCW::kHeaderSize + palette, file.end());
  p->unpacked = unpacked;
  p->file = std::move(file);
  return true;
}

void Unpack(benchmark::State& state, const std::vector<Payload>& payloads) {
  // One buffer of the largest size serves every payload, which keeps allocation out of the timed
  // loop and each p.unpacked within bounds.
  size_t largest = 0;
  for (const Payload& p : payloads) largest = p.unpacked > largest ? p.unpacked : largest;
  Bytes out(largest);
  size_t bytes = 0;
  for (auto _ : state) {
    for (const Payload& p : payloads) {
      LCW::tResult r = LCW::Unpack(p.stream.data(), p.stream.size(), out.data(), p.unpacked,
                                   LCW::kFlavourPackedFile);
      // These two keep the compiler from dropping an unpacking whose output nobody reads.
      benchmark::DoNotOptimize(r);
      benchmark::ClobberMemory();
      bytes += r.written;
    }
  }
  // The sum over all iterations; the library divides it by the measured time.
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

bool ReadRealPayloads(benchmark::State& state, std::vector<Payload>* payloads) {
  const char* dir = std::getenv("VORNAK_REAL_DATA");
  if (dir == nullptr) {
    state.SkipWithError("VORNAK_REAL_DATA is not set");
    return false;
  }
  for (const char* name : kRealPayloads) {
    Payload p;
    if (!ReadPayload(std::string(dir) + "/" + name, &p)) {
      state.SkipWithError("a real payload could not be read");
      return false;
    }
    payloads->push_back(std::move(p));
  }
  return true;
}

// EOB_DATA::Decompress as the file classes run it: a fresh object holding the
// packed file (a copy of the raw item), unpacked in place.
void Decompress(benchmark::State& state, const std::vector<Payload>& payloads) {
  std::vector<DATA*> raw;
  // Built once, outside the timing, and owned here until the deletes after the loop.
  for (const Payload& p : payloads) raw.push_back(new DATA(p.file.data(), static_cast<unsigned>(p.file.size())));
  size_t bytes = 0;
  for (auto _ : state) {
    for (DATA* item : raw) {
      // Made anew each time because Decompress replaces the packed bytes; its construction is part
      // of the measured time.
      EOB_DATA d(item);
      if (!d.Decompress()) {
        state.SkipWithError("Decompress failed");
        break;
      }
      benchmark::DoNotOptimize(d.GetData());
      bytes += d.GetLength();
    }
  }
  for (DATA* item : raw) delete item;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_Decompress_RealPayloads(benchmark::State& state) {
  std::vector<Payload> payloads;
  if (ReadRealPayloads(state, &payloads)) Decompress(state, payloads);
}
BENCHMARK(BM_Decompress_RealPayloads);

void BM_Unpack_RealPayloads(benchmark::State& state) {
  std::vector<Payload> payloads;
  if (ReadRealPayloads(state, &payloads)) Unpack(state, payloads);
}
BENCHMARK(BM_Unpack_RealPayloads);

// File and stream come from one builder, so both generated benchmarks decode the same data.
Payload Generated() {
  vtest::LcwStreamBuilder b = vtest::LcwStreamBuilder::Mixed(64000);
  Payload p;
  p.file = b.PackedFile();
  p.stream = b.stream();
  p.unpacked = b.plain().size();
  return p;
}

// The temporary list lives until the call returns, and is built before timing starts.
void BM_Decompress_GeneratedEveryCode(benchmark::State& state) { Decompress(state, {Generated()}); }
BENCHMARK(BM_Decompress_GeneratedEveryCode);

void BM_Unpack_GeneratedEveryCode(benchmark::State& state) { Unpack(state, {Generated()}); }
BENCHMARK(BM_Unpack_GeneratedEveryCode);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
