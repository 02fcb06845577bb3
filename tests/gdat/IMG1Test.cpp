/*
 * Checks the IMG1 decoder on small hand-made items and against a plain second decoder on random
 * ones. An item is a width and a height of two bytes each, then operations whose high half selects
 * the action and whose low half is a colour, or for E a variant. A successful Decode gives type 7
 * and one byte a pixel, 255 for transparent; a failed one gives type 0. Extract writes the decoded
 * pixels as a bitmap.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gdat/IMG1.h"
#include "gdat/ImageTestTools.h"
#include "PlainImg1Decode.h"

namespace {

using vtest::ByteList;
using vtest::MakeImageItem;

struct DecodeCase {
  const char* name;
  ByteList item;
  int width;
  int height;
  ByteList firstPixels;  // the picture starts with these
};

class IMG1DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(IMG1DecodeTest, Decodes) {
  const DecodeCase& c = GetParam();
  auto item = MakeImageItem<IMG1>(c.item);
  std::string err = vtest::StderrOf([&] { ASSERT_TRUE(item->Decode()); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(item->GetType(), 7u);
  EXPECT_TRUE(item->IsDecoded());
  ASSERT_EQ(item->GetWidth(), c.width);
  ASSERT_EQ(item->GetHeight(), c.height);
  ASSERT_NE(item->GetPixels(), nullptr);
  ByteList got(item->GetPixels(), item->GetPixels() + c.firstPixels.size());
  EXPECT_EQ(got, c.firstPixels);
}

// 0x12 is operation 1 with colour 2 and draws 1 + 1 = 2 pixels. 0x87 0x02 draws 2 + 1 = 3 pixels
// of 7; 0xC6 takes its count from two bytes, high byte first. After 0x9F the odd count 3 gives the
// four nibbles 1 2 3 4; after 0x95 the even count 2 gives colour 5 first, then 1 and 2. 0xB4 0x00
// copies one pixel from the row above, then draws one of colour 4. The header 02 00 01 00 would be
// 512 wide, so it is read low byte first.
INSTANTIATE_TEST_SUITE_P(
    IMG1, IMG1DecodeTest,
    testing::Values(
        DecodeCase{"ShortRun", {0x00, 0x02, 0x00, 0x01, 0x12, 0x00}, 2, 1, {2, 2}},
        DecodeCase{"LittleEndianHeaderSwapped", {0x02, 0x00, 0x01, 0x00, 0x12, 0x00}, 2, 1, {2, 2}},
        DecodeCase{"HeightZeroMeans240", {0x00, 0x02, 0x00, 0x00}, 2, 240, {0, 0}},
        DecodeCase{"ByteRun", {0x00, 0x03, 0x00, 0x01, 0x87, 0x02}, 3, 1, {7, 7, 7}},
        DecodeCase{"WordRun", {0x00, 0x03, 0x00, 0x01, 0xC6, 0x00, 0x02}, 3, 1, {6, 6, 6}},
        DecodeCase{"NibbleListOdd", {0x00, 0x04, 0x00, 0x01, 0x9F, 0x03, 0x12, 0x34}, 4, 1, {1, 2, 3, 4}},
        DecodeCase{"NibbleListEven", {0x00, 0x03, 0x00, 0x01, 0x95, 0x02, 0x12}, 3, 1, {5, 1, 2}},
        // Operation A takes a byte, like operation 8.
        DecodeCase{"ByteRunOfOperationA", {0x00, 0x03, 0x00, 0x01, 0xA2, 0x02}, 3, 1, {2, 2, 2}},
        DecodeCase{"ByteRunOfOperationAThenMore", {0x00, 0x04, 0x00, 0x01, 0xA9, 0x01, 0x15}, 4, 1, {9, 9, 5, 5}},
        DecodeCase{"NothingOperation", {0x00, 0x02, 0x00, 0x01, 0xD0, 0x11}, 2, 1, {1, 1}},
        DecodeCase{"ByteCopyFromAbove", {0x00, 0x02, 0x00, 0x02, 0x13, 0xB4, 0x00}, 2, 2, {3, 3, 3, 4}},
        DecodeCase{"WordCopyFromAbove", {0x00, 0x02, 0x00, 0x02, 0x13, 0xF5, 0x00, 0x00}, 2, 2,
                   {3, 3, 3, 5}},
        DecodeCase{"OverlappingCopyRepeats", {0x00, 0x01, 0x00, 0x04, 0x09, 0xB4, 0x01}, 1, 4,
                   {9, 9, 9, 4}},
        DecodeCase{"CopyInTheFirstRowGivesZero", {0x00, 0x02, 0x00, 0x01, 0xB1, 0x00}, 2, 1, {0, 1}},
        // From the first row on, over more than one row: 0, then the pixels
        // two back, repeating what the copy wrote.
        DecodeCase{"CopyFromTheFirstRowOverTwoRows", {0x00, 0x02, 0x00, 0x03, 0x05, 0xB7, 0x03}, 2, 3,
                   {5, 0, 5, 0, 5, 7}},
        DecodeCase{"TransparentByteRun", {0x00, 0x02, 0x00, 0x01, 0xED, 0x01}, 2, 1, {255, 255}},
        DecodeCase{"TransparentLongRun", {0x01, 0x01, 0x00, 0x01, 0xEE, 0x00}, 257, 1, {255, 255, 255}},
        DecodeCase{"TransparentWordRun", {0x00, 0x02, 0x00, 0x01, 0xEF, 0x00, 0x01}, 2, 1, {255, 255}},
        DecodeCase{"TransparentNibbleRun", {0x00, 0x11, 0x00, 0x01, 0xE0}, 17, 1, {255, 255}},
        DecodeCase{"RunEndsOnTheLastPixel", {0x00, 0x02, 0x00, 0x01, 0x13}, 2, 1, {3, 3}},
        DecodeCase{"FullScreen320x200", {0x01, 0x40, 0x00, 0xC8, 0xC3, 0xF9, 0xFF}, 320, 200, {3, 3}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(IMG1, TransparentLongRunFillsEveryPixel) {
  auto item = MakeImageItem<IMG1>({0x01, 0x01, 0x00, 0x01, 0xEE, 0x00});
  ASSERT_TRUE(item->Decode());
  // The width 0x0101 is 257, and 0xEE with a count byte of 0 already covers all of it.
  for (int i = 0; i < 257; i++) ASSERT_EQ(item->GetPixels()[i], 255) << i;
}

TEST(IMG1, FullScreenPictureEndsOnItsLastPixel) {
  // 320 * 200 is 64000 pixels, and the count 0xF9FF is 63999, which plus 1 fills the picture
  // exactly.
  auto item = MakeImageItem<IMG1>({0x01, 0x40, 0x00, 0xC8, 0xC3, 0xF9, 0xFF});
  std::string err = vtest::StderrOf([&] { ASSERT_TRUE(item->Decode()); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(item->GetPixels()[63999], 3);
}

// A stream that asks for more pixels than are left. In the message M is the size of the picture in
// pixels, C how many are written and A how many the failing step wanted; it fails when C + A is
// above M.
struct OverrunCase {
  ByteList item;
  std::string message;
  ByteList pixels;
};

class IMG1OverrunTest : public testing::TestWithParam<OverrunCase> {};

// The failing step writes nothing and earlier pixels stay, so they can be read although IsDecoded
// is false.
TEST_P(IMG1OverrunTest, FailsWithAMessageAndKeepsWhatWasDecoded) {
  const OverrunCase& c = GetParam();
  auto item = MakeImageItem<IMG1>(c.item);
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(item->Decode()); });
  EXPECT_EQ(err, c.message);
  EXPECT_FALSE(item->IsDecoded());
  EXPECT_EQ(item->GetType(), 0u);
  EXPECT_EQ(ByteList(item->GetPixels(), item->GetPixels() + c.pixels.size()), c.pixels);
}

// In the second case 0x13 draws two pixels and 0xB4 0x01 copies two more, so C is 4 and the single
// pixel of colour 4 fails. In the third the copy itself wants 3 with 2 left and is refused whole,
// leaving zeros.
INSTANTIATE_TEST_SUITE_P(
    IMG1, IMG1OverrunTest,
    testing::Values(
        OverrunCase{{0x00, 0x02, 0x00, 0x01, 0x21},
                    "ERROR:IMG1: (002*001) M=00002 C=00000 A=00003 : Going through limits (normal)\n",
                    {0, 0}},
        OverrunCase{{0x00, 0x02, 0x00, 0x02, 0x13, 0xB4, 0x01},
                    "ERROR:IMG1: (002*002) M=00004 C=00004 A=00001 : Going through limits (normal)\n",
                    {3, 3, 3, 3}},
        OverrunCase{{0x00, 0x02, 0x00, 0x02, 0x13, 0xB4, 0x02},
                    "ERROR:IMG1: (002*002) M=00004 C=00002 A=00003 : Going through limits (copy)\n",
                    {3, 3, 0, 0}},
        OverrunCase{{0x00, 0x03, 0x00, 0x01, 0x95, 0x04, 0x12, 0x34},
                    "ERROR:IMG1: (003*001) M=00003 C=00001 A=00004 : Going through limits (color)\n",
                    {5, 0, 0}},
        OverrunCase{{0x00, 0x03, 0x00, 0x01, 0x11, 0xA4, 0x01},
                    "ERROR:IMG1: (003*001) M=00003 C=00002 A=00002 : Going through limits (normal)\n",
                    {1, 1, 0}}));

TEST(IMG1, RefusesSizesOutOfRangeInBothByteOrders) {
  // 0x0141 is a width of 321, one above the limit, in both byte orders; 0x00F1 is a height of 241,
  // one above 240. The last header stops after the width.
  for (const ByteList& header : {ByteList{0x01, 0x41, 0x00, 0x01}, ByteList{0x41, 0x01, 0x01, 0x00},
                                 ByteList{0x00, 0x02, 0x00, 0xF1}, ByteList{0x00, 0x02}}) {
    auto item = MakeImageItem<IMG1>(header);
    EXPECT_FALSE(item->Decode());
    EXPECT_EQ(item->GetType(), 0u);
    EXPECT_FALSE(item->IsDecoded());
  }
}

TEST(IMG1, ExtractsABmpThroughTheWorkingPalette) {
  vtest::TempDir dir;
  auto item = MakeImageItem<IMG1>({0x00, 0x02, 0x00, 0x01, 0x12, 0x00});
  ASSERT_TRUE(item->Decode());
  ASSERT_TRUE(item->Extract((dir / "pic").c_str()));
  ByteList bmp = vtest::FileBytes(dir / "pic.bmp");
  // 54 header bytes and one row: two pixels of three bytes make 6, padded to 8 because bitmap rows
  // end on a multiple of four.
  ASSERT_EQ(bmp.size(), 62u);
  EXPECT_EQ(ByteList(bmp.begin() + 54, bmp.begin() + 60), ByteList(6, 0x88));
}

TEST(IMG1, ExtractUsesTheAlternateColourAndDrawsTransparentPixelsMagenta) {
  vtest::TempDir dir;
  // Colour 9, then one transparent pixel.
  auto item = MakeImageItem<IMG1>({0x00, 0x02, 0x00, 0x01, 0x09, 0xED, 0x00});
  ASSERT_TRUE(item->Decode());
  item->SetAlternateColor(3);
  ASSERT_TRUE(item->Extract((dir / "pic").c_str()));
  // Blue, green, red: entry 9 becomes (12, 10, 0) x 17.
  EXPECT_EQ(ByteList(vtest::BmpPixelBytes(dir / "pic.bmp")).size(), 8u);
  // 10 * 17 = 170 and 12 * 17 = 204 are the green and red of colour 9; FF 00 FF is the transparent
  // pixel, and two bytes of padding close the row.
  EXPECT_EQ(vtest::BmpPixelBytes(dir / "pic.bmp"),
            (ByteList{0x00, 170, 204, 0xFF, 0x00, 0xFF, 0x00, 0x00}));
}

TEST(IMG1, ItemWithoutPixelsExtractsNothing) {
  vtest::TempDir dir;
  IMG1 empty;
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(empty.Extract((dir / "none").c_str())); });
  EXPECT_NE(err.find("ERROR:"), std::string::npos);
  EXPECT_FALSE(vtest::FileExists(dir / "none.bmp"));
  EXPECT_EQ(empty.CreateImage(), nullptr);
}

TEST(IMG1, EncodeAndConvertAreRefused) {
  auto item = MakeImageItem<IMG1>({0x00, 0x02, 0x00, 0x01, 0x12, 0x00});
  ASSERT_TRUE(item->Decode());
  EXPECT_FALSE(item->Encode());
  EXPECT_EQ(vtest::ItemBytes(*item), (ByteList{0x00, 0x02, 0x00, 0x01, 0x12, 0x00}));
  EXPECT_FALSE(item->Convert(nullptr));
}

TEST(IMG1, EveryPrefixDecodesOrFailsCleanly) {
  const ByteList items[] = {
      {0x00, 0x02, 0x00, 0x01, 0x12, 0x00},       {0x02, 0x00, 0x01, 0x00, 0x12, 0x00},
      {0x01, 0x01, 0x00, 0x01, 0xEE, 0x00},       {0x00, 0x02, 0x00, 0x01, 0x21},
      {0x01, 0x40, 0x00, 0xC8, 0xC3, 0xF9, 0xFF}, {0x00, 0x02, 0x00, 0x02, 0x13, 0xF5, 0x00, 0x00},
      {0x00, 0x04, 0x00, 0x01, 0x9F, 0x03, 0x12, 0x34}};
  for (const ByteList& full : items) {
    // Cuts the item at each point, from no bytes at all to one byte short. A cut need not fail: a
    // stream that ends early can still decode, and the pixels it did not reach must then hold a
    // valid value too.
    for (size_t n = 0; n < full.size(); n++) {
      auto item = MakeImageItem<IMG1>(ByteList(full.begin(), full.begin() + n));
      vtest::StderrOf([&] { item->Decode(); });
      if (item->IsDecoded()) {
        const int m = item->GetWidth() * item->GetHeight();
        for (int i = 0; i < m; i++) {
          int v = item->GetPixels()[i];
          ASSERT_TRUE(v < 16 || v == 255) << v;
        }
      }
    }
  }
}

// The decoder against the plain one of PlainImg1Decode.h on random operation
// streams (mostly short pictures, so that every operation meets the end of
// the picture and of the stream): the same result and the same pixels, also
// where the picture fails.
TEST(IMG1, SameAsThePlainDecoder) {
  // The standard fixes the numbers mt19937 gives for a seed, but not those of its distributions;
  // with a plain remainder, a failing round comes out the same everywhere.
  std::mt19937 random(1);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 20000; round++) {
    // Widths run from 1 to 24 and heights from 0 to 11, where 0 stands for 240; in one round of 50
    // they go up to 320 and 240. These sizes are all accepted, so the rounds exercise the
    // operations and not the header check.
    const uint32_t w = 1 + below(round % 50 == 0 ? 320 : 24);
    const uint32_t h = below(round % 50 == 0 ? 241 : 12);
    ByteList bytes = {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 8),
                      static_cast<uint8_t>(h)};
    const uint32_t n = below(round % 10 == 0 ? 600 : 40);
    for (uint32_t i = 0; i < n; i++) {
      // Small counts after the operations that take one, so that pictures
      // do not fail at once.
      bytes.push_back(static_cast<uint8_t>(below(3) == 0 ? below(8) : random()));
    }
    std::vector<uint8_t> expected;
    int ew = 0, eh = 0;
    const bool ok = vtest::PlainImg1Decode(bytes, &expected, &ew, &eh);
    auto item = MakeImageItem<IMG1>(bytes);
    bool decoded = false;
    vtest::StderrOf([&] { decoded = item->Decode(); });
    ASSERT_EQ(decoded, ok) << "round " << round;
    ASSERT_EQ(item->IsDecoded(), ok) << "round " << round;
    // Without pixels from the plain decoder there is nothing more to compare. Otherwise the pixels
    // must agree even where both decoders failed.
    if (expected.empty()) continue;
    ASSERT_EQ(item->GetWidth(), ew) << "round " << round;
    ASSERT_EQ(item->GetHeight(), eh) << "round " << round;
    ASSERT_EQ(ByteList(item->GetPixels(), item->GetPixels() + expected.size()), expected) << "round " << round;
  }
}

}  // namespace
