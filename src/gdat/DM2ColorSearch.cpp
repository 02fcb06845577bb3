#include "gdat/DM2ColorSearch.h"

#include <algorithm>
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

// Five times the distance, in whole numbers, from the absolute differences of
// the components. Over every difference of 0 to 255, a smaller key always
// means a smaller distance in doubles; but equal keys may round to different
// doubles (2 green steps give 2.4, 3 blue steps 2.4000000000000004), so a tie
// of keys is settled by the doubles.
inline int Key(int red, int green, int blue) { return 5 * red + 6 * green + 4 * blue; }
// The key of kFarthestDistance: no entry this far is ever taken.
constexpr int kFarthestKey = 5 * 255 + 6 * 255 + 4 * 255;

constexpr int kComponentBits = 8;
constexpr int kComponentValues = 1 << kComponentBits;

}  // namespace

int SearchColorLinear(const tPaletteRow* palette, int count, uint8_t red, uint8_t green, uint8_t blue) {
  double best = kFarthestDistance;
  int result = 0;
  for (int i = 0; i < count; i++) {
    const double d = Distance(red, green, blue, palette[i]);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

namespace {

// The span of differences between a component value and the values low to
// high of a cell: the smallest and the largest.
inline int NearestDifference(int v, int low, int high) { return v < low ? low - v : v > high ? v - high : 0; }
inline int FarthestDifference(int v, int low, int high) { return std::max(std::abs(v - low), std::abs(v - high)); }

}  // namespace

void NearestColorGrid::ListCell(int cell, int shift, const tCandidate* first, const tCandidate* last,
                                std::vector<tCandidate>& out) {
  const int perAxis = kComponentValues >> shift;
  const int edge = 1 << shift;
  const int lowR = cell / (perAxis * perAxis) * edge;
  const int lowG = cell / perAxis % perAxis * edge;
  const int lowB = cell % perAxis * edge;
  const int highR = lowR + edge - 1, highG = lowG + edge - 1, highB = lowB + edge - 1;
  // An entry whose nearest key over the cell is above the farthest key of
  // some other entry is farther than that entry from every colour of the
  // cell, so it never answers there; nor does one at kFarthestKey or more.
  int bound = kFarthestKey - 1;
  for (const tCandidate* e = first; e != last; e++) {
    bound = std::min(bound, Key(FarthestDifference(e->red, lowR, highR), FarthestDifference(e->green, lowG, highG),
                                FarthestDifference(e->blue, lowB, highB)));
  }
  for (const tCandidate* e = first; e != last; e++) {
    const int nearest = Key(NearestDifference(e->red, lowR, highR), NearestDifference(e->green, lowG, highG),
                            NearestDifference(e->blue, lowB, highB));
    if (nearest <= bound) out.push_back(*e);
  }
}

NearestColorGrid::NearestColorGrid(const tPaletteRow* palette, int count) {
  const int n = palette == nullptr ? 0 : std::clamp(count, 0, kComponentValues);
  std::vector<tCandidate> entries(n);
  for (int e = 0; e < n; e++) {
    entries[e] = {static_cast<uint8_t>(palette[e][2]), static_cast<uint8_t>(palette[e][1]),
                  static_cast<uint8_t>(palette[e][0]), static_cast<uint8_t>(e)};
  }
  // Cells of 64 x 64 x 64 colours first, from the whole palette; then each
  // level halves the edge, and a cell takes its entries from the list of the
  // larger cell that holds it, which keeps every entry that can answer in it.
  std::vector<uint32_t> parentStart = {0, static_cast<uint32_t>(n)};
  std::vector<tCandidate> parentList = entries;
  for (int shift = kComponentBits; shift >= kCellShift; shift--) {
    const int perAxis = kComponentValues >> shift;
    const int cells = perAxis * perAxis * perAxis;
    start_.assign(cells + 1, 0);
    candidates_.clear();
    for (int cell = 0; cell < cells; cell++) {
      // The cell one level up: each coordinate halved.
      const int r = cell / (perAxis * perAxis) / 2, g = cell / perAxis % perAxis / 2, b = cell % perAxis / 2;
      const int up = (r * (perAxis / 2) + g) * (perAxis / 2) + b;
      const int parent = shift == kComponentBits ? 0 : up;
      ListCell(cell, shift, parentList.data() + parentStart[parent], parentList.data() + parentStart[parent + 1],
               candidates_);
      start_[cell + 1] = static_cast<uint32_t>(candidates_.size());
    }
    if (shift > kCellShift) {
      parentStart.swap(start_);
      parentList.swap(candidates_);
    }
  }
  candidates_.shrink_to_fit();
}

int NearestColorGrid::Nearest(uint8_t red, uint8_t green, uint8_t blue) const {
  const int cell = Cell(red, green, blue);
  const tCandidate* first = candidates_.data() + start_[cell];
  const tCandidate* last = candidates_.data() + start_[cell + 1];
  int bestKey = kFarthestKey;
  int result = 0;
  bool tie = false;
  for (const tCandidate* c = first; c != last; c++) {
    const int key = Key(std::abs(red - c->red), std::abs(green - c->green), std::abs(blue - c->blue));
    if (key < bestKey) {
      bestKey = key;
      result = c->index;
      tie = false;
    } else if (key == bestKey) {
      tie = true;
    }
  }
  return tie ? BreakTie(first, last, bestKey, red, green, blue) : result;
}

int NearestColorGrid::BreakTie(const tCandidate* first, const tCandidate* last, int key, uint8_t red,
                               uint8_t green, uint8_t blue) const {
  double best = kFarthestDistance;
  int result = 0;
  for (const tCandidate* c = first; c != last; c++) {
    const int dr = std::abs(red - c->red), dg = std::abs(green - c->green), db = std::abs(blue - c->blue);
    if (Key(dr, dg, db) != key) continue;
    const double d = dr + kGreenWeight * dg + kBlueWeight * db;
    if (d < best) {
      best = d;
      result = c->index;
    }
  }
  return result;
}

uint32_t NearestColorGrid::CandidateCount(uint8_t red, uint8_t green, uint8_t blue) const {
  const int cell = Cell(red, green, blue);
  return start_[cell + 1] - start_[cell];
}

const NearestColorGrid& DM2ColorGrid() {
  static const NearestColorGrid grid(cDM2Palette, kDM2PaletteSize);
  return grid;
}

void NearestDM2Colors(const uint8_t* rgb, uint32_t n, uint8_t* indices) {
  const NearestColorGrid& grid = DM2ColorGrid();
  uint32_t previous = 0xFFFFFFFFu;
  uint8_t answer = 0;
  for (uint32_t p = 0; p < n; p++, rgb += 3) {
    const uint32_t colour = (static_cast<uint32_t>(rgb[0]) << 16) | (rgb[1] << 8) | rgb[2];
    if (colour != previous) {
      answer = static_cast<uint8_t>(grid.Nearest(rgb[0], rgb[1], rgb[2]));
      previous = colour;
    }
    indices[p] = answer;
  }
}

double ColorDistance(uint8_t red, uint8_t green, uint8_t blue, int entry) {
  return Distance(red, green, blue, cDM2Palette[entry & (kDM2PaletteSize - 1)]);
}

int SearchDM2ColorLinear(uint8_t red, uint8_t green, uint8_t blue) {
  return SearchColorLinear(cDM2Palette, kDM2PaletteSize, red, green, blue);
}

int ClosestDM2Color(uint8_t red, uint8_t green, uint8_t blue) {
  int bucket = _QuickHashFunction(red, green, blue);
  int key = _QuickHashFunction2(red, green, blue);
  int cached = SearchQuickDM2Color(bucket, key);
  if (cached >= 0) return cached;
  int result = DM2ColorGrid().Nearest(red, green, blue);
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
