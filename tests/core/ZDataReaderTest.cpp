/*
 * Checks a reader that steps through a buffer by nibbles, bytes, words and runs, then the small
 * helpers for byte order, file names and integer parsing. Position, nibble phase and overrun flag
 * carry from one read to the next, so the order of calls within a test is part of what it checks.
 * A read past the end yields 255 instead of stopping, which is why the tests look at the flag as
 * well as at the values. No reader is shared between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZDataReader.h"

namespace {

TEST(ZDataReader, NibblesComeHighHalfFirstThen255) {
  uint8_t bytes[] = {0xAB, 0xCD};
  ZDataReader r;
  r.Set(bytes, 2);
  std::vector<int> got;
  // Two bytes hold four nibbles, so the fifth read is past the end. Its 255 can't be mistaken for
  // data, as a nibble is at most 15.
  for (int i = 0; i < 5; i++) got.push_back(r.GetNibble());
  EXPECT_EQ(got, (std::vector<int>{0xA, 0xB, 0xC, 0xD, 255}));
  EXPECT_TRUE(r.HasOverrun());
  EXPECT_EQ(r.GetPosition(), 2u);
}

TEST(ZDataReader, ByteReadAfterAnOddNibbleReadsThePendingByte) {
  uint8_t bytes[] = {0x12, 0x34};
  ZDataReader r;
  r.Set(bytes, 2);
  EXPECT_EQ(r.GetNibble(), 0x1);
  // Reading the high half does not use up the byte: GetByte gives the whole 0x12, not a mix of the
  // two bytes such as 0x23.
  EXPECT_EQ(r.GetByte(), 0x12);
  EXPECT_EQ(r.GetByte(), 0x34);
}

// GetNibbles(n) reads as n calls of GetNibble would, from either half of a
// byte, up to and past the end: same nibbles, position, flag and next read.
TEST(ZDataReader, NibbleRunsReadAsSingleNibbles) {
  uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  for (uint32_t size : {0u, 1u, 4u, 5u}) {
    for (uint32_t skip = 0; skip <= 3; skip++) {
      // Five bytes hold 10 nibbles, so n up to 13 runs past the end even for the largest size with
      // nothing skipped.
      for (uint32_t n = 0; n <= 13; n++) {
        ZDataReader one, run;
        one.Set(bytes, size);
        run.Set(bytes, size);
        // A byte read after an odd nibble leaves the reader on a low half.
        for (uint32_t k = 0; k < skip; k++) {
          // Skips of 1 and 2 leave the reader on a low half, 0 and 3 on a high half, as long as
          // the buffer lasts.
          if (k == 1) {
            one.GetByte();
            run.GetByte();
          } else {
            one.GetNibble();
            run.GetNibble();
          }
        }
        // The extra 0xEE at the end must survive: it shows a GetNibbles that writes more than n
        // values. No nibble read gives 0xEE.
        std::vector<uint8_t> expected, got(n + 1, 0xEE);
        for (uint32_t k = 0; k < n; k++) expected.push_back(static_cast<uint8_t>(one.GetNibble()));
        expected.push_back(0xEE);
        run.GetNibbles(got.data(), n);
        const std::string where =
            "size " + std::to_string(size) + " skip " + std::to_string(skip) + " n " + std::to_string(n);
        EXPECT_EQ(got, expected) << where;
        EXPECT_EQ(run.GetPosition(), one.GetPosition()) << where;
        EXPECT_EQ(run.HasOverrun(), one.HasOverrun()) << where;
        // Equal positions don't prove equal phases, so one more nibble is read from both.
        EXPECT_EQ(run.GetNibble(), one.GetNibble()) << where;
      }
    }
  }
}

// One byte order and what it makes of the same six bytes: the word comes from the first two, the
// double word from the other four.
struct OrderCase {
  int order;
  int word;
  uint32_t dword;
};

TEST(ZDataReader, ByteOrdersOfWordsAndDoubleWords) {
  // The bytes 12 34 give 0x1234 with the high byte first and 0x3412 with the low byte first. The
  // orders 2 and -1 are neither, and give 0 while still moving the position.
  const OrderCase cases[] = {
      {ZDataReader::kBigEndian, 0x1234, 0x12345678u},
      {ZDataReader::kLittleEndian, 0x3412, 0x78563412u},
      {2, 0, 0},
      {-1, 0, 0},
  };
  uint8_t bytes[] = {0x12, 0x34, 0x12, 0x34, 0x56, 0x78};
  for (const OrderCase& c : cases) {
    ZDataReader r;
    r.Set(bytes, sizeof(bytes));
    EXPECT_EQ(r.GetUint16(c.order), c.word) << "order " << c.order;
    EXPECT_EQ(r.GetPosition(), 2u) << "the bytes are consumed in every order";
    EXPECT_EQ(r.GetUint32(c.order), c.dword) << "order " << c.order;
    EXPECT_EQ(r.GetPosition(), 6u);
    EXPECT_FALSE(r.HasOverrun());
  }
}

TEST(ZDataReader, PastTheEndEveryByteIs255AndTheOverrunFlagIsSet) {
  uint8_t bytes[] = {0x01, 0x02};
  ZDataReader r;
  r.Set(bytes, 2);
  // Standing at the end is no overrun; only a read from there sets the flag.
  r.JumpAt(2);
  EXPECT_FALSE(r.HasOverrun());
  EXPECT_EQ(r.GetUint16(ZDataReader::kLittleEndian), 65535);
  EXPECT_TRUE(r.HasOverrun());
  EXPECT_EQ(r.GetPosition(), 2u);
  EXPECT_EQ(r.GetUint32(ZDataReader::kBigEndian), 0xFFFFFFFFu);
  EXPECT_EQ(r.GetByte(), 255);

  // Set, Rewind and JumpAt clear the flag.
  r.Rewind();
  EXPECT_FALSE(r.HasOverrun());
  EXPECT_EQ(r.GetByte(), 1);
  // One byte is left at position 1, so a word that is only half there also counts as an overrun.
  r.GetUint16(0);
  EXPECT_TRUE(r.HasOverrun());
  r.JumpAt(0);
  EXPECT_FALSE(r.HasOverrun());
  // Overruns again, so that the Set below has a flag to clear.
  r.GetUint32(0);
  r.Set(bytes, 2);
  EXPECT_FALSE(r.HasOverrun());
}

TEST(ZDataReader, NoBufferReadsAs255) {
  ZDataReader r;
  EXPECT_EQ(r.GetByte(), 255);
  EXPECT_EQ(r.GetNibble(), 255);
  // A reader without a buffer acts as an empty one: it is at its end from the start, with nothing
  // remaining.
  EXPECT_TRUE(r.IsAtEnd());
  EXPECT_TRUE(r.HasOverrun());
  EXPECT_EQ(r.HowManyRemaining(), 0u);
}

TEST(ZDataReader, ABufferThatFailsTheCheckReadsLikeNoneAndIsReportedOnce) {
  const uint8_t* bad = reinterpret_cast<const uint8_t*>(uintptr_t(0xCDCDCDCD));
  ZDataReader r;
  // Capturing starts before Set, so the report is caught whether Set or the first read makes it.
  testing::internal::CaptureStderr();
  r.Set(bad, 4);
  uint8_t out[2] = {1, 2};
  EXPECT_EQ(r.GetByte(), 255);
  EXPECT_EQ(r.GetNibble(), 255);
  EXPECT_FALSE(r.GetSized(out, 2));
  // The 1 put there beforehand is overwritten: a refused read still fills the caller's buffer.
  EXPECT_EQ(out[0], 255);
  EXPECT_TRUE(r.HasOverrun());
  EXPECT_EQ(r.GetPosition(), 0u);
  const std::string message = testing::internal::GetCapturedStderr();
  const size_t first = message.find("ZMEM: Accessing p");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(message.find("ZMEM: Accessing p", first + 1), std::string::npos);
}

TEST(ZDataReader, GetSizedCopiesWholeRunsAndKeepsTheNibblePhaseRules) {
  uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  ZDataReader r;
  r.Set(bytes, 5);
  uint8_t out[5] = {};
  EXPECT_EQ(r.GetNibble(), 0x1);
  // A whole read takes the byte whose high half was read.
  EXPECT_TRUE(r.GetSized(out, 3));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
  EXPECT_FALSE(r.HasOverrun());
  EXPECT_TRUE(r.GetSized(out, 0));
  // Two bytes remain after the first three. They are copied and the third place is filled with
  // 0xFF, so a false result still leaves all three written.
  EXPECT_FALSE(r.GetSized(out, 3));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0x78, 0x9A, 0xFF}));
  EXPECT_TRUE(r.HasOverrun());
}

TEST(ZDataReader, JumpAtForwardAndBackStayInRange) {
  uint8_t bytes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  ZDataReader r;
  r.Set(bytes, 8);
  EXPECT_FALSE(r.JumpAt(18));
  // A jump too far stops at the end, at 8 and not at 18, and returns false.
  EXPECT_EQ(r.GetPosition(), 8u);
  EXPECT_TRUE(r.IsAtEnd());
  EXPECT_EQ(r.HowManyRemaining(), 0u);

  EXPECT_TRUE(r.JumpAt(3));
  EXPECT_EQ(r.HowManyRemaining(), 5u);
  // From 3 forward to 5; reading moves on to 6, and 4 back from there is 2.
  EXPECT_TRUE(r.Forward(2));
  EXPECT_EQ(r.GetByte(), 5);
  EXPECT_TRUE(r.Back(4));
  EXPECT_EQ(r.GetByte(), 2);

  // Forward never wraps round into the buffer again.
  EXPECT_FALSE(r.Forward(0xFFFFFFFFu));
  EXPECT_EQ(r.GetByte(), 255);

  // Back before the start leaves the reader past its end, also for an n that
  // would wrap the position back into the buffer.
  for (uint32_t n : {4u, 0xFFFFFFFFu}) {
    // Each round starts at 3 again, as a failed Back leaves the reader at the end. In 32 bits 3 -
    // 0xFFFFFFFF would be 4, a valid position.
    r.JumpAt(3);
    EXPECT_FALSE(r.Back(n)) << n;
    EXPECT_TRUE(r.IsAtEnd());
    EXPECT_EQ(r.HowManyRemaining(), 0u);
    EXPECT_EQ(r.GetByte(), 255);
  }
}

TEST(ZDataReader, SetKeepsThePositionAndRewindResetsThePhase) {
  uint8_t a[] = {0x10, 0x20, 0x30};
  uint8_t b[] = {0xA0, 0xB0, 0xC0};
  ZDataReader r;
  r.Set(a, 3);
  r.GetByte();
  r.GetNibble();
  // The reader stands in the middle of byte 1 when the buffer is exchanged.
  r.Set(b, 3);
  EXPECT_EQ(r.GetPosition(), 1u);
  r.Rewind();
  // Were the phase still odd after Rewind, this would give the low half of 0xA0, which is 0.
  EXPECT_EQ(r.GetNibble(), 0xA);
  EXPECT_EQ(r.GetBit(), 0);
}

TEST(ZDataReader, GetSizedIsFalseWhenItRunsShort) {
  uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  ZDataReader r;
  r.Set(bytes, 6);
  uint8_t out[4];
  EXPECT_TRUE(r.GetSized(out, 4));
  EXPECT_EQ(std::memcmp(out, "\x01\x02\x03\x04", 4), 0);
  EXPECT_FALSE(r.HasOverrun());
  EXPECT_FALSE(r.GetSized(out, 4));
  EXPECT_EQ(std::memcmp(out, "\x05\x06\xFF\xFF", 4), 0);
  EXPECT_TRUE(r.HasOverrun());

  // An earlier overrun does not make a later complete read false.
  r.JumpAt(6);
  r.GetByte();
  // The failed read left the position at 6, so this lands on 0. Unlike JumpAt, Back keeps the
  // flag.
  r.Back(6);
  char text[3];
  EXPECT_TRUE(r.GetSized(text, 3));
  EXPECT_EQ(text[2], 3);
  EXPECT_TRUE(r.HasOverrun()) << "the flag stays until Set, Rewind or JumpAt";
}

TEST(ZDataReader, SwapsReverseTheBytesInPlace) {
  uint8_t four[] = {0x11, 0x22, 0x33, 0x44};
  uint32_t d;
  // Copying the bytes in and out makes the check hold on hosts of either byte order.
  std::memcpy(&d, four, 4);
  uint32_t returned = SWAPDWORD(&d);
  std::memcpy(four, &d, 4);
  EXPECT_EQ(std::memcmp(four, "\x44\x33\x22\x11", 4), 0);
  EXPECT_EQ(returned, d);

  uint8_t two[] = {0x12, 0x34};
  uint16_t w;
  std::memcpy(&w, two, 2);
  EXPECT_EQ(SWAPWORD(&w), w);
  std::memcpy(two, &w, 2);
  EXPECT_EQ(std::memcmp(two, "\x34\x12", 2), 0);
}

}  // namespace

#include "core/ZBytes.h"
#include "core/ZText.h"

namespace {

TEST(ZBytes, WordsInBothOrders) {
  // The bytes 34 12 are 0x1234 low byte first and 0x3412 high byte first; all four, low byte
  // first, are 0x56781234.
  const uint8_t b[4] = {0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(ZBytes::GetLE16(b), 0x1234);
  EXPECT_EQ(ZBytes::GetBE16(b), 0x3412);
  EXPECT_EQ(ZBytes::GetLE32(b), 0x56781234u);
  uint8_t out[4] = {};
  ZBytes::PutLE32(out, 0xA1B2C3D4u);
  EXPECT_EQ(out[0], 0xD4);
  EXPECT_EQ(out[3], 0xA1);
  ZBytes::PutLE16(out, 0x12345);  // only the low 16 bits
  EXPECT_EQ(ZBytes::GetLE16(out), 0x2345);
  ZBytes::PutBE16(out, 0xBEEF);
  EXPECT_EQ(out[0], 0xBE);
  EXPECT_EQ(out[1], 0xEF);
}

TEST(ZSafeFileName, SeparatorsAndControlCharactersBecomeUnderscores) {
  // Each separator or control character becomes one underscore, so the length stays the same. Dots
  // and spaces are kept; the second argument, true below, replaces spaces too.
  EXPECT_EQ(ZSafeFileName("../a\\b/c\x01\x7F d.x"), ".._a_b_c__ d.x");
  EXPECT_EQ(ZSafeFileName("a b", true), "a_b");
  EXPECT_EQ(ZSafeFileName(nullptr), "");
}

// Numbers as atoi reads them, and those atoi would turn into others refused.
TEST(ZReadInt, ReadsAsAtoiAndRefusesWhatDoesNotFitAnInt) {
  const struct {
    const char* text;
    bool read;
    int value;
  } cases[] = {
      {"12", true, 12},          {" \t-7x", true, -7},     {"+3", true, 3},        {"abc", true, 0},
      {"", true, 0},             {"-", true, 0},          {"2147483647", true, 2147483647},
      {"-2147483648", true, INT_MIN},                     {"2147483648", false, 99},
      {"-2147483649", false, 99}, {"4294967297", false, 99}, {"99999999999999999999", false, 99},
  };
  for (const auto& c : cases) {
    // The 99 shows that a refused text leaves the value alone. Text without digits is not refused
    // but read as 0, while 4294967297, which is 2^32 + 1, would become 1 if cut to 32 bits.
    int value = 99;
    EXPECT_EQ(ZReadInt(c.text, &value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
