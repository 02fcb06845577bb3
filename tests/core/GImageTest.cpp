/*
 * Exercises GImage on images small enough to work out by hand, from single pixels and rectangles
 * to pasting, turning and rescaling. Tests usually give an image its size, fill it with the
 * position-dependent pattern, run one operation, and compare the result with colours recomputed
 * from the coordinates. Copies taken beforehand act as snapshots, so a refused operation can be
 * shown to have left the bytes alone. Tests that expect an error message capture stderr around the
 * call, and each capture must be ended before another begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/GImage.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Every pixel of a different colour: red 10x + 1, green 10y + 2, blue x + y + 3.
uint32_t PatternColour(unsigned x, unsigned y) { return MakeColor4(10 * x + 1, 10 * y + 2, x + y + 3, 0); }

// ASSERT_TRUE returns from this helper only, so a failure here is recorded but the calling test
// runs on. Up to 10 x 10, the largest size used, the components reach 91, 92 and 21, so nothing is
// cut off at 255, and red is at least 1, so a pattern pixel is never mistaken for black.
void MakePattern(GImage& image, unsigned w, unsigned h) {
  ASSERT_TRUE(image.SetDimensions(w, h));
  for (unsigned y = 0; y < h; y++) {
    for (unsigned x = 0; x < w; x++) image.SetPixel(x, y, PatternColour(x, y));
  }
}

// The fourth byte is set to 0, so expected colours must also be built with 0 there.
uint32_t PixelAt(const GImage& image, int x, int y) {
  return MakeColor4(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 0);
}

// Copies the pixels out, so the result stays valid when the image is changed later. The length
// assumes three bytes per pixel with no padding between rows.
std::vector<unsigned char> Bytes(const GImage& image) {
  const unsigned char* p = image.GetPixels();
  return std::vector<unsigned char>(p, p + image.GetWidth() * image.GetHeight() * 3);
}

TEST(GImageColour, PackingHoldsEachComponentAt255) {
  // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7 and the fourth component on top:
  // 300 is held at 0xFF and 128 is 0x80.
  EXPECT_EQ(MakeColor4(300, 128, 0, 0), 0x00FF8000u);
  EXPECT_EQ(MakeColor4(1, 2, 3, 999), 0xFF010203u);
  COLOR3C c = MakeColor3C(10, 300, 255);
  EXPECT_EQ(c.r, 10);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 255);
}

TEST(GImage, NewImageIsBlackAndFillsColourEveryPixel) {
  GImage image;
  EXPECT_FALSE(image.IsValid());
  // Without dimensions there is nothing to colour, and the call reports that by returning false.
  EXPECT_FALSE(image.Fill(MakeColor4(1, 1, 1, 0)));
  ASSERT_TRUE(image.SetDimensions(2, 2));
  EXPECT_TRUE(image.IsValid());
  // 2 x 2 pixels of three bytes make 12.
  EXPECT_EQ(Bytes(image), std::vector<unsigned char>(12, 0));
  EXPECT_TRUE(image.Fill(MakeColor4(255, 0, 0, 0)));
  EXPECT_EQ(Bytes(image), (std::vector<unsigned char>{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
  EXPECT_TRUE(image.Fill(MakeColor3C(1, 2, 3)));
  EXPECT_EQ(PixelAt(image, 1, 1), MakeColor4(1, 2, 3, 0));
  // Flush takes the image back to having no size and no pixel memory, so a pointer from GetPixels
  // must not be kept across it.
  image.Flush();
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST(GImage, ZeroSizeIsRefused) {
  GImage image;
  // Capturing keeps the expected message out of the test output and lets the next lines check that
  // one was written.
  CaptureStderr();
  EXPECT_FALSE(image.SetDimensions(0, 5));
  EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
  EXPECT_FALSE(image.IsValid());
}

TEST(GImage, PixelAccessOutsideTheImage) {
  GImage image;
  EXPECT_FALSE(image.SetPixel(0, 0, 0xFFFFFF));
  EXPECT_EQ(image.GetRed(0, 0), 0);
  ASSERT_TRUE(image.SetDimensions(3, 2));
  // The fourth byte, 0xAA, has no place in the image and is dropped; the byte comparison at the
  // end of the test would show it otherwise.
  EXPECT_TRUE(image.SetPixel(2, 1, MakeColor4(7, 8, 9, 0xAA)));
  EXPECT_EQ(image.GetRed(2, 1), 7);
  EXPECT_EQ(image.GetGreen(2, 1), 8);
  EXPECT_EQ(image.GetBlue(2, 1), 9);
  EXPECT_FALSE(image.SetPixel(3, 0, 0xFFFFFF));
  EXPECT_FALSE(image.SetPixel(0, 2, 0xFFFFFF));
  // As unsigned, -1 becomes the largest value, which must be refused like any other column past
  // the right edge.
  EXPECT_FALSE(image.SetPixel(static_cast<unsigned>(-1), 0, 0xFFFFFF));
  // The getters take signed coordinates and answer 0 outside the image, so a caller can't tell
  // such a read from a black pixel.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}}) {
    EXPECT_EQ(image.GetRed(x, y), 0);
    EXPECT_EQ(image.GetGreen(x, y), 0);
    EXPECT_EQ(image.GetBlue(x, y), 0);
  }
  // Pixel (2, 1) is number 1 * 3 + 2 = 5, so its bytes start at offset 15, red first.
  EXPECT_EQ(Bytes(image), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 7, 8, 9}));
}

TEST(GImage, FillRectIsClippedToTheImage) {
  GImage image;
  ASSERT_TRUE(image.SetDimensions(4, 3));
  // The right and bottom edges are exclusive: y from 1 to 2 is row 1 alone, while x from -5 to 99
  // is cut to columns 0 to 3.
  EXPECT_TRUE(image.FillRect(0x00FFFFFF, -5, 1, 99, 2));
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 4; x++) EXPECT_EQ(image.GetRed(x, y), y == 1 ? 255 : 0) << x << "," << y;
  }
  // Corners in reverse order count as an empty rectangle and still succeed. Were they swapped into
  // order, pixel (1, 2) would be filled.
  EXPECT_TRUE(image.FillRect(0x00FFFFFF, 3, 3, 1, 1));  // empty
  EXPECT_EQ(image.GetRed(1, 2), 0);
}

TEST(GImage, LineRectDrawsBothEndsAndClips) {
  GImage image;
  ASSERT_TRUE(image.SetDimensions(10, 10));
  // Unlike FillRect, both ends belong to the line. Here x runs from 0 to 20 and is cut to the ten
  // columns 0 to 9.
  EXPECT_TRUE(image.LineRect(0x00FF0000, 0, 5, 20, 5));
  int lit = 0;
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 10; x++) {
      if (image.GetRed(x, y) != 0) {
        lit++;
        EXPECT_EQ(y, 5);
      }
    }
  }
  EXPECT_EQ(lit, 10);

  // Holds the two end points and the pixels expected to be lit; an empty list means that nothing
  // is drawn.
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> lit;
  };
  const Case cases[] = {
      {2, 1, 2, 3, {{2, 1}, {2, 2}, {2, 3}}},     // vertical, both ends
      {3, 0, 1, 0, {{1, 0}, {2, 0}, {3, 0}}},     // ends in either order
      {4, 4, 4, 4, {{4, 4}}},                     // one point
      {-3, 2, -3, 4, {}},                         // column outside
      {0, -1, 5, -1, {}},                         // row outside
      {-9, 0, -4, 0, {}},                         // entirely left of the image
      {1, 1, 2, 2, {}},                           // diagonal: nothing
      {9, -5, 9, 1, {{9, 0}, {9, 1}}},            // start clipped
  };
  for (const Case& c : cases) {
    GImage small;
    ASSERT_TRUE(small.SetDimensions(10, 10));
    // The call returns true even where nothing is drawn, so only the pixels show whether clipping
    // worked.
    EXPECT_TRUE(small.LineRect(0x00FFFFFF, c.x1, c.y1, c.x2, c.y2));
    std::vector<std::pair<int, int>> got;
    for (int y = 0; y < 10; y++) {
      for (int x = 0; x < 10; x++) {
        if (small.GetRed(x, y) != 0) got.push_back({x, y});
      }
    }
    // The scan collects row by row, but pairs sort by x first. Sorting both lists makes the
    // comparison independent of order.
    std::sort(got.begin(), got.end());
    auto want = c.lit;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(GImage, InvertRedBlueSwapsTheOuterBytes) {
  GImage image;
  // An image without dimensions is refused.
  EXPECT_FALSE(image.InvertRedBlue());
  ASSERT_TRUE(image.SetDimensions(1, 1));
  image.SetPixel(0, 0, MakeColor4(1, 2, 3, 0));
  EXPECT_TRUE(image.InvertRedBlue());
  EXPECT_EQ(PixelAt(image, 0, 0), MakeColor4(3, 2, 1, 0));
}

TEST(GImage, ColourOperationsHoldChannelsBetween0And255) {
  GImage image;
  EXPECT_FALSE(image.Brightness(0, 0, 1, 1, 2.0f));
  ASSERT_TRUE(image.SetDimensions(3, 1));
  image.SetPixel(0, 0, MakeColor4(200, 100, 0, 0));
  image.SetPixel(1, 0, MakeColor4(255, 255, 255, 0));
  image.SetPixel(2, 0, MakeColor4(250, 10, 10, 0));

  // Each operation works on its own copy, so every expected value follows from the three source
  // pixels above and not from an earlier step.
  GImage bright(&image);
  EXPECT_TRUE(bright.Brightness(0, 0, 1, 1, 1.5f));
  // Red 200 * 1.5 = 300 is held at 255, and green 100 * 1.5 = 150 fits.
  EXPECT_EQ(PixelAt(bright, 0, 0), MakeColor4(255, 150, 0, 0));
  EXPECT_EQ(PixelAt(bright, 1, 0), MakeColor4(255, 255, 255, 0));  // outside the rectangle

  GImage half(&image);
  EXPECT_TRUE(half.Brightness(-4, -4, 100, 100, 0.5f));
  EXPECT_EQ(PixelAt(half, 0, 0), MakeColor4(100, 50, 0, 0));
  // 255 * 0.5 = 127.5 is truncated, not rounded. The oversized rectangle is clipped to the image.
  EXPECT_EQ(PixelAt(half, 1, 0), MakeColor4(127, 127, 127, 0));

  GImage filtered(&image);
  EXPECT_TRUE(filtered.ColorFilter(0, 0, 3, 1, MakeColor4(200, 200, 100, 0), 1.5f));
  EXPECT_EQ(PixelAt(filtered, 1, 0), MakeColor4(255, 255, 150, 0));
  // Each channel is c * filter / 255 * 1.5, truncated once at the end: 200 * 200 / 255 * 1.5 =
  // 235.3 gives 235. Truncating the quotient to 156 first would give 234.
  EXPECT_EQ(PixelAt(filtered, 0, 0), MakeColor4(235, 117, 0, 0));

  GImage added(&image);
  EXPECT_TRUE(added.ColorRectAdd(0, 0, 3, 1, 0x00400000, 1.0f));
  // 0x40 is 64, so red 200 + 64 = 264 is held at 255. Green and blue have nothing added.
  EXPECT_EQ(PixelAt(added, 0, 0), MakeColor4(255, 100, 0, 0));
  EXPECT_EQ(PixelAt(added, 2, 0), MakeColor4(255, 10, 10, 0));
  GImage dark;
  ASSERT_TRUE(dark.SetDimensions(1, 1));
  dark.SetPixel(0, 0, MakeColor4(10, 20, 30, 0));
  EXPECT_TRUE(dark.ColorRectAdd(0, 0, 1, 1, 0x00400000, 1.0f));
  EXPECT_EQ(PixelAt(dark, 0, 0), MakeColor4(74, 20, 30, 0));
  GImage lowered(&image);
  EXPECT_TRUE(lowered.ColorRectAdd(0, 0, 3, 1, 0x00400000, -1.0f));
  // A negative factor subtracts: 200 - 64 = 136.
  EXPECT_EQ(PixelAt(lowered, 0, 0), MakeColor4(136, 100, 0, 0));
  GImage mid(&image);
  EXPECT_TRUE(mid.ColorRectAdd(0, 0, 1, 1, 0x000A0000, 0.5f));
  // The factor scales the added colour, not the pixel: 200 + 10 * 0.5 = 205.
  EXPECT_EQ(PixelAt(mid, 0, 0), MakeColor4(205, 100, 0, 0));
}

TEST(GImage, CopyAndCutOut) {
  GImage source;
  MakePattern(source, 10, 10);
  GImage copy(&source);
  EXPECT_EQ(Bytes(copy), Bytes(source));
  // A null source and a source without pixels both give an image that is not valid.
  GImage fromNothing(static_cast<const GImage*>(nullptr));
  EXPECT_FALSE(fromNothing.IsValid());
  GImage empty;
  GImage fromEmpty(&empty);
  EXPECT_FALSE(fromEmpty.IsValid());
  GImage cutOfEmpty(&empty, tRectangleDef{0, 0, 2, 2});
  EXPECT_FALSE(cutOfEmpty.IsValid());

  // A cut accepts its corners in either order, whereas FillRect treats reversed corners as empty.
  GImage a(&source, tRectangleDef{4, 4, 0, 0});
  GImage b(&source, tRectangleDef{0, 0, 4, 4});
  ASSERT_EQ(a.GetWidth(), 4u);
  ASSERT_EQ(a.GetHeight(), 4u);
  EXPECT_EQ(Bytes(a), Bytes(b));
  EXPECT_EQ(PixelAt(b, 3, 2), PatternColour(3, 2));

  // The second corner is exclusive: 5 - 2 = 3 columns and 4 - 3 = 1 row, so the last pixel comes
  // from source (4, 3).
  GImage inner(&source, tRectangleDef{2, 3, 5, 4});
  ASSERT_EQ(inner.GetWidth(), 3u);
  ASSERT_EQ(inner.GetHeight(), 1u);
  EXPECT_EQ(PixelAt(inner, 0, 0), PatternColour(2, 3));
  EXPECT_EQ(PixelAt(inner, 2, 0), PatternColour(4, 3));

  // Reaching outside the source: the requested size, black beyond the source.
  for (tRectangleDef r : {tRectangleDef{8, 8, 12, 12}, tRectangleDef{-2, -2, 2, 2}}) {
    GImage cut(&source, r);
    ASSERT_EQ(cut.GetWidth(), 4u);
    ASSERT_EQ(cut.GetHeight(), 4u);
    for (int y = 0; y < 4; y++) {
      for (int x = 0; x < 4; x++) {
        // Maps a pixel of the cut back to the source. For the rectangle starting at (-2, -2), cut
        // pixel (2, 2) is source (0, 0), and anything before it is black.
        int sx = r.x1 + x, sy = r.y1 + y;
        bool inside = sx >= 0 && sx < 10 && sy >= 0 && sy < 10;
        EXPECT_EQ(PixelAt(cut, x, y), inside ? PatternColour(sx, sy) : 0u) << x << "," << y;
      }
    }
  }
  // A rectangle wholly outside a valid source still gives a valid image, 2 x 1 and black. Only an
  // empty source makes the cut invalid.
  GImage far(&source, tRectangleDef{20, 20, 22, 21});
  EXPECT_TRUE(far.IsValid());
  EXPECT_EQ(Bytes(far), std::vector<unsigned char>(6, 0));
}

// A 4 x 4 source pasted onto a black 10 x 10 image at various places: exactly
// the overlapping pixels change.
TEST(GImagePaste, ClipsOnAllFourSides) {
  GImage source;
  MakePattern(source, 4, 4);
  // At (10, 0) and (-4, 0) the source just misses the target; the paste still returns true and
  // changes nothing.
  for (auto [px, py] : std::vector<std::pair<int, int>>{{8, 8}, {-2, -2}, {8, 0}, {3, 2}, {10, 0},
                                                        {-4, 0}, {0, 9}}) {
    GImage target;
    ASSERT_TRUE(target.SetDimensions(10, 10));
    EXPECT_TRUE(target.Paste(&source, px, py));
    for (int y = 0; y < 10; y++) {
      for (int x = 0; x < 10; x++) {
        int sx = x - px, sy = y - py;
        bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        EXPECT_EQ(PixelAt(target, x, y), covered ? PatternColour(sx, sy) : 0u)
            << "at " << px << "," << py << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(GImagePaste, RefusesMissingImages) {
  GImage source, target, empty;
  MakePattern(source, 2, 2);
  EXPECT_FALSE(target.Paste(&source, 0, 0));
  ASSERT_TRUE(target.SetDimensions(3, 3));
  EXPECT_FALSE(target.Paste(nullptr, 0, 0));
  EXPECT_FALSE(target.Paste(&empty, 0, 0));
  // A null mask is allowed, so it is the empty source that causes this refusal.
  EXPECT_FALSE(target.PasteWithMask(&empty, nullptr, 0, 0, true));
  EXPECT_TRUE(target.PasteFast(&source, 1, 1));
  EXPECT_EQ(PixelAt(target, 2, 2), PatternColour(1, 1));
}

TEST(GImagePaste, IntoItselfReadsTheOriginal) {
  GImage image;
  MakePattern(image, 4, 4);
  GImage original(&image);
  // Source and target overlap. A plain forward loop would write (0, 0) into (1, 1) and then copy
  // that new value on to (2, 2), so the pixels have to be read as they were before the call.
  EXPECT_TRUE(image.Paste(&image, 1, 1));
  for (int y = 1; y < 4; y++) {
    for (int x = 1; x < 4; x++) EXPECT_EQ(PixelAt(image, x, y), PixelAt(original, x - 1, y - 1));
  }
}

TEST(GImagePaste, MaskBlendsOrScales) {
  GImage source, mask, target;
  ASSERT_TRUE(source.SetDimensions(2, 1));
  source.Fill(MakeColor4(200, 100, 255, 0));
  ASSERT_TRUE(mask.SetDimensions(2, 1));
  // Each mask channel weighs the same channel of the source, so one pixel can test full, zero and
  // partial weight.
  mask.SetPixel(0, 0, MakeColor4(255, 0, 128, 0));
  mask.SetPixel(1, 0, MakeColor4(51, 255, 0, 0));
  ASSERT_TRUE(target.SetDimensions(2, 1));
  target.Fill(MakeColor4(100, 40, 255, 0));

  GImage blended(&target);
  EXPECT_TRUE(blended.PasteWithMask(&source, &mask, 0, 0, true));
  // t(1 - m/255) + s m/255, truncated.
  EXPECT_EQ(PixelAt(blended, 0, 0), MakeColor4(200, 40, 255, 0));
  // Mask red 51 is a fifth of 255: 100 * 0.8 + 200 * 0.2 = 120. Mask green 255 takes the source's
  // 100, and mask blue 0 keeps the target's 255.
  EXPECT_EQ(PixelAt(blended, 1, 0), MakeColor4(120, 100, 255, 0));

  GImage scaled(&target);
  EXPECT_TRUE(scaled.PasteWithMask(&source, &mask, 0, 0, false));
  // s m / 255: the target does not count.
  EXPECT_EQ(PixelAt(scaled, 0, 0), MakeColor4(200, 0, 128, 0));
  // Red is 200 * 51 / 255 = 40, and blue is 0 although the target held 255.
  EXPECT_EQ(PixelAt(scaled, 1, 0), MakeColor4(40, 100, 0, 0));

  GImage plain(&target);
  // Without a mask this is a plain paste. At column 1 the second source column falls off the right
  // edge.
  EXPECT_TRUE(plain.PasteWithMask(&source, nullptr, 1, 0, true));
  EXPECT_EQ(PixelAt(plain, 0, 0), MakeColor4(100, 40, 255, 0));
  EXPECT_EQ(PixelAt(plain, 1, 0), MakeColor4(200, 100, 255, 0));
}

TEST(GImagePaste, MaskSmallerThanTheSourceChangesNothing) {
  GImage source, mask, empty, target;
  MakePattern(source, 4, 4);
  ASSERT_TRUE(mask.SetDimensions(2, 2));
  ASSERT_TRUE(target.SetDimensions(10, 10));
  target.Fill(MakeColor4(9, 9, 9, 0));
  GImage before(&target);
  CaptureStderr();
  // A mask must cover the whole source: 2 x 2 against 4 x 4 is refused before any pixel is
  // written, even though part of the source could be masked.
  EXPECT_FALSE(target.PasteWithMask(&source, &mask, 0, 0, false));
  EXPECT_FALSE(target.PasteWithMask(&source, &empty, 0, 0, true));
  EXPECT_FALSE(target.PasteWithMaskFlip(&source, &mask, true, false, 0, 0, true));
  EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
  EXPECT_EQ(Bytes(target), Bytes(before));
}

TEST(GImagePaste, MaskedPasteIsClipped) {
  GImage source, mask, target;
  MakePattern(source, 4, 4);
  ASSERT_TRUE(mask.SetDimensions(5, 5));
  mask.Fill(MakeColor4(255, 255, 255, 0));
  ASSERT_TRUE(target.SetDimensions(3, 3));
  // A mask larger than the source is accepted. Two source columns are cut off on the left and two
  // rows at the bottom, so target (0, 1) shows source (2, 0).
  EXPECT_TRUE(target.PasteWithMask(&source, &mask, -2, 1, true));
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 3; x++) {
      bool covered = x < 2 && y >= 1;
      EXPECT_EQ(PixelAt(target, x, y), covered ? PatternColour(x + 2, y - 1) : 0u) << x << "," << y;
    }
  }
}

TEST(GImagePaste, FlipReadsRowsAndColumnsReversed) {
  GImage source, mask;
  MakePattern(source, 3, 2);
  ASSERT_TRUE(mask.SetDimensions(3, 2));
  mask.Fill(MakeColor4(255, 255, 255, 0));
  mask.SetPixel(0, 1, 0);  // hides source pixel (0, 1) wherever it lands

  struct Case {
    bool vertical, horizontal;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    GImage target;
    ASSERT_TRUE(target.SetDimensions(3, 2));
    EXPECT_TRUE(target.PasteWithMaskFlip(&source, &mask, c.vertical, c.horizontal, 0, 0, true));
    for (int y = 0; y < 2; y++) {
      for (int x = 0; x < 3; x++) {
        // The mask is read at the source position, so the hidden pixel moves with the flip. With
        // both flips, source (0, 1) would land on target (2, 0), which therefore stays black.
        int sx = c.horizontal ? 2 - x : x, sy = c.vertical ? 1 - y : y;
        uint32_t want = (sx == 0 && sy == 1) ? 0u : PatternColour(sx, sy);
        EXPECT_EQ(PixelAt(target, x, y), want) << c.vertical << c.horizontal << " " << x << "," << y;
      }
    }
  }
}

TEST(GImageGeometry, FlipHorizontalMirrorsEveryRow) {
  GImage image;
  EXPECT_FALSE(image.FlipHorizontal(0, 0, 0, 0));
  MakePattern(image, 3, 2);
  // The rectangle given does not limit the flip: all three columns of both rows are mirrored.
  EXPECT_TRUE(image.FlipHorizontal(0, 0, 1, 1));
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 3; x++) EXPECT_EQ(PixelAt(image, x, y), PatternColour(2 - x, y));
  }
}

TEST(GImageGeometry, RotateRightTurnsASquareClockwise) {
  GImage image;
  MakePattern(image, 3, 3);
  EXPECT_TRUE(image.RotateRight(-1, -1, -1, -1));
  // Source (x, y) lands at row x, column 2 - y.
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 3; x++) EXPECT_EQ(PixelAt(image, 2 - y, x), PatternColour(x, y));
  }
  // Four turns give the picture back.
  GImage again;
  MakePattern(again, 3, 3);
  GImage original(&again);
  // The corner (0, 0) travels to (2, 0), (2, 2), (0, 2) and back.
  for (int i = 0; i < 4; i++) EXPECT_TRUE(again.RotateRight(-1, 0, 0, 0));
  EXPECT_EQ(Bytes(again), Bytes(original));
}

TEST(GImageGeometry, RotateRightRefusals) {
  GImage notSquare;
  MakePattern(notSquare, 2, 3);
  GImage before(&notSquare);
  CaptureStderr();
  // A 2 x 3 image is refused with a message, and its pixels stay as they were.
  EXPECT_FALSE(notSquare.RotateRight(-1, -1, -1, -1));
  EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
  EXPECT_EQ(Bytes(notSquare), Bytes(before));
  GImage empty;
  EXPECT_FALSE(empty.RotateRight(-1, -1, -1, -1));

  // A part of the image whose places all fall outside it changes nothing.
  GImage square;
  MakePattern(square, 4, 4);
  GImage original(&square);
  // By the mapping the other rotation tests check, column x2 - 1 - y and row x - x1, rows 2 and 3
  // would land in columns -1 and -2. The call still returns true.
  EXPECT_TRUE(square.RotateRight(0, 2, 2, 4));
  EXPECT_EQ(Bytes(square), Bytes(original));
}

TEST(GImageGeometry, RotateRightOfAPartKeepsTheMapping) {
  GImage image;
  MakePattern(image, 4, 4);
  GImage original(&image);
  EXPECT_TRUE(image.RotateRight(1, 0, 3, 2));
  // (x, y) in [1,3) x [0,2) goes to row x - 1, column 2 - y.
  GImage expected(&original);
  for (int y = 0; y < 2; y++) {
    for (int x = 1; x < 3; x++) expected.SetPixel(2 - y, x - 1, PatternColour(x, y));
  }
  EXPECT_EQ(Bytes(image), Bytes(expected));
}

TEST(GImageGeometry, RescaleByNearestNeighbour) {
  GImage image;
  MakePattern(image, 3, 2);
  EXPECT_TRUE(image.Rescale(2.0f, false));
  ASSERT_EQ(image.GetWidth(), 6u);
  ASSERT_EQ(image.GetHeight(), 4u);
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 6; x++) EXPECT_EQ(PixelAt(image, x, y), PatternColour(x / 2, y / 2));
  }
  GImage half;
  MakePattern(half, 3, 2);
  EXPECT_TRUE(half.Rescale(0.5f, false));
  ASSERT_EQ(half.GetWidth(), 1u);
  ASSERT_EQ(half.GetHeight(), 1u);
  // Sizes are truncated: 3 * 0.5 = 1.5 gives one column, and 2 * 0.5 gives one row.
  EXPECT_EQ(PixelAt(half, 0, 0), PatternColour(0, 0));
  GImage third;
  MakePattern(third, 6, 3);
  EXPECT_TRUE(third.Rescale(0.34f, false));
  ASSERT_EQ(third.GetWidth(), 2u);
  // The source column comes from the ratio of the two sizes, not from the factor: 1 * 6 / 2 = 3,
  // while 1 / 0.34 = 2.9 would pick column 2.
  EXPECT_EQ(PixelAt(third, 1, 0), PatternColour(3, 0));
}

TEST(GImageGeometry, RescaleKeepsTheImageWhenRefused) {
  GImage image;
  MakePattern(image, 3, 2);
  GImage original(&image);
  // Factors 1 and 0 both count as nothing to do and succeed, the latter even with the flag that
  // makes a factor of 2 fail below.
  EXPECT_TRUE(image.Rescale(1.0f, false));
  EXPECT_TRUE(image.Rescale(0.0f, true));
  CaptureStderr();
  EXPECT_FALSE(image.Rescale(-2.0f, false));
  EXPECT_FALSE(image.Rescale(2.0f, true));
  // 3 * 0.1 truncates to a width of 0.
  EXPECT_FALSE(image.Rescale(0.1f, false));   // nothing would be left
  EXPECT_FALSE(image.Rescale(1e30f, false));  // far too large
  // The text is not checked; the call ends the capture.
  GetCapturedStderr();
  EXPECT_EQ(image.GetWidth(), 3u);
  EXPECT_EQ(Bytes(image), Bytes(original));
}

TEST(GImageGeometry, UnsupportedOperationsChangeNothing) {
  GImage image;
  MakePattern(image, 2, 2);
  GImage original(&image);
  // These operations return false even for a valid image and rectangles that fit, so callers must
  // check the result.
  EXPECT_FALSE(image.FlipVertical(-1, -1, -1, -1));
  EXPECT_FALSE(image.RotateLeft(-1, -1, -1, -1));
  EXPECT_FALSE(image.CopyFrom(&original, tRectangleDef{0, 0, 1, 1}, tRectangleDef{1, 1, 2, 2}));
  EXPECT_EQ(Bytes(image), Bytes(original));
}

}  // namespace
