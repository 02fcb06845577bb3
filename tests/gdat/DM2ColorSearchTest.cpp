#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdat/DM2ColorSearch.h"
#include "gdat/DMPalettes.h"

namespace {

TEST(DM2ColorSearch, NamedColours) {
  ReinitDM2ColorFastTable();
  EXPECT_EQ(ClosestDM2Color(255, 255, 255), 255);
  EXPECT_EQ(ClosestDM2Color(0, 0, 0), 0);
  EXPECT_EQ(ClosestDM2Color(0, 0, 255), 47);
  EXPECT_EQ(ClosestDM2Color(255, 0, 0), 191);
  // The second time the answers come from the cache.
  EXPECT_EQ(SearchQuickDM2Color(_QuickHashFunction(0, 0, 255), _QuickHashFunction2(0, 0, 255)), 47);
  EXPECT_EQ(ClosestDM2Color(0, 0, 255), 47);
}

TEST(DM2ColorSearch, DistanceWeightsGreenMostAndBlueLeast) {
  // Entry 0 is black.
  EXPECT_DOUBLE_EQ(ColorDistance(10, 0, 0, 0), 10.0);
  EXPECT_DOUBLE_EQ(ColorDistance(0, 10, 0, 0), 12.0);
  EXPECT_DOUBLE_EQ(ColorDistance(0, 0, 10, 0), 8.0);
  // Entry 47 is blue 255.
  EXPECT_DOUBLE_EQ(ColorDistance(0, 0, 255, 47), 0.0);
}

TEST(DM2ColorSearch, Hashes) {
  EXPECT_EQ(_QuickHashFunction(255, 255, 255), 255);
  EXPECT_EQ(_QuickHashFunction(1, 1, 0), 0);
  EXPECT_EQ(_QuickHashFunction2(0x12, 0x34, 0x56), 0x123456);
}

TEST(DM2ColorSearch, BucketHoldsThirtyOneAnswersAndNeverReplacesThem) {
  ReinitDM2ColorFastTable();
  EXPECT_FALSE(_CheckHashCode(7));
  for (int k = 0; k < kFastTableAnswers; k++) EXPECT_TRUE(PushQuickDM2Color(7, k, k % 256));
  EXPECT_TRUE(_CheckHashCode(7));
  EXPECT_FALSE(PushQuickDM2Color(7, 1000, 1));  // full
  EXPECT_FALSE(PushQuickDM2Color(7, 3, 99));    // already there
  EXPECT_EQ(SearchQuickDM2Color(7, 3), 3);
  EXPECT_EQ(SearchQuickDM2Color(7, 1000), -1);
  EXPECT_FALSE(PushQuickDM2Color(256, 1, 1));
  EXPECT_FALSE(PushQuickDM2Color(-1, 1, 1));
  EXPECT_FALSE(_CheckHashCode(256));
  EXPECT_EQ(SearchQuickDM2Color(-5, 1), -1);
  ReinitDM2ColorFastTable();
  EXPECT_FALSE(_CheckHashCode(7));
}

TEST(DM2ColorSearch, ColoursOfOneBucketBeyondItsCapacityStillMatchTheLinearSearch) {
  ReinitDM2ColorFastTable();
  // 32 distinct colours whose mean is 100: all fall into bucket 100.
  struct Rgb {
    int r, g, b;
  };
  std::vector<Rgb> colours;
  for (int r = 60; colours.size() < 32; r += 5) {
    for (int g = 90; g <= 110 && colours.size() < 32; g += 10) colours.push_back({r, g, 300 - r - g});
  }
  for (int pass = 0; pass < 2; pass++) {
    for (const Rgb& c : colours) {
      ASSERT_EQ(_QuickHashFunction(c.r, c.g, c.b), 100);
      EXPECT_EQ(ClosestDM2Color(c.r, c.g, c.b), SearchDM2ColorLinear(c.r, c.g, c.b))
          << c.r << "," << c.g << "," << c.b << " pass " << pass;
    }
  }
  // The bucket kept the first 31 answers only.
  const Rgb& last = colours.back();
  EXPECT_EQ(SearchQuickDM2Color(100, _QuickHashFunction2(last.r, last.g, last.b)), -1);
  const Rgb& first = colours.front();
  EXPECT_GE(SearchQuickDM2Color(100, _QuickHashFunction2(first.r, first.g, first.b)), 0);
}

TEST(DM2ColorSearch, LinearSearchKeepsTheLowerIndexOnTies) {
  // Every ramp begins with black: black is entry 0, not 16 or 240.
  EXPECT_EQ(SearchDM2ColorLinear(0, 0, 0), 0);
  // A sample of colours agrees with a plain minimum over ColorDistance.
  for (int r = 0; r < 256; r += 37) {
    for (int g = 0; g < 256; g += 41) {
      for (int b = 0; b < 256; b += 43) {
        int best = 0;
        for (int i = 1; i < 256; i++) {
          if (ColorDistance(r, g, b, i) < ColorDistance(r, g, b, best)) best = i;
        }
        EXPECT_EQ(SearchDM2ColorLinear(r, g, b), best);
      }
    }
  }
}

// A small deterministic generator (xorshift), so that every run checks the
// same colours and palettes.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x2545F491u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next() >> 8); }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state_;
};

// Palette rows: blue, green, red, 0.
typedef std::vector<std::array<int, 4>> Palette;

// The grid against the plain search over 100,000 random colours.
void ExpectGridMatchesPlainSearch(const Palette& palette, uint32_t seed, const std::string& name) {
  const int count = static_cast<int>(palette.size());
  std::unique_ptr<tPaletteRow[]> rows(new tPaletteRow[palette.size()]);
  for (int i = 0; i < count; i++) {
    for (int c = 0; c < 4; c++) rows[i][c] = palette[i][c];
  }
  const NearestColorGrid grid(rows.get(), count);
  Random random(seed);
  int differences = 0;
  for (int i = 0; i < 100000; i++) {
    const uint8_t r = random.Byte(), g = random.Byte(), b = random.Byte();
    const int expected = SearchColorLinear(rows.get(), count, r, g, b);
    const int found = grid.Nearest(r, g, b);
    if (found != expected && differences++ < 5) {
      ADD_FAILURE() << name << ": colour " << int(r) << "," << int(g) << "," << int(b) << " gives " << found
                    << ", the plain search " << expected;
    }
  }
  EXPECT_EQ(differences, 0) << name;
}

// A 16-colour table (red, green, blue with 4-bit components) as palette rows.
Palette FromSixteenColours(const int table[kDMPaletteSize][4]) {
  Palette palette;
  for (int i = 0; i < kDMPaletteSize; i++) palette.push_back({table[i][2] * 17, table[i][1] * 17, table[i][0] * 17, 0});
  return palette;
}

TEST(NearestColorGrid, MatchesThePlainSearchForEveryBuiltInPalette) {
  Palette dm2;
  for (const auto& row : cDM2Palette) dm2.push_back({row[0], row[1], row[2], row[3]});
  ExpectGridMatchesPlainSearch(dm2, 1, "Dungeon Master II");
  ExpectGridMatchesPlainSearch(FromSixteenColours(cDMStandardPalette), 2, "standard");
  ExpectGridMatchesPlainSearch(FromSixteenColours(cPaletteReplacement), 3, "replacement");
  ExpectGridMatchesPlainSearch(FromSixteenColours(cIMG7Palette), 4, "IMG7");
}

TEST(NearestColorGrid, TheDungeonMasterIIGridAnswersLikeTheLinearSearch) {
  const NearestColorGrid& grid = DM2ColorGrid();
  Random random(7);
  for (int i = 0; i < 20000; i++) {
    const uint8_t r = random.Byte(), g = random.Byte(), b = random.Byte();
    ASSERT_EQ(grid.Nearest(r, g, b), SearchDM2ColorLinear(r, g, b)) << int(r) << "," << int(g) << "," << int(b);
  }
  // Each cell lists a few entries, never none: every colour has an entry
  // nearer than 765.
  EXPECT_GE(grid.CandidateCount(0, 0, 0), 1u);
  EXPECT_LT(grid.CandidateCount(128, 128, 128), 64u);
}

// Kinds of random palettes: plain, drawn from a few colours (many repeated
// entries), on a coarse lattice (many colours at equal distances from two
// entries, and equal keys that round apart), fewer than 256 entries, and
// grey with small offsets.
enum eRandomPalette { kPlain, kRepeated, kLattice, kShort, kNearGrey, kRandomPaletteKinds };

Palette RandomPalette(uint32_t number) {
  Random random(1000 + number);
  const auto kind = static_cast<eRandomPalette>(number % kRandomPaletteKinds);
  const int count = kind == kShort ? 1 + static_cast<int>(random.Below(255)) : 256;
  Palette pool;
  for (int i = 0; i < 12; i++) pool.push_back({random.Byte(), random.Byte(), random.Byte(), 0});
  Palette palette;
  for (int i = 0; i < count; i++) {
    switch (kind) {
      case kRepeated:
        palette.push_back(pool[random.Below(static_cast<uint32_t>(pool.size()))]);
        break;
      case kLattice:
        palette.push_back({static_cast<int>(random.Below(6)) * 51, static_cast<int>(random.Below(6)) * 51,
                           static_cast<int>(random.Below(6)) * 51, 0});
        break;
      case kNearGrey: {
        const int grey = random.Byte();
        auto near = [&] { return std::min(255, std::max(0, grey + static_cast<int>(random.Below(7)) - 3)); };
        palette.push_back({near(), near(), near(), 0});
        break;
      }
      default:
        palette.push_back({random.Byte(), random.Byte(), random.Byte(), 0});
    }
  }
  return palette;
}

class NearestColorGridRandomPalette : public ::testing::TestWithParam<uint32_t> {};

TEST_P(NearestColorGridRandomPalette, MatchesThePlainSearch) {
  const uint32_t number = GetParam();
  ExpectGridMatchesPlainSearch(RandomPalette(number), 5000 + number, "random palette " + std::to_string(number));
}

INSTANTIATE_TEST_SUITE_P(Fifty, NearestColorGridRandomPalette, ::testing::Range(0u, 50u));

TEST(NearestColorGrid, EqualKeysAreSettledByTheDistanceInDoubles) {
  // From (100, 100, 100): entry 0 is two green steps away (2.4), entry 1
  // three blue steps (2.4000000000000004 in doubles): entry 0 is nearer.
  // Swapped, entry 1 still wins though it comes second.
  const tPaletteRow pair[2] = {{100, 102, 100, 0}, {103, 100, 100, 0}};
  EXPECT_EQ(SearchColorLinear(pair, 2, 100, 100, 100), 0);
  EXPECT_EQ(NearestColorGrid(pair, 2).Nearest(100, 100, 100), 0);
  const tPaletteRow swapped[2] = {{103, 100, 100, 0}, {100, 102, 100, 0}};
  EXPECT_EQ(SearchColorLinear(swapped, 2, 100, 100, 100), 1);
  EXPECT_EQ(NearestColorGrid(swapped, 2).Nearest(100, 100, 100), 1);
  // Entries at exactly the same distance: the lower index.
  const tPaletteRow twins[3] = {{0, 0, 0, 0}, {90, 90, 90, 0}, {110, 110, 110, 0}};
  EXPECT_EQ(NearestColorGrid(twins, 3).Nearest(100, 100, 100), 1);
  // No entry nearer than 765: entry 0, as the plain search gives.
  const tPaletteRow white[2] = {{255, 255, 255, 0}, {255, 255, 255, 0}};
  EXPECT_EQ(SearchColorLinear(white, 2, 0, 0, 0), 0);
  EXPECT_EQ(NearestColorGrid(white, 2).Nearest(0, 0, 0), 0);
  EXPECT_EQ(NearestColorGrid(white, 2).Nearest(1, 0, 0), 0);
  // No palette at all.
  EXPECT_EQ(NearestColorGrid(nullptr, 0).Nearest(1, 2, 3), 0);
}

TEST(NearestColorGrid, PicturesConvertPixelByPixel) {
  // Runs of one colour take the answer of the run's first pixel.
  const uint8_t rgb[] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 7, 200, 90};
  uint8_t indices[6] = {};
  NearestDM2Colors(rgb, 6, indices);
  for (int p = 0; p < 6; p++) {
    EXPECT_EQ(indices[p], SearchDM2ColorLinear(rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2])) << p;
  }
  NearestDM2Colors(rgb, 0, indices);
}

}  // namespace
