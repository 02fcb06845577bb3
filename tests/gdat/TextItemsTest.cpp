/*
 * Covers the three text item classes. TXT3 holds coded strings and is tested in both directions,
 * including how strings are set and joined. TXT2 holds plain strings ended by zeros, while TXT1
 * converts nothing. Decoded items are also extracted to a temporary directory, where each string
 * becomes one line of a .txt file.
 */
#include <gtest/gtest.h>

#include <string>

#include "gdat/DATA.h"
#include "gdat/TXT1.h"
#include "gdat/TXT2.h"
#include "gdat/TXT3.h"
#include "support/ContainerBuilder.h"
#include "gdat/GdatTestTools.h"
#include "support/ItemBytes.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vtest::Bytes;

// A coded byte is 0xFF less the character and less its position: A gives 0xFF - 0x41 - 0 = 0xBE, B
// gives 0xFF - 0x42 - 1 = 0xBC, and the closing zero gives 0xFF - 0 - 2 = 0xFD.
TEST(TXT3, OneStringEncodesWithItsZero) {
  TXT3 text(nullptr);
  ASSERT_TRUE(text.SetString("AB"));
  ASSERT_TRUE(text.Encode());
  EXPECT_EQ(vtest::HeldBytes(text), Bytes({0xBE, 0xBC, 0xFD}));
  EXPECT_EQ(text.GetLength(), 3u);
  EXPECT_EQ(text.GetSize(), 3u);
  EXPECT_EQ(text.GetUnpackedSize(), 3u);
}

TEST(TXT3, DecodesEachStringAndExtractsThemAsLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> strings;
  };
  // The position runs on from one string to the next: C is the byte at position 3, so 0xFF - 0x43
  // - 3 = 0xB9.
  const Case cases[] = {
      {Bytes({0xBE, 0xBC, 0xFD, 0xB9, 0xFB}), {"AB", "C"}},
      // No coded zero at the end: the last string is kept all the same.
      {Bytes({0xBE, 0xBC}), {"AB"}},
      // Two zeros in a row make an empty string.
      {Bytes({0xBE, 0xBC, 0xFD, 0xFC}), {"AB", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    DATA raw = vtest::RawItem(c.bytes);
    TXT3 text(&raw);
    ASSERT_TRUE(text.Decode());
    EXPECT_TRUE(text.IsDecoded());
    EXPECT_EQ(text.GetType(), 37u);
    ASSERT_EQ(text.GetNumberOfStrings(), c.strings.size());
    for (unsigned i = 0; i < c.strings.size(); i++) EXPECT_EQ(text.GetString(i), c.strings[i]);
    // An index one past the last string gives null, also for an item without strings, where that
    // index is 0.
    EXPECT_EQ(text.GetString(text.GetNumberOfStrings()), nullptr);
  }

  DATA raw = vtest::RawItem(Bytes({0xBE, 0xBC, 0xFD, 0xB9, 0xFB}));
  TXT3 text(&raw);
  ASSERT_TRUE(text.Decode());
  vtest::TempDir dir;
  ASSERT_TRUE(text.Extract((dir / "0012").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "0012.txt"), "AB\nC\n");
}

TEST(TXT3, EncodedTextDecodesBack) {
  TXT3 text(nullptr);
  // Past 256 bytes the position wraps round in the coding.
  const std::string line(300, 'x');
  text.SetString(line.c_str());
  ASSERT_TRUE(text.Encode());
  TXT3 back(&text);
  // The round trip shows only that Encode and Decode agree on the wrap; exact coded bytes are
  // pinned by the tests above.
  ASSERT_TRUE(back.Decode());
  ASSERT_EQ(back.GetNumberOfStrings(), 1u);
  EXPECT_EQ(back.GetString(0), line);
}

TEST(TXT3, SetStringFillsOnlyAnEmptyItem) {
  TXT3 text(nullptr);
  EXPECT_FALSE(text.SetString(nullptr));
  EXPECT_EQ(text.GetNumberOfStrings(), 0u);
  ASSERT_TRUE(text.SetString("GOLD"));
  EXPECT_EQ(text.GetNumberOfStrings(), 1u);
  // The length counts the closing zero: 4 + 1 = 5.
  EXPECT_EQ(text.GetLength(), 5u);
  // True does not mean that the string was stored: the first one stays, and so does its length.
  EXPECT_TRUE(text.SetString("SILVER"));
  EXPECT_EQ(text.GetNumberOfStrings(), 1u);
  EXPECT_STREQ(text.GetString(0), "GOLD");
  EXPECT_EQ(text.GetLength(), 5u);

  EXPECT_FALSE(text.ConcatString(nullptr));
  ASSERT_TRUE(text.ConcatString(" COIN"));
  EXPECT_STREQ(text.GetString(0), "GOLD COIN");
  EXPECT_EQ(text.GetLength(), 10u);
  TXT3 empty(nullptr);
  // Joining needs a string to add to, so it fails on an item that has none.
  EXPECT_FALSE(empty.ConcatString("X"));
}

TEST(TXT3, MagicalBoxIsInterceptedBySetStringAndEncode) {
  TXT3 text(nullptr);
  CaptureStdout();
  text.SetString("MAGICAL BOX");
  text.Encode();
  // The capture spans both calls, so this pins two lines in total and not which call printed
  // which.
  EXPECT_EQ(GetCapturedStdout(), "Intercept!\nIntercept!\n");
}

TEST(TXT3, EncodeWithoutStringsChangesNothing) {
  DATA raw = vtest::RawItem("\x01\x02");
  TXT3 text(&raw);
  // The item has bytes but was not decoded, so it has no strings to encode; its bytes must survive
  // the refusal.
  EXPECT_FALSE(text.Encode());
  EXPECT_EQ(vtest::HeldBytes(text), "\x01\x02");
}

TEST(TXT2, StringsEndAtTheirZeroAndTrailingBytesAreDropped) {
  struct Case {
    std::string bytes;
    std::vector<std::string> strings;
  };
  // Unlike TXT3, a tail without a zero is no string, so XYZ yields none. The explicit length of 6
  // keeps the zeros inside the literal, which would otherwise end it after AB.
  const Case cases[] = {
      {Bytes({0x41, 0x00, 0x42}), {"A"}},
      {std::string("AB\0\0C\0", 6), {"AB", "", "C"}},
      {"XYZ", {}},
  };
  for (const Case& c : cases) {
    DATA raw = vtest::RawItem(c.bytes);
    TXT2 text(&raw);
    ASSERT_TRUE(text.Decode());
    EXPECT_EQ(text.GetType(), 36u);
    ASSERT_EQ(text.GetNumberOfStrings(), c.strings.size());
    for (unsigned i = 0; i < c.strings.size(); i++) EXPECT_EQ(text.GetString(i), c.strings[i]);
  }
  DATA raw = vtest::RawItem(std::string("AB\0\0C\0", 6));
  TXT2 text(&raw);
  ASSERT_TRUE(text.Decode());
  EXPECT_TRUE(text.Encode());
  vtest::TempDir dir;
  ASSERT_TRUE(text.Extract((dir / "t").c_str()));
  // The empty string still gets its line.
  EXPECT_EQ(vtest::ReadWholeFile(dir / "t.txt"), "AB\n\nC\n");
}

// Decode and Encode report success without producing a string, whereas Extract fails and leaves no
// file behind.
TEST(TXT1, HasNoCodec) {
  TXT1 text;
  EXPECT_TRUE(text.Decode());
  EXPECT_TRUE(text.Encode());
  EXPECT_EQ(text.GetNumberOfStrings(), 0u);
  vtest::TempDir dir;
  EXPECT_FALSE(text.Extract((dir / "t").c_str()));
  EXPECT_FALSE(vtest::FileExists(dir / "t.txt"));
}

}  // namespace
