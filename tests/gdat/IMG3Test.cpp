/*
 * Checks the IMG3 picture class from both ends: items written out as raw bytes are decoded and
 * their pixels compared, and pictures built from pixels or RGB images are encoded, extracted to
 * BMP and read back. An item holds a width and height, 4-bit local colours, a stream of nibble
 * operations and, in some cases, a 16-byte colour map, so the expected values can be worked out
 * nibble by nibble. Encode and Extract work on the state that Decode, Convert or a helper has left
 * in the object, so that step comes first. Failures are judged by the return value and by the text
 * caught from stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GImage.h"
#include "gdat/IMG3.h"
#include "gdat/ImageTestTools.h"

namespace {

using vtest::ByteList;
using vtest::MakeImageItem;

// Copies the pixels out, one byte each, row after row, so that a whole picture can be compared at
// once. It reads width times height bytes, so the picture must already have its size and pixels.
ByteList PixelsOf(const IMGX& img) {
  return ByteList(img.GetPixels(), img.GetPixels() + img.GetWidth() * img.GetHeight());
}

// An IMG3 converted from an RGB picture of the given packed colours.
std::unique_ptr<IMG3> ConvertedFrom(int w, int h, const std::vector<unsigned long>& colours) {
  GImage rgb;
  rgb.SetDimensions(w, h);
  // Colours run row by row: with w = 25, index 27 lands at x = 2, y = 1. A list shorter than w * h
  // leaves the other pixels as SetDimensions made them, so an empty list will do when only the
  // size matters.
  for (size_t i = 0; i < colours.size(); i++) rgb.SetPixel(i % w, i / w, colours[i]);
  auto img = std::make_unique<IMG3>();
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a pointer.
  EXPECT_TRUE(img->Convert(&rgb));
  return img;
}

std::unique_ptr<IMG3> PictureOf(int w, int h, const ByteList& pixels) {
  return vtest::PictureOf<IMG3>(w, h, pixels);
}

TEST(IMG3, EncodeWritesExplicitColoursAndDecodesBack) {
  auto img = PictureOf(3, 2, {0, 1, 2, 3, 4, 5});
  for (int i = 0; i < 6; i++) ASSERT_EQ(img->GetLocalColors()[i], 0);
  ASSERT_TRUE(img->Encode());
  // Four size bytes with the low byte first, three bytes for the six zero local colours, then one
  // byte per pixel: nibble 7 for "explicit" and the colour itself, so colour 4 becomes 0x74.
  // Together 4 + 3 + 6 = 13 bytes.
  EXPECT_EQ(vtest::ItemBytes(*img),
            (ByteList{0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75}));
  EXPECT_EQ(img->GetType(), 9u);
  EXPECT_EQ(img->GetSize(), 13u);
  auto back = MakeImageItem<IMG3>(vtest::ItemBytes(*img));
  ASSERT_TRUE(back->Decode());
  EXPECT_EQ(back->GetType(), 9u);
  EXPECT_EQ(back->GetColorMapFlag(), 0u);
  EXPECT_EQ(back->GetWidth(), 3);
  EXPECT_EQ(back->GetHeight(), 2);
  EXPECT_EQ(PixelsOf(*back), (ByteList{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(back->IsIntermediateImage());
}

TEST(IMG3, EncodeRefusesPicturesTheDecoderCannotRead) {
  // Convert accepts a width of 321, so the refusal comes from Encode. The failure cases further
  // down show that Decode turns the same width away.
  auto img = ConvertedFrom(321, 2, {});
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(img->Encode()); });
  EXPECT_NE(err.find("ERROR:IMG3:"), std::string::npos);
}

// Width 2, height 1, local colours 1 to 6, operations "local 0, local 1",
// then the tail.
ByteList TwoPixelsWithTail(const ByteList& tail) {
  // The size is stored high byte first here, while Encode writes the low byte first; the decoder
  // takes both. The byte 0x01 holds both operations, so the stream ends on a byte boundary and the
  // tail begins right behind it.
  ByteList item{0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x56, 0x01};
  item.insert(item.end(), tail.begin(), tail.end());
  return item;
}

TEST(IMG3, ColourMapIsTheLastSixteenBytesOfALongTail) {
  ByteList tail(40);
  for (int i = 0; i < 40; i++) tail[i] = static_cast<uint8_t>(100 + i);
  auto img = MakeImageItem<IMG3>(TwoPixelsWithTail(tail));
  ASSERT_TRUE(img->Decode());
  EXPECT_EQ(img->GetColorMapFlag(), 1u);
  // The tail counts from 100 to 139 and its last sixteen bytes start at tail[24], hence 124. The
  // local colours 1 and 2 then act as positions in the map, so the pixels become 125 and 126.
  for (int i = 0; i < 16; i++) EXPECT_EQ(img->GetColorMap()[i], 124 + i);
  EXPECT_EQ(PixelsOf(*img), (ByteList{125, 126}));
}

TEST(IMG3, ShortTailFillsTheFirstColourMapEntries) {
  ByteList tail{200, 201, 202, 203, 204, 205, 206, 207, 208, 209};
  auto img = MakeImageItem<IMG3>(TwoPixelsWithTail(tail));
  ASSERT_TRUE(img->Decode());
  EXPECT_EQ(img->GetColorMapFlag(), 1u);
  // Ten bytes cannot fill the map, so they are taken from the front and the remaining six entries
  // are zero. The pixels still go through it: 1 becomes 201 and 2 becomes 202.
  for (int i = 0; i < 10; i++) EXPECT_EQ(img->GetColorMap()[i], 200 + i);
  for (int i = 10; i < 16; i++) EXPECT_EQ(img->GetColorMap()[i], 0);
  EXPECT_EQ(PixelsOf(*img), (ByteList{201, 202}));
}

TEST(IMG3, PictureEndingWithTheDataHasNoColourMap) {
  auto img = MakeImageItem<IMG3>(TwoPixelsWithTail({}));
  ASSERT_TRUE(img->Decode());
  EXPECT_EQ(img->GetColorMapFlag(), 0u);
  EXPECT_EQ(PixelsOf(*img), (ByteList{1, 2}));
}

TEST(IMG3, PaddingNibbleOfTheLastByteIsNotAColourMap) {
  // Three pixels end in the high half of the last byte.
  auto img = MakeImageItem<IMG3>({0x00, 0x03, 0x00, 0x01, 0x12, 0x34, 0x56, 0x01, 0x20});
  ASSERT_TRUE(img->Decode());
  // The operations 0, 1 and 2 draw the picture and the low nibble of 0x20 is left over. Counting
  // it as a tail would set the flag and send the pixels through a map.
  EXPECT_EQ(img->GetColorMapFlag(), 0u);
  EXPECT_EQ(PixelsOf(*img), (ByteList{1, 2, 3}));
}

TEST(IMG3, LongCountsAndCopies) {
  // Width 256, height 2: a run of 256 pixels of local colour 0, then a copy
  // of 256 pixels from the row above (nibbles E, F, F, F, 0, 1, 0, 0).
  auto img = MakeImageItem<IMG3>(
      {0x01, 0x00, 0x00, 0x02, 0x30, 0x00, 0x00, 0x8F, 0xFF, 0x01, 0x00, 0xEF, 0xFF, 0x01, 0x00});
  ASSERT_TRUE(img->Decode());
  EXPECT_EQ(PixelsOf(*img), ByteList(512, 3));
  EXPECT_EQ(img->GetColorMapFlag(), 0u);

  // Operation 8 with count nibble E: 16 pixels of local colour 0.
  auto run = MakeImageItem<IMG3>({0x00, 0x10, 0x00, 0x01, 0x50, 0x00, 0x00, 0x8E});
  ASSERT_TRUE(run->Decode());
  EXPECT_EQ(PixelsOf(*run), ByteList(16, 5));

  // Count nibble F and v = 0: 17 pixels.
  auto mid = MakeImageItem<IMG3>({0x00, 0x11, 0x00, 0x01, 0x60, 0x00, 0x00, 0x8F, 0x00});
  ASSERT_TRUE(mid->Decode());
  EXPECT_EQ(PixelsOf(*mid), ByteList(17, 6));
}

// An item that Decode must refuse and the exact text it prints; an empty message means that it
// refuses silently. The name ends up in the test name, where GoogleTest allows only letters,
// digits and underscores. The unnamed namespace matters, because the IMG7 tests define a different
// struct of the same name.
struct FailureCase {
  const char* name;
  ByteList item;
  std::string message;
};

class IMG3FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(IMG3FailureTest, FailsWithItsMessage) {
  const FailureCase& c = GetParam();
  auto img = MakeImageItem<IMG3>(c.item);
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(img->Decode()); });
  // The whole text is compared, so a message too many, such as one from an unexpected second
  // attempt, fails as well.
  EXPECT_EQ(err, c.message);
  EXPECT_EQ(img->GetType(), 0u);
  EXPECT_FALSE(img->IsDecoded());
}

// In an explicit run the colour comes before the count: F, 3, 0 is colour 3 for 0 + 2 pixels,
// hence 0+2>1. CopyOverrunTwice reads 0, E, 1 at first, one pixel and then a copy of three. The
// retry starts a nibble earlier and has drawn two pixels by then, which gives the second message.
// Both width cases hold 321, once with the high byte first and once with the low byte first.
INSTANTIATE_TEST_SUITE_P(
    IMG3, IMG3FailureTest,
    testing::Values(
        FailureCase{"CopyInTheFirstRow", {0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x60},
                    "ERROR:Wrong image decoding\n"},
        FailureCase{"ExplicitRunTooLong", {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF3, 0x00},
                    "ERROR:(READ)Too far: 0+2>1\n"},
        FailureCase{"LocalRunTooLong", {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80},
                    "ERROR:Going through limits\n"},
        // Both attempts run past the picture on a copy.
        FailureCase{"CopyOverrunTwice",
                    {0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0E, 0x10},
                    "ERROR:(COPY)Too far: 1+3>3\nERROR:(COPY)Too far: 2+3>3\n"},
        FailureCase{"WidthOutOfRange", {0x01, 0x41, 0x00, 0x01, 0x00, 0x00, 0x00}, ""},
        FailureCase{"SwappedWidthOutOfRange", {0x41, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}, ""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Six local colours: "explicit 8, local 0, local 1" and a copy of three
// pixels from above run past the 2 x 2 picture. Five local colours: the
// stream starts one nibble earlier and reads "explicit 8, local 1, copy 2".
const ByteList kIntermediatePicture{0x00, 0x02, 0x00, 0x02, 0x12, 0x34, 0x57, 0x81, 0xE0};

TEST(IMG3, CopyOverrunRetriesWithFiveLocalColours) {
  auto img = MakeImageItem<IMG3>(kIntermediatePicture);
  // With six local colours the nibbles 8, 1, E, 0 are a run of three pixels and a copy of two,
  // hence 3+2>4. With five they are 7, 8, 1, E, 0: colour 8, local colour 1 (which is 2), then a
  // copy of that row.
  std::string err = vtest::StderrOf([&] { ASSERT_TRUE(img->Decode()); });
  EXPECT_EQ(err, "ERROR:(COPY)Too far: 3+2>4\n");
  EXPECT_TRUE(img->IsIntermediateImage());
  EXPECT_EQ(PixelsOf(*img), (ByteList{8, 2, 8, 2}));
  // Local colour 5 keeps what the first attempt read.
  EXPECT_EQ(img->GetLocalColors()[5], 7);
}

TEST(IMG3, IntermediatePictureIsWrittenAsItm) {
  vtest::TempDir dir;
  auto img = MakeImageItem<IMG3>(kIntermediatePicture);
  // A failing ASSERT leaves only the lambda, so the test would still go on to Extract.
  vtest::StderrOf([&] { ASSERT_TRUE(img->Decode()); });
  ASSERT_TRUE(img->Extract((dir / "part").c_str()));
  // The .itm mark goes into the picture's name only; the palette file keeps its usual one.
  EXPECT_TRUE(vtest::FileExists(dir / "part.itm.bmp"));
  EXPECT_FALSE(vtest::FileExists(dir / "part.bmp"));
  EXPECT_TRUE(vtest::FileExists(dir / "part.pal.bmp"));
}

TEST(IMG3, ScaledExtraction) {
  vtest::TempDir dir;
  auto img = PictureOf(2, 2, {0, 15, 8, 14});
  img->SetExtractionScale(3);
  ASSERT_TRUE(img->Extract((dir / "big").c_str()));
  ByteList bmp = vtest::FileBytes(dir / "big.bmp");
  // Scaled by 3, the picture is 6 x 6. A row of 18 bytes is padded to 20, so the file has 54 + 6 *
  // 20 = 174 bytes.
  ASSERT_EQ(bmp.size(), 174u);
  EXPECT_EQ(bmp[18], 6);  // width
  EXPECT_EQ(bmp[22], 6);  // height
  // Top row (last in the file): three black pixels, then three white ones.
  ByteList top(bmp.begin() + 54 + 5 * 20, bmp.begin() + 54 + 5 * 20 + 18);
  EXPECT_EQ(top, (ByteList{0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  ByteList pal = vtest::FileBytes(dir / "big.pal.bmp");
  ASSERT_EQ(pal.size(), 6198u);
}

TEST(IMG3, ForcedBackgroundLeavesTheCornerColourUnpainted) {
  vtest::TempDir dir;
  // Corners all 15 (white); the middle column 8 (red).
  auto img = PictureOf(3, 2, {15, 8, 15, 15, 8, 15});
  // The arguments are red, green and blue, so this is blue, found in the file as the bytes 255, 0,
  // 0.
  img->ForceBackgroundColor(0, 0, 255);
  ASSERT_TRUE(img->Extract((dir / "bg").c_str()));
  ByteList px = vtest::BmpPixelBytes(dir / "bg.bmp");
  ASSERT_EQ(px.size(), 24u);
  EXPECT_EQ(ByteList(px.begin(), px.begin() + 9), (ByteList{255, 0, 0, 0, 0, 255, 255, 0, 0}));

  // Corners that differ: every pixel is drawn.
  auto other = PictureOf(3, 2, {15, 8, 15, 15, 8, 14});
  other->ForceBackgroundColor(0, 0, 255);
  ASSERT_TRUE(other->Extract((dir / "drawn").c_str()));
  ByteList drawn = vtest::BmpPixelBytes(dir / "drawn.bmp");
  // The file begins with the bottom row, 15, 8, 14. Its first pixel is white and not the forced
  // blue, because one differing corner is enough to drop the background.
  EXPECT_EQ(ByteList(drawn.begin(), drawn.begin() + 9), (ByteList{255, 255, 255, 0, 0, 255, 255, 0, 0}));
}

TEST(IMG3, EmptyPictureWithForcedBackgroundExtractsNothing) {
  vtest::TempDir dir;
  auto img = MakeImageItem<IMG3>({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // A size of 0 x 0 decodes without error, so it is Extract that has to cope with a picture that
  // has no corner pixels to compare.
  ASSERT_TRUE(img->Decode());
  img->ForceBackgroundColor(1, 2, 3);
  vtest::StderrOf([&] { EXPECT_FALSE(img->Extract((dir / "none").c_str())); });
  EXPECT_FALSE(vtest::FileExists(dir / "none.bmp"));
  EXPECT_FALSE(vtest::FileExists(dir / "none.pal.bmp"));
}

TEST(IMG3, ConversionKeepsItsColoursThroughTheColourMap) {
  vtest::TempDir dir;
  auto img = ConvertedFrom(2, 1, {MakeColor4(255, 0, 0, 0), MakeColor4(0, 0, 255, 0)});
  EXPECT_EQ(img->GetColorMapFlag(), 1u);
  ASSERT_TRUE(img->Encode());
  // 4 size bytes, 3 bytes of local colours, 2 pixels and the 16-byte map. The coded pixels are
  // positions in that map, and decoding turns them back into the palette indices 191 (red) and 47
  // (blue).
  EXPECT_EQ(img->GetSize(), 25u);
  auto back = MakeImageItem<IMG3>(vtest::ItemBytes(*img));
  ASSERT_TRUE(back->Decode());
  EXPECT_EQ(back->GetColorMapFlag(), 1u);
  EXPECT_EQ(PixelsOf(*back), (ByteList{191, 47}));
  ASSERT_TRUE(back->Extract((dir / "rgb").c_str()));
  ByteList px = vtest::BmpPixelBytes(dir / "rgb.bmp");
  EXPECT_EQ(ByteList(px.begin(), px.begin() + 6), (ByteList{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
}

TEST(IMG3, ConvertOrdersTheColourMapByCount) {
  std::vector<unsigned long> colours(500, MakeColor4(0, 0, 255, 0));
  // The step of 5/3 gives 300 different indices from 0 to 498, leaving 200 blue pixels. Blue has
  // the lower palette index, so red in first place shows that the count decides.
  for (int i = 0; i < 300; i++) colours[i * 5 / 3] = MakeColor4(255, 0, 0, 0);
  auto img = ConvertedFrom(25, 20, colours);
  EXPECT_EQ(img->GetColorMap()[0], 191);
  EXPECT_EQ(img->GetColorMap()[1], 47);
  EXPECT_EQ(img->GetLocalColors()[0], 191);
  EXPECT_EQ(img->GetLocalColors()[1], 47);
  // The pixels are the palette indices that the colour map holds.
  for (uint8_t p : PixelsOf(*img)) EXPECT_TRUE(p == 191 || p == 47) << int(p);

  IMG3 none;
  EXPECT_FALSE(none.Convert(nullptr));
}

TEST(IMG3, ConvertMapsTheRarestColoursToPositionZero) {
  // Sixteen palette colours twice each (black and the greys 241 to 255),
  // then pure blue once: blue is the seventeenth colour and the rarest.
  std::vector<int> entries{0};
  for (int e = 241; e <= 255; e++) entries.push_back(e);
  std::vector<unsigned long> colours;
  for (int e : entries) {
    const unsigned long c =
        MakeColor4(GetDM2PaletteColor(e, 2), GetDM2PaletteColor(e, 1), GetDM2PaletteColor(e, 0), 0);
    colours.push_back(c);
    colours.push_back(c);
  }
  colours.push_back(MakeColor4(0, 0, 255, 0));
  auto img = ConvertedFrom(33, 1, colours);
  // Equal counts keep the lower palette index first.
  for (int i = 0; i < 16; i++) EXPECT_EQ(img->GetColorMap()[i], entries[i]) << i;
  // Blue takes the colour of entry 0 (black); every other pixel keeps its
  // own palette index.
  std::vector<int> counts(256, 0);
  for (uint8_t p : PixelsOf(*img)) counts.at(p)++;
  // The two black pixels and the blue one.
  EXPECT_EQ(counts[0], 3);
  for (int e = 241; e <= 255; e++) EXPECT_EQ(counts[e], 2) << e;
  // Encoded, each pixel is its position in the map; blue is position 0.
  ASSERT_TRUE(img->Encode());
  const ByteList coded = vtest::ItemBytes(*img);
  ASSERT_EQ(coded.size(), 7u + 33u + 16u);
  for (int i = 0; i < 16; i++) {
    // Pixels 2 * i and 2 * i + 1 share the colour at map position i, and 0x70 + i codes that
    // position as an explicit colour.
    EXPECT_EQ(coded[7 + 2 * i], 0x70 + i) << i;
    EXPECT_EQ(coded[8 + 2 * i], 0x70 + i) << i;
  }
  EXPECT_EQ(coded[7 + 32], 0x70);
}

TEST(IMG3, ConvertedPixelsAreExtractedAndCodedAgainUnchanged) {
  vtest::TempDir dir;
  auto img = ConvertedFrom(2, 1, {MakeColor4(255, 0, 0, 0), MakeColor4(0, 0, 255, 0)});
  EXPECT_EQ(PixelsOf(*img), (ByteList{191, 47}));
  ASSERT_TRUE(img->Extract((dir / "converted").c_str()));
  ByteList px = vtest::BmpPixelBytes(dir / "converted.bmp");
  ASSERT_GE(px.size(), 6u);
  EXPECT_EQ(ByteList(px.begin(), px.begin() + 6), (ByteList{0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));

  ASSERT_TRUE(img->Encode());
  const ByteList coded = vtest::ItemBytes(*img);
  EXPECT_EQ(coded.size(), 25u);
  auto decoded = MakeImageItem<IMG3>(coded);
  ASSERT_TRUE(decoded->Decode());
  ASSERT_TRUE(decoded->Encode());
  // The decoded object keeps its map, so Encode finds the same position for each palette index and
  // the bytes match.
  EXPECT_EQ(vtest::ItemBytes(*decoded), coded);
}

// A decoded picture whose colour map names one palette index twice is coded
// by the first position, which decodes to the same index.
TEST(IMG3, DecodedPictureWithItsColourMapCodesAgainToTheSamePixels) {
  // The operations are explicit colours 3 and 5. Once position 3 also holds 200, both pixels
  // decode to 200 and no longer tell which position they came from, so both are coded as 0x73.
  ByteList item{0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x73, 0x75};
  const ByteList map{9, 8, 7, 6, 5, 200, 4, 3, 2, 1, 0, 10, 11, 12, 13, 14};
  ByteList withDuplicate = map;
  withDuplicate[3] = 200;
  item.insert(item.end(), withDuplicate.begin(), withDuplicate.end());
  auto img = MakeImageItem<IMG3>(item);
  ASSERT_TRUE(img->Decode());
  ASSERT_EQ(img->GetColorMapFlag(), 1u);
  EXPECT_EQ(PixelsOf(*img), (ByteList{200, 200}));
  ASSERT_TRUE(img->Encode());
  const ByteList coded = vtest::ItemBytes(*img);
  EXPECT_EQ(coded[7], 0x73);
  EXPECT_EQ(coded[8], 0x73);
  auto back = MakeImageItem<IMG3>(coded);
  ASSERT_TRUE(back->Decode());
  EXPECT_EQ(PixelsOf(*back), (ByteList{200, 200}));
}

TEST(IMG3, MissingLastNibbleEndsTheStream) {
  // Nibble 0 draws the first pixel, then nibble 7 asks for a colour that is not there. Decode
  // still succeeds; for the pixels only the range is checked, not the value.
  auto img = MakeImageItem<IMG3>({0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07});
  ASSERT_TRUE(img->Decode());
  for (uint8_t p : PixelsOf(*img)) EXPECT_LE(p, 15);
  EXPECT_EQ(img->GetColorMapFlag(), 0u);
}

TEST(IMG3, EveryPrefixDecodesOrFailsCleanly) {
  auto encoded = PictureOf(3, 2, {0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(encoded->Encode());
  ByteList tail(40, 0x33);
  const ByteList items[] = {vtest::ItemBytes(*encoded), TwoPixelsWithTail(tail),
                            TwoPixelsWithTail({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), kIntermediatePicture,
                            {0x01, 0x00, 0x00, 0x02, 0x30, 0x00, 0x00, 0x8F, 0xFF, 0x01, 0x00, 0xEF,
                             0xFF, 0x01, 0x00}};
  for (const ByteList& full : items) {
    // n starts at 0 and stops short of the full size, so the empty item is tried and the complete
    // one is not.
    for (size_t n = 0; n < full.size(); n++) {
      auto img = MakeImageItem<IMG3>(ByteList(full.begin(), full.begin() + n));
      vtest::StderrOf([&] { img->Decode(); });
      // With a colour map the pixels are palette indices up to 255, so the limit of 15 holds only
      // without one.
      if (img->IsDecoded() && img->GetColorMapFlag() == 0) {
        for (uint8_t p : PixelsOf(*img)) ASSERT_LE(p, 15);
      }
    }
  }
}

}  // namespace
