#include "gdat/DM2ColorSearch.h"

#include <cstdlib>

#include "gdat/DMPalettes.h"

namespace {

// Weights of the distance: green counts most, blue least.
constexpr double kGreenWeight = 1.2;
constexpr double kBlueWeight = 0.8;
// No colour is this far from every entry: black alone is at most 765 away,
// and only white reaches it, which is an entry itself.
constexpr double kFarthestDistance = 765.0;

struct tFastSlot {
  int32_t key;
  int32_t value;
};

tFastSlot _FastTable[kFastTableBuckets][kFastTableSlots];
uint32_t _FastMark[kFastTableBuckets];
uint32_t _FastLastIndex[kFastTableBuckets];

bool IsBucket(int bucket) { return bucket >= 0 && bucket < kFastTableBuckets; }

inline double Distance(int red, int green, int blue, const int entry[4]) {
  return std::abs(red - entry[2]) + kGreenWeight * std::abs(green - entry[1]) +
         kBlueWeight * std::abs(blue - entry[0]);
}

}  // namespace

double ColorDistance(uint8_t red, uint8_t green, uint8_t blue, int entry) {
  return Distance(red, green, blue, cDM2Palette[entry & (kDM2PaletteSize - 1)]);
}

int SearchDM2ColorLinear(uint8_t red, uint8_t green, uint8_t blue) {
  double best = kFarthestDistance;
  int result = 0;
  for (int i = 0; i < kDM2PaletteSize; i++) {
    double d = Distance(red, green, blue, cDM2Palette[i]);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

int ClosestDM2Color(uint8_t red, uint8_t green, uint8_t blue) {
  int bucket = _QuickHashFunction(red, green, blue);
  int key = _QuickHashFunction2(red, green, blue);
  int cached = SearchQuickDM2Color(bucket, key);
  if (cached >= 0) return cached;
  int result = SearchDM2ColorLinear(red, green, blue);
  PushQuickDM2Color(bucket, key, result);
  return result;
}

int _QuickHashFunction(uint8_t red, uint8_t green, uint8_t blue) {
  return (red + green + blue) / 3;
}

int _QuickHashFunction2(uint8_t red, uint8_t green, uint8_t blue) {
  return red * 65536 + green * 256 + blue;
}

bool ReinitDM2ColorFastTable() {
  for (int b = 0; b < kFastTableBuckets; b++) {
    for (int s = 0; s < kFastTableSlots; s++) {
      _FastTable[b][s].key = -1;
      _FastTable[b][s].value = 0;
    }
    _FastMark[b] = 0;
    _FastLastIndex[b] = 0;
  }
  return true;
}

bool _CheckHashCode(int bucket) { return IsBucket(bucket) && _FastMark[bucket] != 0; }

int SearchQuickDM2Color(int bucket, int key) {
  if (!_CheckHashCode(bucket)) return -1;
  for (uint32_t s = 0; s < _FastLastIndex[bucket]; s++) {
    if (_FastTable[bucket][s].key == key) return _FastTable[bucket][s].value;
  }
  return -1;
}

bool PushQuickDM2Color(int bucket, int key, int value) {
  if (!IsBucket(bucket)) return false;
  if (SearchQuickDM2Color(bucket, key) >= 0) return false;
  uint32_t used = _FastLastIndex[bucket];
  if (used >= static_cast<uint32_t>(kFastTableAnswers)) return false;
  _FastTable[bucket][used].key = key;
  _FastTable[bucket][used].value = value;
  _FastMark[bucket] = 1;
  _FastLastIndex[bucket] = used + 1;
  return true;
}
