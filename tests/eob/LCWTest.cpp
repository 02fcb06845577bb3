/*
 * Checks the LCW decoder and its literal packer against byte streams written out by hand, against
 * each other, and on a long built stream. A table of short streams fixes output and status for
 * each kind of code, in the two flavours where they differ. The packer tests fix the exact bytes
 * and the size limits, then feed packed data back to Unpack. Unpack takes the codes without the
 * packing header, so a caller with packed data must skip kHeaderSize bytes first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ByteTools.h"
#include "eob/LCW.h"
#include "support/LcwStreamBuilder.h"

namespace {

using vtest::Bytes;
using vtest::Cat;

// The parentheses matter: braces would make a block of the two bytes n and v.
Bytes Repeat(uint8_t v, size_t n) { return Bytes(n, v); }

struct UnpackCase {
  const char* name;
  Bytes stream;
  // Size of the output block given to Unpack, which may be larger or smaller than what the stream
  // yields.
  size_t outMax;
  LCW::eFlavour flavour;
  LCW::eStatus status;
  Bytes output;  // the whole output block afterwards (zero where nothing was written)
};

// googletest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

class LcwUnpackTable : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(LcwUnpackTable, GivesItsOutputAndStatus) {
  const UnpackCase& c = GetParam();
  // Zeroed first, so that a byte Unpack leaves alone compares as 0 and a write past the expected
  // end shows up.
  Bytes out(c.outMax, 0);
  LCW::tResult r = LCW::Unpack(c.stream.data(), c.stream.size(), out.data(), out.size(), c.flavour);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(out, c.output);
  // These two hold for whatever status comes back, bad references and cut streams included.
  EXPECT_LE(r.written, c.outMax);
  EXPECT_LE(r.consumed, c.stream.size());
}

// The flavours part when the output is full: a packed file goes on to the next code and reports
// kClipped, while a bare stream stops there with kDone. They also treat a fill that reaches the
// output's last byte differently.
const LCW::eFlavour kFile = LCW::kFlavourPackedFile;
const LCW::eFlavour kBare = LCW::kFlavourBare;

// How the codes read: 0x83 is a literal of 3 bytes. 0x20 0x03 copies 2 + 3 = 5 bytes from 3 back.
// 0xC1 0x00 0x00 copies 1 + 3 = 4 bytes from output offset 0. 0xFE takes a 16-bit count and a
// value, 0xFF a 16-bit count and an output offset, low byte first. Copies go byte by byte, so a
// source that overlaps the target repeats what was just written. 0x80 is an empty literal and
// doesn't end the decoding. Case names become test names, so they must be unique and hold letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, LcwUnpackTable,
    ::testing::Values(
        UnpackCase{"RelativeCopy", {0x83, 'a', 'b', 'c', 0x00, 0x03}, 6, kFile, LCW::kDone,
                   {'a', 'b', 'c', 'a', 'b', 'c'}},
        UnpackCase{"RelativeCopyBare", {0x83, 'a', 'b', 'c', 0x00, 0x03}, 6, kBare, LCW::kDone,
                   {'a', 'b', 'c', 'a', 'b', 'c'}},
        UnpackCase{"OverlappingRelativeCopy", {0x83, 'a', 'b', 'c', 0x20, 0x03}, 8, kFile, LCW::kDone,
                   {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b'}},
        UnpackCase{"Fill", {0xFE, 0x05, 0x00, 0x41}, 6, kFile, LCW::kDone, {0x41, 0x41, 0x41, 0x41, 0x41, 0}},
        // A fill in a packed file stops before the output's last byte and
        // ends the decoding: the literal after it is not read.
        UnpackCase{"FillStopsBeforeLastByte", {0xFE, 0x05, 0x00, 0x41, 0x81, 'x'}, 5, kFile, LCW::kClipped,
                   {0x41, 0x41, 0x41, 0x41, 0}},
        UnpackCase{"FillBareRunsToTheEnd", {0xFE, 0x05, 0x00, 0x41}, 5, kBare, LCW::kDone,
                   Repeat(0x41, 5)},
        UnpackCase{"FillBareClipped", {0xFE, 0x09, 0x00, 0x41}, 5, kBare, LCW::kClipped, Repeat(0x41, 5)},
        UnpackCase{"EmptyLiteralMidStream", {0x81, 'A', 0x80, 0x81, 'B'}, 2, kFile, LCW::kDone, {'A', 'B'}},
        UnpackCase{"AbsoluteCopyOverlaps", {0x83, 'a', 'b', 'c', 0xC1, 0x00, 0x00}, 7, kFile, LCW::kDone,
                   {'a', 'b', 'c', 'a', 'b', 'c', 'a'}},
        UnpackCase{"LongCopyRepeatsOneByte", {0x81, 'A', 0xFF, 0x10, 0x00, 0x00, 0x00}, 17, kFile,
                   LCW::kDone, Repeat('A', 17)},
        UnpackCase{"LongCopyPattern", {0x82, 'x', 'y', 0xFF, 0x07, 0x00, 0x00, 0x00}, 9, kBare, LCW::kDone,
                   {'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'x'}},
        UnpackCase{"FirstCodeRelativeCopyBare", {0x00, 0x01}, 4, kBare, LCW::kBadReference, Bytes(4, 0)},
        UnpackCase{"FirstCodeAbsoluteCopyBare", {0xC0, 0x00, 0x00}, 4, kBare, LCW::kBadReference, Bytes(4, 0)},
        UnpackCase{"FirstCodeLongCopyBare", {0xFF, 0x03, 0x00, 0x00, 0x00}, 4, kBare, LCW::kBadReference,
                   Bytes(4, 0)},
        UnpackCase{"RelativeCopyBeforeOutput", {0x81, 'A', 0x00, 0x05}, 8, kFile, LCW::kBadReference,
                   {'A', 0, 0, 0, 0, 0, 0, 0}},
        UnpackCase{"RelativeCopyDistanceZero", {0x81, 'A', 0x00, 0x00}, 8, kFile, LCW::kBadReference,
                   {'A', 0, 0, 0, 0, 0, 0, 0}},
        UnpackCase{"LongCopyFromUnwrittenOffset", {0x81, 'A', 0xFF, 0x02, 0x00, 0x01, 0x00}, 4, kFile,
                   LCW::kBadReference, {'A', 0, 0, 0}},
        UnpackCase{"LiteralClippedAtOutputEnd", {0x85, 'a', 'b', 'c', 'd', 'e', 0x81, 'z'}, 3, kFile,
                   LCW::kClipped, {'a', 'b', 'c'}},
        UnpackCase{"CopyClippedAtOutputEnd", {0x81, 'A', 0xFF, 0x10, 0x00, 0x00, 0x00}, 5, kFile,
                   LCW::kClipped, Repeat('A', 5)},
        // A code cut by the end of the stream ends the decoding as a cut
        // stream, with nothing written past the bytes there.
        UnpackCase{"LiteralCutByStreamEnd", {0x83, 'a'}, 4, kFile, LCW::kCutStream, {'a', 0, 0, 0}},
        UnpackCase{"LiteralCutByStreamEndBare", {0x83, 'a', 'b'}, 4, kBare, LCW::kCutStream, {'a', 'b', 0, 0}},
        UnpackCase{"FillOperandsCutByStreamEnd", {0xFE, 0x05}, 4, kBare, LCW::kCutStream, Bytes(4, 0)},
        UnpackCase{"RelativeCopyOperandCut", {0x81, 'A', 0x00}, 4, kFile, LCW::kCutStream, {'A', 0, 0, 0}},
        UnpackCase{"AbsoluteCopyOperandCut", {0x81, 'A', 0xC0, 0x00}, 4, kFile, LCW::kCutStream, {'A', 0, 0, 0}},
        UnpackCase{"LongCopyOperandCut", {0x81, 'A', 0xFF, 0x03, 0x00, 0x00}, 4, kBare, LCW::kCutStream,
                   {'A', 0, 0, 0}},
        UnpackCase{"BareStopsWhenOutputIsFull", {0x81, 'A', 0x81, 'B'}, 1, kBare, LCW::kDone, {'A'}},
        UnpackCase{"FileClipsTheCodePastTheEnd", {0x81, 'A', 0x81, 'B'}, 1, kFile, LCW::kClipped, {'A'}},
        UnpackCase{"EmptyStream", {}, 3, kFile, LCW::kDone, Bytes(3, 0)},
        // With room to spare the output past the last code stays zero.
        UnpackCase{"CopyLeavesTheTailZero", {0x83, 'a', 'b', 'c', 0x00, 0x03}, 32, kFile, LCW::kDone,
                   Cat({{'a', 'b', 'c', 'a', 'b', 'c'}, Bytes(26, 0)})},
        UnpackCase{"LiteralsLeaveTheTailZero",
                   Cat({{0x83, 'a', 'b', 'c', 0x8D}, Repeat('d', 13), {0x81, 'e', 0x80, 0x80, 0x80}}), 40, kFile,
                   LCW::kDone, Cat({{'a', 'b', 'c'}, Repeat('d', 13), {'e'}, Bytes(23, 0)})}),
    [](const ::testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.name); });

// A null pointer counts as a span of length 0 whatever length comes with it. No stream is thus a
// finished one, and a literal with nowhere to go is clipped.
TEST(LcwUnpack, NullSpansAreEmpty) {
  LCW::tResult r = LCW::Unpack(nullptr, 10, nullptr, 10, LCW::kFlavourPackedFile);
  EXPECT_EQ(r.status, LCW::kDone);
  EXPECT_EQ(r.written, 0u);
  const uint8_t lit[] = {0x81, 'A'};
  r = LCW::Unpack(lit, sizeof lit, nullptr, 10, LCW::kFlavourPackedFile);
  EXPECT_EQ(r.status, LCW::kClipped);
}

TEST(LcwPack, SixtyFourBytesGiveTwoRuns) {
  Bytes in(64);
  for (size_t i = 0; i < in.size(); i++) in[i] = static_cast<uint8_t>(i * 7 + 1);
  // Filled with 0xEE so that a byte the packer skips, such as a zero in the header, fails the
  // comparison.
  Bytes out(LCW::PackedSizeBound(64), 0xEE);
  ASSERT_EQ(out.size(), 76u);
  ASSERT_EQ(LCW::PackLiterals(in.data(), in.size(), out.data(), out.size()), 76u);
  // One literal code carries at most 63 bytes, so 64 need two: 0xBF is 0x80 + 63 and 0x81 is 0x80
  // + 1. The total is 10 + 64 + 2 = 76. The header's first word is 76 - 2 = 74 = 0x4A, the size
  // without the word itself, and 0x40 is the unpacked size. No end code follows the last run.
  Bytes expected = Cat({{0x4A, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF},
                        Bytes(in.begin(), in.begin() + 63),
                        {0x81, in[63]}});
  EXPECT_EQ(out, expected);
}

// A return of 0 means nothing was packed. The limit comes from the 16-bit size word: 64503 bytes
// need 1024 codes, so 10 + 64503 + 1024 = 65537, and less 2 that is 65535, which just fits. One
// byte more gives 65536.
TEST(LcwPack, RefusesWhatItCannotWrite) {
  Bytes in(64504, 0x11);
  Bytes out(LCW::PackedSizeBound(in.size()));
  EXPECT_EQ(LCW::PackLiterals(in.data(), 64504, out.data(), out.size()), 0u);  // size word would wrap
  EXPECT_EQ(LCW::PackLiterals(in.data(), 64503, out.data(), out.size()), 65537u);
  EXPECT_EQ(LCW::PackLiterals(in.data(), 0, out.data(), out.size()), 0u);
  EXPECT_EQ(LCW::PackLiterals(nullptr, 5, out.data(), out.size()), 0u);
  EXPECT_EQ(LCW::PackLiterals(in.data(), 5, nullptr, 100), 0u);
  EXPECT_EQ(LCW::PackLiterals(in.data(), 64, out.data(), 75), 0u);  // one byte short
}

TEST(LcwPack, RoundTripsThroughUnpack) {
  // The sizes sit at the edges of the 63-byte runs: one short run, one full run, a full run and
  // one byte, two full runs and one byte, then a large block and the largest the packer takes.
  for (size_t n : {1u, 63u, 64u, 127u, 64000u, 64503u}) {
    Bytes in(n);
    for (size_t i = 0; i < n; i++) in[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    Bytes packed(LCW::PackedSizeBound(n));
    size_t size = LCW::PackLiterals(in.data(), n, packed.data(), packed.size());
    // The bound is exact and not merely an upper limit, as the packer writes literals whatever the
    // data holds.
    ASSERT_EQ(size, packed.size()) << n;
    Bytes out(n);
    // The packed data has no end code, so kDone here relies on the stream's length being passed
    // without the header.
    LCW::tResult r = LCW::Unpack(packed.data() + LCW::kHeaderSize, size - LCW::kHeaderSize, out.data(),
                                 out.size(), LCW::kFlavourPackedFile);
    EXPECT_EQ(r.status, LCW::kDone) << n;
    EXPECT_EQ(out, in) << n;
  }
}

// The built stream yields exactly 64000 bytes and has nothing after its last code. That is why
// both flavours must finish with kDone and the whole stream consumed, although a bare one stops as
// soon as the output is full.
TEST(LcwUnpack, MixedStreamOfEveryCodeKind) {
  vtest::LcwStreamBuilder b = vtest::LcwStreamBuilder::Mixed(64000);
  ASSERT_EQ(b.plain().size(), 64000u);
  for (LCW::eFlavour flavour : {LCW::kFlavourPackedFile, LCW::kFlavourBare}) {
    Bytes out(64000);
    LCW::tResult r = LCW::Unpack(b.stream().data(), b.stream().size(), out.data(), out.size(), flavour);
    EXPECT_EQ(r.status, LCW::kDone);
    EXPECT_EQ(r.written, 64000u);
    EXPECT_EQ(r.consumed, b.stream().size());
    EXPECT_TRUE(out == b.plain());
  }
}

}  // namespace
