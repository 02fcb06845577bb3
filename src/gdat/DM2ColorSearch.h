#ifndef VORNAK_GDAT_DM2COLORSEARCH_H
#define VORNAK_GDAT_DM2COLORSEARCH_H

#include <cstdint>

// Nearest-colour search over the Dungeon Master II palette (cDM2Palette),
// with a cache of answers that lasts the run: 256 buckets chosen by the mean
// of the three components, each holding up to 31 (colour, index) answers.
// Answers are never replaced: colours of a full bucket are searched over the
// whole palette every time. Single-threaded, like the rest of the codecs.

constexpr int kFastTableBuckets = 256;
constexpr int kFastTableSlots = 32;
// A bucket keeps one slot fewer than it has.
constexpr int kFastTableAnswers = kFastTableSlots - 1;

// |red - R| + 1.2 |green - G| + 0.8 |blue - B| with R, G, B of palette entry
// (entry taken modulo 256).
double ColorDistance(uint8_t red, uint8_t green, uint8_t blue, int entry);

// The nearest palette index (ties keep the lower index), through the cache.
int ClosestDM2Color(uint8_t red, uint8_t green, uint8_t blue);

// The same answer without the cache: a search over all 256 entries.
int SearchDM2ColorLinear(uint8_t red, uint8_t green, uint8_t blue);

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
