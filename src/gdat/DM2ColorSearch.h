#ifndef VORNAK_GDAT_DM2COLORSEARCH_H
#define VORNAK_GDAT_DM2COLORSEARCH_H

#include <cstdint>
#include <vector>

// Nearest-colour search over the Dungeon Master II palette (cDM2Palette).
// The picture conversions go through the palette's NearestColorGrid;
// ClosestDM2Color keeps a cache of answers that lasts the run: 256 buckets
// chosen by the mean of the three components, each holding up to 31 (colour,
// index) answers. Answers are never replaced: colours of a full bucket are
// looked up in the grid every time. Single-threaded, like the rest of the
// codecs (the grid itself is read only once built).

constexpr int kFastTableBuckets = 256;
constexpr int kFastTableSlots = 32;
// A bucket keeps one slot fewer than it has.
constexpr int kFastTableAnswers = kFastTableSlots - 1;

// A palette row: blue, green, red and an unused fourth value, components 0
// to 255 (the layout of cDM2Palette).
typedef int tPaletteRow[4];

// |red - R| + 1.2 |green - G| + 0.8 |blue - B| with R, G, B of palette entry
// (entry taken modulo 256).
double ColorDistance(uint8_t red, uint8_t green, uint8_t blue, int entry);

// The nearest palette index (ties keep the lower index), through the cache.
int ClosestDM2Color(uint8_t red, uint8_t green, uint8_t blue);

// The same answer without the cache: a search over all 256 entries.
int SearchDM2ColorLinear(uint8_t red, uint8_t green, uint8_t blue);

// The plain search over the `count` rows of any palette: the entry at the
// smallest distance, computed in doubles as ColorDistance does, the lower
// index on equal distances; 0 when no entry is nearer than 765.
int SearchColorLinear(const tPaletteRow* palette, int count, uint8_t red, uint8_t green, uint8_t blue);

// The same answers as SearchColorLinear for one palette, found among a few
// entries: the RGB cube is cut into 32 x 32 x 32 cells, and each cell lists
// the entries that can be the nearest to some colour of it. Built once per
// palette (about a million entry-cell pairs looked at), then read only.
class NearestColorGrid {
 public:
  // A palette of 1 to 256 rows (more are not looked at); the grid copies it.
  NearestColorGrid(const tPaletteRow* palette, int count);

  int Nearest(uint8_t red, uint8_t green, uint8_t blue) const;

  // How many entries the cell of a colour lists (for tests and benchmarks).
  uint32_t CandidateCount(uint8_t red, uint8_t green, uint8_t blue) const;

 private:
  struct tCandidate {
    uint8_t red, green, blue, index;
  };
  static constexpr int kCellShift = 3;
  static constexpr int kCellsPerAxis = 256 >> kCellShift;

  static int Cell(uint8_t red, uint8_t green, uint8_t blue) {
    return ((red >> kCellShift) * kCellsPerAxis + (green >> kCellShift)) * kCellsPerAxis + (blue >> kCellShift);
  }
  // Appends to out the entries of first to last that can answer for a colour
  // of cell `cell` of the grid whose cells have edges of 2^shift.
  static void ListCell(int cell, int shift, const tCandidate* first, const tCandidate* last,
                       std::vector<tCandidate>& out);
  // Settles equal keys with the distances in doubles.
  int BreakTie(const tCandidate* first, const tCandidate* last, int key, uint8_t red, uint8_t green,
               uint8_t blue) const;

  // The candidates of cell c are candidates_[start_[c]] up to candidates_[start_[c + 1]],
  // in palette order.
  std::vector<uint32_t> start_;
  std::vector<tCandidate> candidates_;
};

// The grid of cDM2Palette, built at the first call.
const NearestColorGrid& DM2ColorGrid();

// The nearest cDM2Palette index of each of n pixels of 3 bytes (red, green,
// blue) into indices[0 .. n-1], through the grid; a pixel of the same colour
// as the one before it takes its answer.
void NearestDM2Colors(const uint8_t* rgb, uint32_t n, uint8_t* indices);

// Bucket: (red + green + blue) / 3. Key: the 24-bit colour.
int _QuickHashFunction(uint8_t red, uint8_t green, uint8_t blue);
int _QuickHashFunction2(uint8_t red, uint8_t green, uint8_t blue);

// Empties the cache.
bool ReinitDM2ColorFastTable();

// True when the bucket exists and holds at least one answer.
bool _CheckHashCode(int bucket);

// The cached index of key in the bucket, or -1.
int SearchQuickDM2Color(int bucket, int key);

// Caches an answer; false when the key is already there, the bucket is full
// or the bucket does not exist.
bool PushQuickDM2Color(int bucket, int key, int value);

#endif
