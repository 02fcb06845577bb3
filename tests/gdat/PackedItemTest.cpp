#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gdat/PackedItem.h"
#include "support/LzwStreamBuilder.h"
#include "PlainLzwUnpack.h"

namespace {

using vtest::LzwStreamBuilder;
using Bytes = std::vector<uint8_t>;

// Unpacks a stream into exactly `size` bytes of output.
PackedItem::tResult UnpackInto(const Bytes& stream, uint32_t size, Bytes* out) {
  out->assign(size, 0xEE);
  return PackedItem::Unpack(stream.data(), static_cast<uint32_t>(stream.size()), out->data(), size);
}

// Plain bytes of n symbols from a small alphabet in a fixed pseudo-random
// order: enough different strings to fill the table.
Bytes Noise(size_t n, unsigned alphabet, uint32_t seed) {
  Bytes b(n);
  for (uint8_t& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>('a' + (seed >> 16) % alphabet);
  }
  return b;
}

struct StreamCase {
  std::string name;
  LzwStreamBuilder stream;
  Bytes plain;
};

class PackedItemStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(PackedItemStreams, UnpackToTheirPlainBytes) {
  const StreamCase& c = GetParam();
  Bytes out;
  PackedItem::tResult r = UnpackInto(c.stream.stream(), static_cast<uint32_t>(c.plain.size()), &out);
  EXPECT_TRUE(r.bComplete);
  EXPECT_EQ(r.iProduced, c.plain.size());
  EXPECT_TRUE(out == c.plain);
}

LzwStreamBuilder Codes(std::initializer_list<unsigned> codes) {
  LzwStreamBuilder b;
  for (unsigned c : codes) c == PackedItem::kClearCode ? b.Clear() : b.Code(c);
  return b;
}

const unsigned A = 'A', B = 'B', C = 'C', D = 'D', E = 'E', kClear = PackedItem::kClearCode;

INSTANTIATE_TEST_SUITE_P(
    PackedItem, PackedItemStreams,
    testing::Values(
        StreamCase{"LiteralsOnly", Codes({A, B, C}), {'A', 'B', 'C'}},
        // 257 is "AB", made when B was read.
        StreamCase{"TableCode", Codes({A, B, 257}), {'A', 'B', 'A', 'B'}},
        // 257 is the code being defined: "A" and its own first byte.
        StreamCase{"CodeBeingDefined", Codes({A, 257}), {'A', 'A', 'A'}},
        StreamCase{"CodeBeingDefinedTwice", Codes({A, 257, 258}), {'A', 'A', 'A', 'A', 'A', 'A'}},
        StreamCase{"ClearThenMore", Codes({A, B, kClear, C, 257}), {'A', 'B', 'C', 'C', 'C'}},
        // After the clear 257 is "DE" again, no longer "AB".
        StreamCase{"ClearThenTableCode", Codes({A, B, C, kClear, D, E, 257}), {'A', 'B', 'C', 'D', 'E', 'D', 'E'}},
        StreamCase{"ClearAtTheStart", Codes({kClear, A, B, 257}), {'A', 'B', 'A', 'B'}},
        // The run filter behind the codes.
        StreamCase{"Run", Codes({0x41, 0x90, 0x04}), {0x41, 0x41, 0x41, 0x41}},
        StreamCase{"MarkByte", Codes({0x90, 0x00}), {0x90}},
        StreamCase{"RunAtTheStartRepeatsZero", Codes({0x90, 0x03}), {0x00, 0x00}},
        StreamCase{"RunOfOneAddsNothing", Codes({0x41, 0x90, 0x01}), {0x41}},
        StreamCase{"RunAfterTheMarkByte", Codes({0x90, 0x00, 0x90, 0x03}), {0x90, 0x90, 0x90}},
        // 257 is "41 90" and 259 "03 42": the run is cut across two codes.
        StreamCase{"RunFromTableCodes", Codes({0x41, 0x90, 0x03, 0x42, 257, 259}),
                   {0x41, 0x41, 0x41, 0x42, 0x41, 0x41, 0x41, 0x42}}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Long streams: the width grows to 10, 11 and 12 bits, the table fills up
// and is used full, and clears set the width back to 9.
TEST(PackedItem, LongStreamsGrowTheWidthAndClear) {
  struct Case {
    size_t size;
    size_t clearAfter;
    unsigned widest;
  };
  for (Case c : {Case{300, 0, 9}, Case{1500, 0, 10}, Case{4000, 0, 11}, Case{12000, 0, 12},
                 Case{40000, 0, 12}, Case{40000, 1000, 11}, Case{40000, 300, 10}}) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, clear after " + std::to_string(c.clearAfter));
    const Bytes plain = Noise(c.size, 6, 7);
    LzwStreamBuilder b = LzwStreamBuilder::Compress(plain, c.clearAfter);
    EXPECT_EQ(b.widest(), c.widest);
    Bytes out;
    PackedItem::tResult r = UnpackInto(b.stream(), static_cast<uint32_t>(plain.size()), &out);
    EXPECT_TRUE(r.bComplete);
    EXPECT_TRUE(out == plain);
  }
}

TEST(PackedItem, BothStagesTogether) {
  std::string plain;
  for (int i = 0; i < 3000; i++) plain += std::string(1 + i % 7, static_cast<char>(i % 5 == 0 ? 0x90 : 'a' + i % 11));
  const std::string packed = LzwStreamBuilder::Pack(plain, 700);
  Bytes out;
  PackedItem::tResult r = UnpackInto(Bytes(packed.begin(), packed.end()), static_cast<uint32_t>(plain.size()), &out);
  EXPECT_TRUE(r.bComplete);
  EXPECT_EQ(std::string(out.begin(), out.end()), plain);
}

TEST(PackedItem, EveryProperPrefixFails) {
  std::string plain;
  for (int i = 0; i < 2500; i++) plain += std::string(1 + i % 4, static_cast<char>('a' + (i * 7) % 13));
  const std::string packed = LzwStreamBuilder::Pack(plain, 900);
  const Bytes whole(packed.begin(), packed.end());
  Bytes out;
  ASSERT_TRUE(UnpackInto(whole, static_cast<uint32_t>(plain.size()), &out).bComplete);
  for (size_t n = 0; n < whole.size(); n++) {
    const Bytes cut(whole.begin(), whole.begin() + n);
    PackedItem::tResult r = UnpackInto(cut, static_cast<uint32_t>(plain.size()), &out);
    ASSERT_FALSE(r.bComplete) << n;
    ASSERT_LT(r.iProduced, plain.size()) << n;
  }
}

struct BadCase {
  std::string name;
  LzwStreamBuilder stream;
  uint32_t size;
  uint32_t produced;
};

class PackedItemBadStreams : public testing::TestWithParam<BadCase> {};

TEST_P(PackedItemBadStreams, Fail) {
  const BadCase& c = GetParam();
  Bytes out;
  PackedItem::tResult r = UnpackInto(c.stream.stream(), c.size, &out);
  EXPECT_FALSE(r.bComplete);
  EXPECT_EQ(r.iProduced, c.produced);
}

LzwStreamBuilder MarkFlood() {
  LzwStreamBuilder b;
  for (int i = 0; i < 2000; i++) b.Code(0x90).Code(0x01);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    PackedItem, PackedItemBadStreams,
    testing::Values(
        // The next free code is 257: 258 is beyond it.
        BadCase{"CodeBeyondTheNextFree", Codes({A, 258}), 10, 1},
        BadCase{"CodeFarBeyond", Codes({A, B, 300, C}), 10, 2},
        BadCase{"TableCodeFirst", Codes({257}), 10, 0},
        BadCase{"TableCodeAfterAClear", Codes({A, B, kClear, 257}), 10, 2},
        BadCase{"ClearCodeIsNoString", Codes({A, kClear, kClear, B, 256}), 10, 2},
        // One byte more than announced; a run that passes the end.
        BadCase{"MoreThanAnnounced", Codes({A, B, C}), 2, 3},
        BadCase{"RunPastTheEnd", Codes({A, 0x90, 0x09}), 4, 5},
        BadCase{"LessThanAnnounced", Codes({A, B, C}), 4, 3},
        BadCase{"EndsOnAMark", Codes({A, 0x90}), 1, 1},
        BadCase{"EmptyStream", LzwStreamBuilder(), 1, 0},
        BadCase{"BytesForNoWholeCode", Codes({}), 1, 0},
        // "90 01" adds nothing; thousands of them are no stream of 8 bytes.
        BadCase{"MarksThatAddNothing", MarkFlood(), 8, 0}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST(PackedItem, NothingAnnouncedAndNothingThere) {
  Bytes out;
  EXPECT_TRUE(UnpackInto(Bytes(), 0, &out).bComplete);
  // One byte holds no whole code.
  EXPECT_TRUE(UnpackInto(Bytes{0x41}, 0, &out).bComplete);
  EXPECT_FALSE(UnpackInto(Codes({A}).stream(), 0, &out).bComplete);
}

// The decoder against the plain one of PlainLzwUnpack.h, on packed items and
// on damaged ones: cut, with bytes changed, with a size that is too small or
// too large. Every result, count and output byte must be the same.
TEST(PackedItem, SameAsThePlainDecoder) {
  std::mt19937 random(27);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 800; round++) {
    // Runs of a small alphabet, the run mark among them.
    std::string plain;
    const uint32_t pieces = 1 + below(round % 20 == 0 ? 2000 : 200);
    const uint32_t alphabet = 1 + below(12);
    for (uint32_t i = 0; i < pieces; i++) {
      const uint32_t pick = below(alphabet);
      const char value = pick == 0 ? static_cast<char>(PackedItem::kRunMark) : static_cast<char>('a' + pick);
      plain += std::string(below(4) == 0 ? 1 + below(300) : 1, value);
    }
    std::string packed = LzwStreamBuilder::Pack(plain, below(3) == 0 ? 1 + below(500) : 0);
    Bytes stream(packed.begin(), packed.end());
    switch (round % 4) {
      case 1:
        stream.resize(below(static_cast<uint32_t>(stream.size()) + 1));
        break;
      case 2:
        for (int k = 0; k < 3 && !stream.empty(); k++) stream[below(static_cast<uint32_t>(stream.size()))] = static_cast<uint8_t>(random());
        break;
      case 3:
        for (uint8_t& b : stream) b = static_cast<uint8_t>(random());
        break;
      default:
        break;
    }
    uint32_t size = static_cast<uint32_t>(plain.size());
    if (below(3) == 0) size = below(size + size / 2 + 2);

    Bytes fast(size + 1, 0xEE), plainOut(size + 1, 0xEE);
    const auto n = static_cast<uint32_t>(stream.size());
    const PackedItem::tResult a = PackedItem::Unpack(stream.data(), n, fast.data(), size);
    const PackedItem::tResult b = vtest::PlainUnpack(stream.data(), n, plainOut.data(), size);
    ASSERT_EQ(a.bComplete, b.bComplete) << "round " << round;
    ASSERT_EQ(a.iProduced, b.iProduced) << "round " << round;
    ASSERT_EQ(fast, plainOut) << "round " << round;
    if (round % 4 == 0 && size == plain.size()) {
      ASSERT_TRUE(a.bComplete) << "round " << round;
    }
  }
}

TEST(PackedItem, SameAsThePlainDecoderOnMarkFloods) {
  for (uint32_t size : {0u, 1u, 8u, 100u}) {
    const Bytes stream = MarkFlood().stream();
    Bytes fast(size + 1, 0xEE), plainOut(size + 1, 0xEE);
    const auto n = static_cast<uint32_t>(stream.size());
    const PackedItem::tResult a = PackedItem::Unpack(stream.data(), n, fast.data(), size);
    const PackedItem::tResult b = vtest::PlainUnpack(stream.data(), n, plainOut.data(), size);
    EXPECT_EQ(a.bComplete, b.bComplete) << size;
    EXPECT_EQ(a.iProduced, b.iProduced) << size;
    EXPECT_EQ(fast, plainOut) << size;
  }
}

}  // namespace
