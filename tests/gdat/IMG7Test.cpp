/*
 * Checks the IMG7 picture class, which reads the same kind of nibble stream as IMG3 but with five
 * local colours, so the operations begin in the low nibble of the seventh byte. Items given as
 * bytes are decoded, then their pixels, extracted BMP colours or error texts are compared. Decode
 * has to succeed before Extract has anything to write.
 */
#include <gtest/gtest.h>

#include <string>

#include "gdat/IMG7.h"
#include "gdat/ImageTestTools.h"

namespace {

using vtest::ByteList;
using vtest::MakeImageItem;

TEST(IMG7, DecodesWithFiveLocalColoursAndExtractsWithItsPalette) {
  vtest::TempDir dir;
  auto item = MakeImageItem<IMG7>({0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x50, 0x10});
  ASSERT_TRUE(item->Decode());
  EXPECT_EQ(item->GetType(), 13u);
  EXPECT_TRUE(item->IsDecoded());
  ASSERT_EQ(item->GetWidth(), 2u);
  ASSERT_EQ(item->GetHeight(), 1u);
  // After the local colours 1 to 5 the stream is 0, 1 and a spare 0, which picks local colours 0
  // and 1.
  EXPECT_EQ(ByteList(item->GetPixels(), item->GetPixels() + 2), (ByteList{1, 2}));
  ASSERT_TRUE(item->Extract((dir / "five").c_str()));
  ByteList bmp = vtest::FileBytes(dir / "five.bmp");
  // Two pixels take 6 bytes, padded to 8, behind 54 bytes of headers.
  ASSERT_EQ(bmp.size(), 62u);
  EXPECT_EQ(ByteList(bmp.begin() + 54, bmp.begin() + 60), (ByteList{0x66, 0x66, 0x66, 0x88, 0x88, 0x88}));
}

TEST(IMG7, PaletteEntriesThatDifferFromTheFirstGame) {
  vtest::TempDir dir;
  // Explicit colours 3 and 9.
  auto item = MakeImageItem<IMG7>({0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x07, 0x37, 0x90});
  ASSERT_TRUE(item->Decode());
  ASSERT_TRUE(item->Extract((dir / "p").c_str()));
  // (9, 5, 0) and (13, 13, 0) times 17, stored blue, green, red.
  EXPECT_EQ(ByteList(vtest::BmpPixelBytes(dir / "p.bmp")).size(), 8u);
  ByteList px = vtest::BmpPixelBytes(dir / "p.bmp");
  EXPECT_EQ(ByteList(px.begin(), px.begin() + 6), (ByteList{0, 85, 153, 0, 221, 221}));
}

TEST(IMG7, SixthLocalColourDrawsColourZero) {
  // The stream is 5, 0, 0. Operation 5 would need a sixth local colour, which this format does not
  // store, so it draws 0; operation 0 then draws local colour 0, which is 1.
  auto item = MakeImageItem<IMG7>({0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x55, 0x00});
  ASSERT_TRUE(item->Decode());
  EXPECT_EQ(item->GetPixels()[0], 0);
  EXPECT_EQ(item->GetPixels()[1], 1);
}

struct FailureCase {
  ByteList item;
  std::string message;
};

class IMG7FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(IMG7FailureTest, FailsWithItsMessage) {
  const FailureCase& c = GetParam();
  auto item = MakeImageItem<IMG7>(c.item);
  std::string err = vtest::StderrOf([&] { EXPECT_FALSE(item->Decode()); });
  EXPECT_EQ(err, c.message);
  EXPECT_EQ(item->GetType(), 0u);
  EXPECT_FALSE(item->IsDecoded());
}

// The second item reads 8, 0, E, 1: a run of two, then a copy of three, hence 2+3>4. A single
// message is expected, as there is no second attempt with another number of local colours. The
// last two items hold the width 321 in both byte orders and are refused silently.
INSTANTIATE_TEST_SUITE_P(
    IMG7, IMG7FailureTest,
    testing::Values(
        FailureCase{{0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x56}, "ERROR:Wrong image decoding\n"},
        FailureCase{{0x00, 0x02, 0x00, 0x02, 0x12, 0x34, 0x58, 0x0E, 0x10},
                    "ERROR:(COPY)Too far: 2+3>4\n"},
        FailureCase{{0x00, 0x01, 0x00, 0x01, 0x12, 0x34, 0x5F, 0x30}, "ERROR:(READ)Too far: 0+2>1\n"},
        FailureCase{{0x00, 0x01, 0x00, 0x01, 0x12, 0x34, 0x58, 0x00}, "ERROR:Going through limits\n"},
        FailureCase{{0x01, 0x41, 0x00, 0x01, 0x12, 0x34, 0x50}, ""},
        FailureCase{{0x41, 0x01, 0x01, 0x00, 0x12, 0x34, 0x50}, ""}));

TEST(IMG7, EncodeIsRefusedAndEmptyItemsExtractNothing) {
  vtest::TempDir dir;
  IMG7 empty;
  EXPECT_FALSE(empty.Encode());
  vtest::StderrOf([&] { EXPECT_FALSE(empty.Extract((dir / "none").c_str())); });
  EXPECT_FALSE(vtest::FileExists(dir / "none.bmp"));
}

TEST(IMG7, EveryPrefixDecodesOrFailsCleanly) {
  const ByteList items[] = {{0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x50, 0x10},
                            {0x00, 0x02, 0x00, 0x01, 0x12, 0x34, 0x56},
                            {0x00, 0x02, 0x00, 0x02, 0x12, 0x34, 0x58, 0x0E, 0x10}};
  for (const ByteList& full : items) {
    for (size_t n = 0; n < full.size(); n++) {
      auto item = MakeImageItem<IMG7>(ByteList(full.begin(), full.begin() + n));
      vtest::StderrOf([&] { item->Decode(); });
      if (item->IsDecoded()) {
        // Colours are single nibbles here and no colour map replaces them, so 16 is a firm upper
        // bound.
        for (uint32_t i = 0; i < item->GetWidth() * item->GetHeight(); i++) {
          ASSERT_LT(item->GetPixels()[i], 16);
        }
      }
    }
  }
}

}  // namespace
