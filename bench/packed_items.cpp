// Unpacking speed of the packed items of a first-game container, in MB/s of
// unpacked output: every item of the real Atari graphics.dat whose stored
// size differs from its unpacked size (when VORNAK_REAL_DATA names the
// real-data directory), or else 278 generated picture-like items of the same
// total size, packed by the test writer. Beside it, as the baseline of the
// same run, a plain copy of the same output bytes; the ratio of the two is
// what to compare between machines. Also times DataPack::Read of the whole
// real container, which unpacks them.
//
//   packed_items [rounds]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "gdat/DataPack.h"
#include "gdat/PackedItem.h"
#include "support/LzwStreamBuilder.h"

namespace {

struct Item {
  std::vector<uint8_t> stored;
  std::vector<uint8_t> unpacked;
};

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_;
};

std::string RealContainer() {
  const char* dir = std::getenv("VORNAK_REAL_DATA");
  return dir != nullptr ? std::string(dir) + "/dm_graphics/dm1_atari_graphics.dat" : std::string();
}

// The packed items of a headerless pack: N, N stored sizes, N unpacked sizes
// (big-endian words), then the items.
bool ReadRealItems(const std::string& path, std::vector<Item>* items) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto word = [&](size_t at) { return at + 1 < file.size() ? (file[at] << 8 | file[at + 1]) : 0; };
  const size_t n = word(0);
  size_t at = 2 + 4 * n;
  for (size_t i = 0; i < n; i++) {
    const size_t stored = word(2 + 2 * i), size = word(2 + 2 * n + 2 * i);
    if (at + stored > file.size()) return false;
    if (stored != size) {
      Item item;
      item.stored.assign(file.begin() + at, file.begin() + at + stored);
      item.unpacked.resize(size);
      items->push_back(std::move(item));
    }
    at += stored;
  }
  return !items->empty();
}

// 278 items of 51 to 6801 bytes (265,823 in all, as the real container):
// rows of runs of a few colours, as the pictures hold.
std::vector<Item> GeneratedItems() {
  std::vector<Item> items;
  uint32_t seed = 1;
  size_t total = 0;
  for (int i = 0; i < 278; i++) {
    const size_t size = i == 277 ? 265823 - total : 51 + (static_cast<size_t>(i) * 937) % 1850;
    total += size;
    std::string plain;
    while (plain.size() < size) {
      seed = seed * 1103515245u + 12345u;
      const size_t run = 1 + (seed >> 16) % 9;
      plain.append(run, static_cast<char>(((seed >> 8) % 6) * 0x11));
    }
    plain.resize(size);
    const std::string packed = vtest::LzwStreamBuilder::Pack(plain);
    Item item;
    item.stored.assign(packed.begin(), packed.end());
    item.unpacked.resize(size);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::vector<Item> items;
  const std::string real = RealContainer();
  const bool fromReal = !real.empty() && ReadRealItems(real, &items);
  if (!fromReal) items = GeneratedItems();

  uint64_t bytes = 0;
  for (Item& item : items) {
    PackedItem::tResult r = PackedItem::Unpack(item.stored.data(), static_cast<uint32_t>(item.stored.size()),
                                               item.unpacked.data(), static_cast<uint32_t>(item.unpacked.size()));
    if (!r.bComplete) {
      std::fprintf(stderr, "an item does not unpack\n");
      return 1;
    }
    bytes += item.unpacked.size();
  }
  std::printf("%zu packed items (%s), %llu bytes unpacked, %d rounds\n", items.size(),
              fromReal ? "real Atari graphics.dat" : "generated", static_cast<unsigned long long>(bytes), rounds);

  std::vector<uint8_t> out(65536);
  uint64_t check = 0;
  Stopwatch unpackWatch;
  for (int r = 0; r < rounds; r++)
    for (const Item& item : items) {
      PackedItem::Unpack(item.stored.data(), static_cast<uint32_t>(item.stored.size()), out.data(),
                         static_cast<uint32_t>(item.unpacked.size()));
      check += out[0];
    }
  const double unpackSeconds = unpackWatch.Seconds();

  Stopwatch copyWatch;
  for (int r = 0; r < rounds; r++)
    for (const Item& item : items) {
      std::memcpy(out.data(), item.unpacked.data(), item.unpacked.size());
      check += out[r % item.unpacked.size()];
    }
  const double copySeconds = copyWatch.Seconds();

  const double mb = static_cast<double>(bytes) * rounds / (1024.0 * 1024.0);
  std::printf("unpack   %8.3f s %10.1f MB/s\n", unpackSeconds, mb / unpackSeconds);
  std::printf("copy     %8.3f s %10.1f MB/s (baseline)\n", copySeconds, mb / copySeconds);
  std::printf("unpack takes %.1f times as long as the copy\n", unpackSeconds / copySeconds);

  if (fromReal) {
    const int reads = std::max(1, rounds / 10);
    Stopwatch readWatch;
    for (int r = 0; r < reads; r++) {
      ZFile file;
      DataPack pack;
      if (!file.ReadFile(real.c_str(), true) || !pack.Read(&file)) {
        std::fprintf(stderr, "the real container does not read\n");
        return 1;
      }
      check += pack.GetItemCount();
    }
    std::printf("DataPack::Read of the whole container: %.2f ms\n", readWatch.Seconds() * 1000.0 / reads);
  }
  return check == 0 ? 2 : 0;
}
