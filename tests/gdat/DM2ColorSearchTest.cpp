#include <gtest/gtest.h>

#include <vector>

#include "gdat/DM2ColorSearch.h"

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

}  // namespace
