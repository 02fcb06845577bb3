/*
 * Checks the IMG9 picture class, whose items hold a size with a marker, a mode and a stream of
 * literal bytes and back references led by flag bytes. Tables of items drive the header and stream
 * tests, and further tests encode, convert and extract pictures and compare the bytes. The class
 * keeps static flags such as bOnce that outlive a single object, so the tests of the palette file
 * set that flag themselves. Those tests also change the working directory, because the palette is
 * written there and not beside the picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <string>

#include "core/GImage.h"
#include "gdat/DM2ColorSearch.h"
#include "gdat/IMG9.h"
#include "gdat/ImageTestTools.h"

namespace {

using vtest::ByteList;
using vtest::MakeImageItem;

struct HeaderCase {
  const char* name;
  ByteList header;
  int width;
  int height;
};

class IMG9HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(IMG9HeaderTest, FindsTheSize) {
  const HeaderCase& c = GetParam();
  ByteList item = c.header;
  // Byte 6 of the item is the mode, 3 here. No stream follows, and Decode still succeeds with the
  // size it found.
  item.insert(item.end(), {0x00, 0x00, 0x03, 0x00});
  auto img = MakeImageItem<IMG9>(item);
  ASSERT_TRUE(img->Decode());
  EXPECT_EQ(img->GetWidth(), c.width);
  EXPECT_EQ(img->GetHeight(), c.height);
  EXPECT_EQ(img->GetType(), 15u);
  EXPECT_TRUE(img->IsDecoded());
}

// The marker 0x7C is in byte 3 when the low byte comes first and in byte 2 otherwise; its lowest
// bit carries 256 of the height, so 0x7D with 0x05 is 261. In the last case the width would read
// as 0x0300 = 768, and the expected size matches swapped bytes: 0x0003 = 3 and, with the marker
// taken out of 0x017C, 0x0100 = 256.
INSTANTIATE_TEST_SUITE_P(
    IMG9, IMG9HeaderTest,
    testing::Values(HeaderCase{"LittleEndian", {0x10, 0x00, 0x08, 0x7C}, 16, 8},
                    HeaderCase{"BigEndian", {0x00, 0x10, 0x7C, 0x08}, 16, 8},
                    HeaderCase{"LittleEndianHighHeight", {0x10, 0x00, 0x05, 0x7D}, 16, 261},
                    HeaderCase{"LittleEndianHighWidth", {0x10, 0x01, 0x05, 0x7C}, 272, 5},
                    HeaderCase{"BigEndianHighHeight", {0x00, 0x10, 0x7D, 0x08}, 16, 264},
                    HeaderCase{"BigEndianSwapped", {0x03, 0x00, 0x7C, 0x01}, 3, 256}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(IMG9, RefusesItemsWithoutMarkerOrWithSizesOutOfRange) {
  // The first item has 0x7E where the marker belongs. In the second the width is too large in both
  // byte orders, 0x1234 and 0x3412. The third ends before the fourth size byte.
  for (const ByteList& item : {ByteList{0x10, 0x00, 0x08, 0x7E, 0, 0, 3, 0},
                               ByteList{0x12, 0x34, 0x7C, 0x01, 0, 0, 3, 0}, ByteList{0x10, 0x00, 0x08}}) {
    auto img = MakeImageItem<IMG9>(item);
    EXPECT_FALSE(img->Decode());
    EXPECT_EQ(img->GetType(), 0u);
  }
}

struct StreamCase {
  const char* name;
  ByteList item;
  ByteList pixels;
};

class IMG9StreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(IMG9StreamTest, Decodes) {
  const StreamCase& c = GetParam();
  auto img = MakeImageItem<IMG9>(c.item);
  ASSERT_TRUE(img->Decode());
  ASSERT_EQ(static_cast<size_t>(img->GetWidth() * img->GetHeight()), c.pixels.size());
  EXPECT_EQ(ByteList(img->GetPixels(), img->GetPixels() + c.pixels.size()), c.pixels);
}

// Flag bits are used from the lowest up: 1 is a literal, 0 a two-byte reference. The low bits of a
// reference hold the length minus 3, so 0x12 copies 2 + 3 = 5 pixels. One step of distance is 0x10
// in mode 2 and 0x20 in mode 3, where a second byte of 1 means distance 8. A copy may overlap its
// own output, which is how one 7 becomes six. With mode 7 the reference is read but adds nothing,
// and 0xFD goes on to the literal 5.
INSTANTIATE_TEST_SUITE_P(
    IMG9, IMG9StreamTest,
    testing::Values(
        StreamCase{"ShortModeReference",
                   {0x06, 0x00, 0x01, 0x7C, 0x00, 0x00, 0x02, 0x00, 0x01, 0x07, 0x12, 0x00},
                   {7, 7, 7, 7, 7, 7}},
        StreamCase{"EightLiterals",
                   {0x08, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8},
                   {1, 2, 3, 4, 5, 6, 7, 8}},
        StreamCase{"ReferenceFirstThenLiterals",
                   {0x12, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8,
                    0xFE, 0x20, 0x00, 9, 10, 11, 12, 13, 14, 15},
                   {1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 9, 10, 11, 12, 13, 14, 15}},
        StreamCase{"LongModeReference",
                   {0x06, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0x01, 0x05, 0x22, 0x00},
                   {5, 5, 5, 5, 5, 5}},
        StreamCase{"LongModeDistanceFromY",
                   {0x0C, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 0x01, 0x01},
                   {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}},
        StreamCase{"UnknownModeCopiesNothing",
                   {0x02, 0x00, 0x01, 0x7C, 0, 0, 7, 0, 0xFD, 4, 0x12, 0x00, 5},
                   {4, 5}},
        StreamCase{"ReferenceBeforeTheStartEndsTheFlagByte",
                   {0x03, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0x00, 0x20, 0x00, 0xFF, 1, 2, 3},
                   {1, 2, 3}},
        StreamCase{"EndsAtTheLastPixelInsideACopy",
                   {0x03, 0x00, 0x01, 0x7C, 0, 0, 2, 0, 0x01, 4, 0x1F, 0x00},
                   {4, 4, 4}}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

std::unique_ptr<IMG9> PictureOf(int w, int h, const ByteList& pixels) {
  return vtest::PictureOf<IMG9>(w, h, pixels);
}

TEST(IMG9, EncodeWritesLiteralsBehindTheHeader) {
  ByteList pixels(16 * 8);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 7);
  auto img = PictureOf(16, 8, pixels);
  ASSERT_TRUE(img->Encode());
  ByteList coded = vtest::ItemBytes(*img);
  // 8 header bytes, 128 literals and a flag byte for every 8 of them: 8 + 128 + 16 = 152.
  ASSERT_EQ(coded.size(), 152u);
  EXPECT_EQ(ByteList(coded.begin(), coded.begin() + 9),
            (ByteList{0x10, 0x00, 0x08, 0x7C, 0x00, 0x00, 0x03, 0x00, 0xFF}));
  EXPECT_EQ(img->GetType(), 15u);
  EXPECT_EQ(img->GetSize(), 152u);
  EXPECT_EQ(img->GetUnpackedSize(), 128u);
}

TEST(IMG9, DecodeGivesBackWhatEncodeWrote) {
  // 124 is 0x7C and 381 is 0x17D, so the low byte of the height looks like the marker as well and
  // the header could be taken for the other byte order. None of the three pixel counts is a
  // multiple of 8 (37 * 5 = 185), so the last flag byte is only partly used.
  for (int h : {5, 124, 381}) {
    const int w = 37;
    ByteList pixels(w * h);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>((i * 31 + i / 7) & 0xFF);
    auto img = PictureOf(w, h, pixels);
    ASSERT_TRUE(img->Encode());
    auto back = MakeImageItem<IMG9>(vtest::ItemBytes(*img));
    ASSERT_TRUE(back->Decode()) << h;
    ASSERT_EQ(back->GetWidth(), w);
    ASSERT_EQ(back->GetHeight(), h);
    EXPECT_EQ(ByteList(back->GetPixels(), back->GetPixels() + pixels.size()), pixels) << h;
  }
}

TEST(IMG9, EncodeRefusesSizesTheHeaderCannotHold) {
  GImage rgb;
  rgb.SetDimensions(512, 2);
  IMG9 img;
  // The conversion itself takes this width; the limit applies when the header has to be written.
  ASSERT_TRUE(img.Convert(&rgb));
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(img.Encode()); });
  EXPECT_NE(err.find("ERROR:IMG9:"), std::string::npos);
}

TEST(IMG9, ExtractWritesThePictureAndThePaletteOnce) {
  vtest::TempDir dir;
  // Locals are destroyed in reverse order, so this object goes before the temporary directory it
  // refers to.
  vtest::ScopedChdir here(dir.path());
  // The flag is static and an extraction in another test may have cleared it. Without this line
  // the result would depend on the order of the tests.
  IMG9::bOnce = true;
  auto img = PictureOf(4, 1, {0, 47, 191, 255});
  ASSERT_TRUE(img->Extract("first"));
  ByteList bmp = vtest::FileBytes("first.bmp");
  ASSERT_EQ(bmp.size(), 66u);
  EXPECT_EQ(ByteList(bmp.begin() + 54, bmp.end()),
            (ByteList{0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  ByteList palette = vtest::FileBytes("_palette.bmp");
  // 54 bytes of headers and 64 * 64 * 3 of pixels: 16 x 16 entries drawn as blocks of 4 x 4.
  ASSERT_EQ(palette.size(), 12342u);
  // Entry 47 (blue) is the block at column 15, row 2: BMP rows run bottom-up.
  const size_t row = 63 - 2 * 4;
  const size_t at = 54 + row * 64 * 3 + 15 * 4 * 3;
  EXPECT_EQ(ByteList(palette.begin() + at, palette.begin() + at + 3), (ByteList{0xFF, 0x00, 0x00}));

  // With the first file gone, a palette found after the second extraction could only be a new one.
  std::remove("_palette.bmp");
  ASSERT_TRUE(img->Extract("second"));
  EXPECT_TRUE(vtest::FileExists("second.bmp"));
  EXPECT_FALSE(vtest::FileExists("_palette.bmp"));
}

TEST(IMG9, APaletteThatCannotBeWrittenIsReportedOnce) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  // A directory stands where the palette picture goes.
  std::filesystem::create_directory("_palette.bmp");
  IMG9::bOnce = true;
  auto img = PictureOf(4, 1, {0, 47, 191, 255});
  // The extraction fails at the palette, before the picture is written.
  EXPECT_EQ(vtest::StderrOf([&] { EXPECT_FALSE(img->Extract("first")); }),
            "ERROR:Can't write file _palette.bmp: it is a directory\n");
  EXPECT_FALSE(vtest::FileExists("first.bmp"));
  // The failed attempt has used up the flag, so this extraction does not try the palette again,
  // prints nothing and writes its picture.
  EXPECT_EQ(vtest::StderrOf([&] { EXPECT_TRUE(img->Extract("second")); }), "");
  EXPECT_TRUE(vtest::FileExists("second.bmp"));
}

TEST(IMG9, ItemWithoutPixelsExtractsNothing) {
  vtest::TempDir dir;
  auto img = MakeImageItem<IMG9>({0x00, 0x00, 0x00, 0x7C, 0, 0, 3, 0});
  // A 0 x 0 item counts as decoded; the refusal comes from Extract.
  ASSERT_TRUE(img->Decode());
  vtest::StderrOf([&] { EXPECT_FALSE(img->Extract((dir / "empty").c_str())); });
  EXPECT_FALSE(vtest::FileExists(dir / "empty.bmp"));
}

TEST(IMG9, ConvertTakesTheNearestColours) {
  IMG9 img;
  EXPECT_FALSE(img.Convert(nullptr));
  GImage rgb;
  rgb.SetDimensions(2, 1);
  rgb.SetPixel(0, 0, MakeColor4(255, 0, 0, 0));
  rgb.SetPixel(1, 0, MakeColor4(0, 0, 255, 0));
  ASSERT_TRUE(img.Convert(&rgb));
  // Another static flag, cleared by the first conversion in the process.
  EXPECT_FALSE(IMG9::bFirstConversion);
  ASSERT_TRUE(img.Encode());
  auto back = MakeImageItem<IMG9>(vtest::ItemBytes(img));
  ASSERT_TRUE(back->Decode());
  EXPECT_EQ(ByteList(back->GetPixels(), back->GetPixels() + 2), (ByteList{191, 47}));
}

TEST(IMG9, EveryPrefixDecodesOrFailsCleanly) {
  auto img = PictureOf(16, 8, ByteList(128, 9));
  ASSERT_TRUE(img->Encode());
  const ByteList items[] = {{0x06, 0x00, 0x01, 0x7C, 0x00, 0x00, 0x02, 0x00, 0x01, 0x07, 0x12, 0x00},
                            {0x0C, 0x00, 0x01, 0x7C, 0, 0, 3, 0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 0x01, 0x01},
                            vtest::ItemBytes(*img)};
  for (const ByteList& full : items) {
    for (size_t n = 0; n < full.size(); n++) {
      auto item = MakeImageItem<IMG9>(ByteList(full.begin(), full.begin() + n));
      // The result is ignored, since a prefix may decode or fail. Pixels are whole bytes in this
      // format, so there is no upper limit to check as in the nibble formats.
      item->Decode();
    }
  }
}

}  // namespace
