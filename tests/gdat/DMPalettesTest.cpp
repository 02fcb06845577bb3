/*
 * Checks the palette an image item works with, the item's defaults and setters, and the fixed
 * colour tables. Choosing an alternate colour only records the choice; UpdateInternalPalette then
 * builds the palette from it, so the order of the two calls matters. The 16-colour tables hold
 * red, green, blue, while the 256-colour one is read as blue, green, red and a fourth component.
 */
#include <gtest/gtest.h>

#include "gdat/DMPalettes.h"
#include "gdat/IMG1.h"
#include "gdat/ImageTestTools.h"

namespace {

// One alternate colour with the red, green and blue expected in the two entries it can change.
struct AlternateCase {
  tDMAlternateColor color;
  int entry9[3];
  int entry10[3];
};

class AlternateColorTest : public testing::TestWithParam<AlternateCase> {};

TEST_P(AlternateColorTest, ReplacesEntriesNineAndTen) {
  const AlternateCase& c = GetParam();
  IMG1 item;
  item.SetAlternateColor(c.color);
  item.UpdateInternalPalette();
  for (int i = 0; i < kDMPaletteSize; i++) {
    // Entries other than 9 and 10 must equal the standard palette. With colour 3, entry 9 becomes
    // 12, 10, 0 and entry 10 becomes 0, 6, 0.
    const int* expected = cDMStandardPalette[i];
    if (i == 9) expected = c.entry9;
    if (i == 10) expected = c.entry10;
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(item.GetInternalPaletteEntry(i)[k], expected[k]) << "entry " << i << " component " << k;
    }
  }
}

// Only 1 to 7 select a pair of their own; 8, 255 and -1 give the same result as 0.
INSTANTIATE_TEST_SUITE_P(
    Palettes, AlternateColorTest,
    testing::Values(AlternateCase{0, {15, 10, 0}, {13, 8, 6}}, AlternateCase{8, {15, 10, 0}, {13, 8, 6}},
                    AlternateCase{255, {15, 10, 0}, {13, 8, 6}}, AlternateCase{-1, {15, 10, 0}, {13, 8, 6}},
                    AlternateCase{1, {0, 0, 10}, {0, 0, 8}}, AlternateCase{2, {10, 0, 10}, {8, 0, 8}},
                    AlternateCase{3, {12, 10, 0}, {0, 6, 0}}, AlternateCase{4, {12, 10, 0}, {8, 6, 0}},
                    AlternateCase{5, {6, 4, 0}, {8, 6, 0}}, AlternateCase{6, {14, 10, 0}, {14, 8, 0}},
                    AlternateCase{7, {8, 0, 0}, {6, 0, 0}}));

TEST(Palettes, AlternateColourTakesEffectAtTheNextUpdateOnly) {
  IMG1 item;
  item.UpdateInternalPalette();
  item.SetAlternateColor(3);
  // Still 15, as no update has followed the choice; colour 3 would give 12. It is set back to 0
  // before the next update, so it never reaches the palette.
  EXPECT_EQ(item.GetInternalPaletteEntry(9)[0], 15);
  item.SetAlternateColor(0);
  item.UpdateInternalPalette();
  EXPECT_EQ(item.GetInternalPaletteEntry(9)[0], 15);
}

TEST(Palettes, NewImageItemDefaults) {
  IMG1 item;
  EXPECT_EQ(item.GetWidth(), 0);
  EXPECT_EQ(item.GetHeight(), 0);
  EXPECT_EQ(item.GetPixels(), nullptr);
  EXPECT_EQ(item.GetAlternateColor(), 0);
  EXPECT_FALSE(item.IsIntermediateImage());
  EXPECT_EQ(item.GetExtractionScale(), 1u);
  EXPECT_FALSE(item.IsBackgroundForced());
  EXPECT_EQ(item.GetBackgroundColor()[0], 255u);
  EXPECT_EQ(item.GetBackgroundColor()[1], 0u);
  EXPECT_EQ(item.GetBackgroundColor()[2], 255u);
}

TEST(Palettes, ForcedBackgroundComponentsAreHeldAt255) {
  IMG1 item;
  EXPECT_TRUE(item.ForceBackgroundColor(300, 0, 1000));
  EXPECT_TRUE(item.IsBackgroundForced());
  EXPECT_EQ(item.GetBackgroundColor()[0], 255u);
  EXPECT_EQ(item.GetBackgroundColor()[1], 0u);
  EXPECT_EQ(item.GetBackgroundColor()[2], 255u);
}

TEST(Palettes, SettersStoreTheirValue) {
  IMG1 item;
  EXPECT_TRUE(item.SetExtractionScale(3));
  EXPECT_EQ(item.GetExtractionScale(), 3u);
  EXPECT_TRUE(item.SetIntermediateImage(true));
  // This setter returns the value it stored, so false here is not a failure.
  EXPECT_FALSE(item.SetIntermediateImage(false));
}

// Either edge at 640 is enough to refuse a picture, and so is the zero size of a new item.
TEST(Palettes, IsValidLimitsTheEdgesTo639) {
  EXPECT_FALSE(vtest::PictureOf<IMG1>(640, 10, {})->IsValid());
  EXPECT_FALSE(vtest::PictureOf<IMG1>(10, 640, {})->IsValid());
  EXPECT_TRUE(vtest::PictureOf<IMG1>(639, 639, {})->IsValid());
  EXPECT_FALSE(IMG1().IsValid());
}

TEST(Palettes, DM2PaletteAccessor) {
  EXPECT_EQ(GetDM2PaletteColor(63, 2), 0);
  EXPECT_EQ(GetDM2PaletteColor(63, 1), 255);
  EXPECT_EQ(GetDM2PaletteColor(63, 0), 255);
  // Indices wrap instead of running off the table: 261 becomes 5 and component 4 becomes 0. Below,
  // -1 becomes 255 and -2 becomes 2.
  EXPECT_EQ(GetDM2PaletteColor(261, 4), GetDM2PaletteColor(5, 0));
  EXPECT_EQ(GetDM2PaletteColor(5, 0), 6);
  EXPECT_EQ(GetDM2PaletteColor(255, 3), 0);
  EXPECT_EQ(GetDM2PaletteColor(-1, -2), GetDM2PaletteColor(255, 2));
}

TEST(Palettes, DM2PaletteRampsStartWithBlack) {
  for (int ramp = 0; ramp < 16; ramp++) {
    // Ramps are 16 entries long, so this visits 0, 16, 32 and on to 240. Entries 47 and 191 below
    // are the last of their ramps.
    for (int c = 0; c < 4; c++) EXPECT_EQ(GetDM2PaletteColor(ramp * 16, c), 0) << ramp;
  }
  EXPECT_EQ(GetDM2PaletteColor(47, 0), 255);  // pure blue
  EXPECT_EQ(GetDM2PaletteColor(191, 2), 255);  // pure red
  EXPECT_EQ(GetDM2PaletteColor(191, 0), 0);
}

TEST(Palettes, IMG7PaletteDiffersFromTheStandardOneInFiveEntries) {
  int differing = 0;
  for (int i = 0; i < kDMPaletteSize; i++) {
    bool same = true;
    // An entry counts once, however many of its components differ.
    for (int k = 0; k < 3; k++) same = same && cIMG7Palette[i][k] == cDMStandardPalette[i][k];
    if (!same) differing++;
  }
  EXPECT_EQ(differing, 5);
}

}  // namespace
