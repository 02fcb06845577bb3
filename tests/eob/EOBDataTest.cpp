/*
 * Checks how EOB_DATA packs, unpacks, copies and stores byte blocks. PackedFile puts a ten-byte
 * header and an optional palette before an LCW stream, FromBytes loads the result into an
 * EOB_DATA, and Held reads back what the object contains after the call under test. A file not
 * taken for a packed one makes Decompress return true with its bytes unchanged, while a packed
 * file that cannot be unpacked makes it return false with an error on stderr. Tests that capture
 * stderr fetch it again before the next capture starts.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "eob/EOB_DATA.h"
#include "support/ByteTools.h"
#include "support/LargestAllocation.h"
#include "support/LcwStreamBuilder.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Bytes;
using vtest::Cat;
using vtest::LargestAllocation;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A packed-file header for a file of fileLength bytes.
Bytes Header(size_t fileLength, unsigned compression, uint32_t unpacked, unsigned paletteSize = 0) {
  // The size word counts the bytes after itself, so a 16-byte file stores 14. fileLength has to be
  // at least 2, or the subtraction wraps, and at most 65537, because only the low 16 bits of the
  // result are written.
  const size_t size = fileLength - 2;
  return {static_cast<uint8_t>(size & 0xFF), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(compression), 0,
          static_cast<uint8_t>(unpacked & 0xFF), static_cast<uint8_t>(unpacked >> 8),
          static_cast<uint8_t>(unpacked >> 16), static_cast<uint8_t>(unpacked >> 24),
          static_cast<uint8_t>(paletteSize & 0xFF), static_cast<uint8_t>(paletteSize >> 8)};
}

// The 10 is the header's own length. The unpacked size is taken as given and not compared with the
// stream, which lets tests write headers that claim more or less than the stream yields.
Bytes PackedFile(const Bytes& stream, unsigned compression, uint32_t unpacked, const Bytes& palette = {}) {
  return Cat({Header(10 + palette.size() + stream.size(), compression, unpacked,
                     static_cast<unsigned>(palette.size())),
              palette, stream});
}

// An EOB_DATA holding the bytes as a file read whole would give them.
std::unique_ptr<EOB_DATA> FromBytes(const Bytes& bytes) {
  // raw is destroyed on return and several callers pass a temporary vector, so the tests rely on
  // EOB_DATA keeping its own copy of the bytes.
  DATA raw(bytes.data(), static_cast<unsigned>(bytes.size()));
  return std::make_unique<EOB_DATA>(&raw);
}

// Takes GetLength bytes, not GetSize: after unpacking, GetSize still gives the length of the
// packed file.
Bytes Held(const EOB_DATA& d) { return Bytes(d.GetBytes(), d.GetBytes() + d.GetLength()); }

// 0x83 is a literal of 3 bytes. 0x00 0x03 copies 3 bytes (high nibble 0, plus 3) from 3 bytes
// back, so the output is abcabc. The stream has no end code, and unpacking it still succeeds.
const Bytes kAbcStream = {0x83, 'a', 'b', 'c', 0x00, 0x03};

TEST(EobDataDecompress, UnpacksBehindTheHeader) {
  Bytes file = PackedFile(kAbcStream, 4, 6);
  auto d = FromBytes(file);
  ASSERT_TRUE(d->Decompress());
  EXPECT_TRUE(d->WasCompressed());
  EXPECT_EQ(Held(*d), (Bytes{'a', 'b', 'c', 'a', 'b', 'c'}));
  EXPECT_EQ(d->GetSize(), file.size());
  EXPECT_EQ(d->GetUnpackedSize(), 6u);
  EXPECT_EQ(d->GetType(), 0u);
  EXPECT_EQ(d->GetPalette(), nullptr);
}

struct TypeCase {
  uint32_t unpacked;
  uint32_t type;
};

TEST(EobDataDecompress, TypeCodeFollowsTheUnpackedSize) {
  // 40000 and 39999 lie on either side of a boundary: one byte less turns type 3 into type 0.
  for (TypeCase c : {TypeCase{64000, 4}, TypeCase{40000, 3}, TypeCase{39999, 0}}) {
    vtest::LcwStreamBuilder b;
    // The literals give 3 + 1 bytes and the long copy the other c.unpacked - 4, so the output has
    // exactly the size wanted. At 64000 the copy is 63996 bytes, which still fits a 16-bit count.
    b.Literal({1, 2, 3}).Long(c.unpacked - 4, 0).Literal({9});
    const Bytes file = b.PackedFile();
    auto d = FromBytes(file);
    ASSERT_TRUE(d->Decompress()) << c.unpacked;
    EXPECT_TRUE(d->WasCompressed());
    EXPECT_EQ(d->GetType(), c.type) << c.unpacked;
    EXPECT_EQ(d->GetLength(), c.unpacked);
    EXPECT_EQ(d->GetUnpackedSize(), c.unpacked);
    EXPECT_EQ(d->GetSize(), file.size());  // the packed file's length
    EXPECT_EQ(Held(*d), b.plain());
  }
}

// unpacked goes into the header and bounds the output. plain is what must be held afterwards, so
// it has that many bytes even where the stream offers more or decoding stops early.
struct StreamCase {
  const char* name;
  Bytes stream;
  uint32_t unpacked;
  Bytes plain;
};

// googletest finds this overload by argument-dependent lookup; without it a failure message would
// dump the struct's raw bytes instead of the name.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class EobDataStreams : public ::testing::TestWithParam<StreamCase> {};

// The stream behind a header with compression 4 and no palette.
TEST_P(EobDataStreams, UnpackBehindAHeader) {
  const StreamCase& c = GetParam();
  auto d = FromBytes(PackedFile(c.stream, 4, c.unpacked));
  ASSERT_TRUE(d->Decompress());
  EXPECT_TRUE(d->WasCompressed());
  EXPECT_EQ(Held(*d), c.plain);
}

// In AbsoluteAndLongCopies 0xC0 copies 3 bytes from output offset 0, turning xy into xyxyx, then
// 0xFF copies 4 from offset 1 to reach 9. OverlappingRelativeCopy takes 5 bytes (2 + 3) from 3
// back, so its last two are bytes the same copy has just written. In EmptyLiteralMidStream 0x80 is
// a literal of length 0, and decoding goes on after it.
INSTANTIATE_TEST_SUITE_P(
    Codes, EobDataStreams,
    ::testing::Values(
        StreamCase{"RelativeCopy", kAbcStream, 6, {'a', 'b', 'c', 'a', 'b', 'c'}},
        StreamCase{"OverlappingRelativeCopy", {0x83, 'a', 'b', 'c', 0x20, 0x03}, 8,
                   {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b'}},
        StreamCase{"Fill", {0xFE, 0x05, 0x00, 0x41, 0x81, 'z'}, 6, {0x41, 0x41, 0x41, 0x41, 0x41, 'z'}},
        // The fill stops before the last output byte and ends the decoding:
        // the literal after it is never read.
        StreamCase{"FillStopsBeforeTheLastByte", {0xFE, 0x05, 0x00, 0x41, 0x81, 'x'}, 5,
                   {0x41, 0x41, 0x41, 0x41, 0}},
        StreamCase{"EmptyLiteralMidStream", {0x81, 'A', 0x80, 0x82, 'B', 'C'}, 3, {'A', 'B', 'C'}},
        StreamCase{"AbsoluteAndLongCopies", {0x82, 'x', 'y', 0xC0, 0x00, 0x00, 0xFF, 0x04, 0x00, 0x01, 0x00}, 9,
                   {'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'x'}},
        StreamCase{"LiteralPastTheUnpackedSizeIsClipped", {0x85, 'a', 'b', 'c', 'd', 'e', 0x81, 'f'}, 3,
                   {'a', 'b', 'c'}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(EobDataDecompress, CompressionZeroToFourIsLcwFiveIsRaw) {
  for (unsigned compression : {0u, 3u, 4u}) {
    auto d = FromBytes(PackedFile(kAbcStream, compression, 6));
    ASSERT_TRUE(d->Decompress());
    EXPECT_TRUE(d->WasCompressed()) << compression;
    EXPECT_EQ(d->GetLength(), 6u);
  }
  // With compression 5 the object keeps all 16 bytes, header included, and Decompress still
  // returns true.
  Bytes file = PackedFile(kAbcStream, 5, 6);
  auto d = FromBytes(file);
  ASSERT_TRUE(d->Decompress());
  EXPECT_FALSE(d->WasCompressed());
  EXPECT_EQ(Held(*d), file);
}

// A packed file cut at any length from 4 bytes on is refused as a cut file,
// whether its size word still announces the whole file or was made to fit
// the cut (the stream then gives fewer bytes than the unpacked size).
TEST(EobDataDecompress, EveryCutOfAPackedFileIsRefused) {
  const Bytes file = vtest::LcwStreamBuilder::Mixed(2000).PackedFile();
  for (size_t n = 4; n < file.size(); n++) {
    for (bool fitted : {false, true}) {
      Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
      if (fitted) {
        // A fitted cut of 300 bytes gets the size word 298, stored low byte first as 0x2A 0x01.
        cut[0] = static_cast<uint8_t>((n - 2) & 0xFF);
        cut[1] = static_cast<uint8_t>((n - 2) >> 8);
      }
      auto d = FromBytes(cut);
      CaptureStderr();
      const bool unpacked = d->Decompress();
      // The capture is closed before the continue below, since googletest aborts when a second
      // stderr capture starts while one is open.
      const std::string err = GetCapturedStderr();
      if (fitted && n < 10) continue;  // no whole header: read as a raw file
      EXPECT_FALSE(unpacked) << n << (fitted ? " with its size word fitted" : "");
      EXPECT_NE(err.find("ERROR:EOBDATA:"), std::string::npos) << n;
      EXPECT_FALSE(d->WasCompressed()) << n;
      EXPECT_EQ(Held(*d), cut) << n;
    }
  }
}

TEST(EobDataDecompress, StreamShorterThanTheUnpackedSizeIsRefused) {
  // The size word matches the file, so the refusal rests on the stream yielding 3 bytes of the 8
  // promised.
  auto d = FromBytes(PackedFile({0x83, 'a', 'b', 'c'}, 4, 8));
  CaptureStderr();
  EXPECT_FALSE(d->Decompress());
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBDATA: The packed data is cut"), std::string::npos);
  EXPECT_FALSE(d->WasCompressed());
}

// 65 KB of stream may claim a gigabyte by the expansion bound; the block is asked of ZMem, whose
// limit refuses it.
TEST(EobDataDecompress, AClaimWithinTheExpansionBoundStillMeetsTheAllocationLimit) {
  // The size word is 65008 and fits the 65010-byte file, so the length alone does not turn the
  // claim away.
  auto d = FromBytes(PackedFile(Bytes(65000, 0x80), 4, 1000000000));
  const bool watching = LargestAllocation::Watching();
  LargestAllocation::Reset();
  CaptureStderr();
  EXPECT_FALSE(d->Decompress());
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:Refuse to allocate 1000000000 bytes"), std::string::npos) << err;
  if (watching) {
    // 64 MiB is far below the claimed 1000000000 bytes, so a block of that size would be noticed
    // here.
    EXPECT_LT(LargestAllocation::Get(), size_t{64} << 20);
  }
}

// Other packings of the studio's archives may give the whole length in the
// size word: such a file reads as raw, as before.
TEST(EobDataDecompress, OtherPackingWithTheWholeLengthStaysRaw) {
  Bytes file = PackedFile(Bytes(40, 0x55), 3, 64000);
  // The file has 50 bytes, so PackedFile wrote 48; this makes it 50. The high byte is already 0
  // and can stay.
  file[0] = static_cast<uint8_t>(file.size());
  auto d = FromBytes(file);
  ASSERT_TRUE(d->Decompress());
  EXPECT_FALSE(d->WasCompressed());
  EXPECT_EQ(Held(*d), file);
}

TEST(EobDataDecompress, FileWithoutHeaderStaysAsRead) {
  // A raw maze: 32, 32, 4 and the layout; its first word is not its length - 2.
  Bytes maze = Cat({{32, 0, 32, 0, 4, 0}, Bytes(4096, 7)});
  // The maze has 4102 bytes, and its first word is 32, not 4100. Three bytes, or none, are too few
  // for a header, and Decompress must still return true for them.
  for (const Bytes& raw : {maze, Bytes{1, 2, 3}, Bytes{}}) {
    auto d = FromBytes(raw);
    ASSERT_TRUE(d->Decompress());
    EXPECT_FALSE(d->WasCompressed());
    EXPECT_EQ(Held(*d), raw);
    EXPECT_EQ(d->GetSize(), raw.size());
  }
}

// The palette takes file bytes 10 to 777 and the stream starts at 778, so an unpacker that ignored
// the palette size would read palette bytes as codes.
TEST(EobDataDecompress, KeepsThePaletteAndUnpacksTheStreamAfterIt) {
  Bytes palette(768);
  for (size_t i = 0; i < palette.size(); i++) palette[i] = static_cast<uint8_t>(i % 63);
  auto d = FromBytes(PackedFile(kAbcStream, 4, 6, palette));
  ASSERT_TRUE(d->Decompress());
  ASSERT_EQ(d->GetPaletteSize(), 768u);
  EXPECT_EQ(Bytes(d->GetPalette(), d->GetPalette() + 768), palette);
  EXPECT_EQ(Held(*d), (Bytes{'a', 'b', 'c', 'a', 'b', 'c'}));
}

struct HostileCase {
  const char* name;
  Bytes file;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class EobDataHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(EobDataHostile, RefusesAndKeepsTheBytes) {
  const Bytes& file = GetParam().file;
  auto d = FromBytes(file);
  d->SetSourceName("HOSTILE.CPS");
  const bool watching = LargestAllocation::Watching();
  CaptureStderr();
  // Reset comes after CaptureStderr and Get before GetCapturedStderr, so memory used by the
  // capture itself does not count towards the largest block.
  LargestAllocation::Reset();
  EXPECT_FALSE(d->Decompress());
  const size_t largest = LargestAllocation::Get();
  // One line, naming the file.
  const std::string err = GetCapturedStderr();
  // rfind from position 0 can match only at the start, so nothing may be printed before this line.
  EXPECT_EQ(err.rfind("ERROR:EOBDATA: Can't unpack data of HOSTILE.CPS: ", 0), 0u) << err;
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 1u) << err;
  // Refused before anything the size of the header's claim was asked for.
  if (watching) {
    EXPECT_LT(largest, size_t{1} << 20);
  }
  EXPECT_FALSE(d->WasCompressed());
  EXPECT_EQ(Held(*d), file);
  EXPECT_EQ(d->GetSize(), file.size());
  EXPECT_EQ(d->GetType(), 0u);
  EXPECT_EQ(d->GetPalette(), nullptr);
}

// Each size word is the file length minus 2, so it is not what gives these files away.
// RelativeCopyBeforeOutput goes 2 bytes back with 1 written, and LongCopyFromUnwrittenOffset reads
// from offset 1 when only offset 0 exists. PaletteRunsPastTheFile declares 65535 palette bytes
// with 10 left, and the last case ends after the first byte of the palette word.
INSTANTIATE_TEST_SUITE_P(
    Files, EobDataHostile,
    ::testing::Values(
        // 4 GiB asked of a 2-byte stream.
        HostileCase{"HugeUnpackedSize", {0x0A, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFE, 0x00}},
        HostileCase{"RelativeCopyBeforeOutput", PackedFile({0x81, 'A', 0x00, 0x02}, 4, 8)},
        HostileCase{"LongCopyFromUnwrittenOffset", PackedFile({0x81, 'A', 0xFF, 0x04, 0x00, 0x01, 0x00}, 4, 8)},
        HostileCase{"PaletteRunsPastTheFile",
                    Cat({{18, 0, 4, 0, 8, 0, 0, 0, 0xFF, 0xFF}, Bytes(10, 0x80)})},
        HostileCase{"HeaderCutInsideThePaletteWord", {7, 0, 4, 0, 1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(EobDataCopy, HoldsWhatTheSourceHoldsAndZeroBeyond) {
  DATA empty(100u);  // length 100, stored size 0
  EOB_DATA copy(&empty);
  EXPECT_EQ(copy.GetLength(), 100u);
  vtest::TempDir dir;
  ASSERT_TRUE(copy.Extract((dir / "zeros").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "zeros"), std::string(100, '\0'));
}

TEST(EobDataCopy, CopyAfterDecompressHoldsTheUnpackedBytes) {
  auto d = FromBytes(PackedFile(kAbcStream, 4, 6));
  ASSERT_TRUE(d->Decompress());
  EOB_DATA copy(d.get());
  EXPECT_EQ(Held(copy), (Bytes{'a', 'b', 'c', 'a', 'b', 'c'}));
  // The flag tells whether this object unpacked its own data, so a copy of unpacked bytes does not
  // take it over.
  EXPECT_FALSE(copy.WasCompressed());
}

TEST(EobDataFile, ReadsAWholeFileAndWritesItBack) {
  vtest::TempDir dir;
  // The length is given because the zero byte would otherwise end the string after two characters.
  const std::string bytes("\x01\x02\x00\xFFzz", 6);
  vtest::WriteWholeFile(dir / "in.bin", bytes);
  EOB_DATA d((dir / "in.bin").c_str());
  EXPECT_EQ(d.GetLength(), 6u);
  EXPECT_EQ(d.GetSize(), 6u);
  ASSERT_TRUE(d.Extract((dir / "out.bin").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out.bin"), bytes);

  CaptureStderr();
  EOB_DATA missing((dir / "missing.bin").c_str());
  EXPECT_NE(GetCapturedStderr().find("Can't open file"), std::string::npos);
  EXPECT_EQ(missing.GetLength(), 0u);
  // A file that could not be opened leaves an empty object, and having nothing to unpack counts as
  // success.
  EXPECT_TRUE(missing.Decompress());

  // The base class decodes nothing and has nothing to encode.
  EXPECT_FALSE(d.Decode());
  EXPECT_TRUE(d.Encode());
}

TEST(EobDataFile, TakesAFileFromItsReadPosition) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "in.bin", std::string("\x01\x02\x03\x04\x05", 5));
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "in.bin").c_str(), true));
  uint8_t skipped[2];
  ASSERT_TRUE(file.ReadByte(&skipped[0]) && file.ReadByte(&skipped[1]));
  EOB_DATA d(&file);
  // The file's length, its bytes from the read position on, zero after them.
  EXPECT_EQ(d.GetLength(), 5u);
  EXPECT_EQ(d.GetSize(), 5u);
  EXPECT_EQ(Held(d), (Bytes{3, 4, 5, 0, 0}));

  // The cast picks the ZFile constructor; a bare nullptr would be ambiguous between the pointer
  // overloads.
  EOB_DATA none(static_cast<ZFile*>(nullptr));
  EXPECT_EQ(none.GetLength(), 0u);
  EXPECT_EQ(none.GetData(), nullptr);
}

TEST(EobDataCompress, SixtyFourBytes) {
  Bytes in(64);
  for (size_t i = 0; i < in.size(); i++) in[i] = static_cast<uint8_t>(0xA0 + i);
  Bytes out(76, 0xEE);
  unsigned int outSize = 0;
  ASSERT_EQ(EOB_DATA::CompressFrom(out.data(), in.data(), 64, &outSize), 76u);
  EXPECT_EQ(outSize, 76u);
  // One literal holds at most 63 bytes, so 64 need two: 10 + 1 + 63 + 1 + 1 = 76. The size word
  // 0x004A is 74, 0xBF is 0x80 | 63, and no end code follows.
  EXPECT_EQ(out, Cat({{0x4A, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF},
                      Bytes(in.begin(), in.begin() + 63),
                      {0x81, in[63]}}));
  auto d = FromBytes(out);
  ASSERT_TRUE(d->Decompress());
  EXPECT_EQ(Held(*d), in);
}

TEST(EobDataCompress, NothingToPackLeavesOutSizeAlone) {
  Bytes out(16, 0xEE);
  Bytes in(4, 1);
  // 1234 and the 0xEE filling are marks: a call that returns 0 must write to neither outSize nor
  // out.
  unsigned int outSize = 1234;
  EXPECT_EQ(EOB_DATA::CompressFrom(out.data(), in.data(), 0, &outSize), 0u);
  EXPECT_EQ(EOB_DATA::CompressFrom(nullptr, in.data(), 4, &outSize), 0u);
  EXPECT_EQ(EOB_DATA::CompressFrom(out.data(), nullptr, 4, &outSize), 0u);
  EXPECT_EQ(outSize, 1234u);
  EXPECT_EQ(out, Bytes(16, 0xEE));
}

TEST(EobDataCompress, RoundTripsThroughDecompress) {
  for (uint32_t n : {1u, 63u, 64u, 64000u, 64503u}) {
    Bytes plain(n);
    // i * 31 alone repeats every 256 bytes; adding i >> 8 changes each next block, so a misplaced
    // one would show.
    for (uint32_t i = 0; i < n; i++) plain[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    auto d = FromBytes(plain);
    ASSERT_TRUE(d->Compress()) << n;
    // (n + 62) / 63 is the number of literals, rounded up. For 64503 it is 1024, so the file has
    // 10 + 64503 + 1024 = 65537 bytes and its size word is 65535, the largest it can hold.
    EXPECT_EQ(d->GetLength(), 10 + n + (n + 62) / 63) << n;
    EXPECT_EQ(d->GetSize(), d->GetLength());
    ASSERT_TRUE(d->Decompress()) << n;
    EXPECT_TRUE(d->WasCompressed());
    EXPECT_EQ(Held(*d), plain) << n;
  }
}

TEST(EobDataCompress, SizeWordWouldWrapFromN64504) {
  // One byte more makes a file of 65538 bytes, whose size word 65536 would be stored as 0.
  // CompressFrom has to refuse before it writes the first byte, and Compress has to leave the
  // object as it was.
  Bytes plain(64504, 0x5A);
  Bytes out(10 + 64504 + 1024, 0xEE);
  EXPECT_EQ(EOB_DATA::CompressFrom(out.data(), plain.data(), 64504, nullptr), 0u);
  EXPECT_EQ(out[0], 0xEE);
  auto d = FromBytes(plain);
  EXPECT_FALSE(d->Compress());
  EXPECT_EQ(Held(*d), plain);
  EXPECT_EQ(d->GetSize(), 64504u);
}

TEST(EobDataDecompressFrom, BareStreams) {
  Bytes out(8, 0);
  Bytes abc = {0x83, 'a', 'b', 'c', 0x20, 0x03};
  // No header is read here: the first byte is already a code. The last two arguments are the
  // stream's length and the room in the output.
  EXPECT_TRUE(EOB_DATA::DecompressFrom(out.data(), abc.data(), 6, 8));
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b'}));

  // Each stream starts with a copy while nothing is written yet: from one byte back, then from
  // offset 0 by the short absolute code and by the long one. Offset 0 is a valid source only once
  // a byte stands there.
  for (Bytes first : {Bytes{0x00, 0x01}, Bytes{0xC0, 0x00, 0x00}, Bytes{0xFF, 0x03, 0x00, 0x00, 0x00}}) {
    Bytes o(4, 0);
    CaptureStderr();
    EXPECT_FALSE(EOB_DATA::DecompressFrom(o.data(), first.data(), static_cast<unsigned>(first.size()), 4));
    GetCapturedStderr();
    EXPECT_EQ(o, Bytes(4, 0));
  }

  // Codes past outMax are cut and end the stream: true.
  Bytes small(3, 0);
  Bytes lit = {0x85, 1, 2, 3, 4, 5};
  EXPECT_TRUE(EOB_DATA::DecompressFrom(small.data(), lit.data(), 6, 3));
  EXPECT_EQ(small, (Bytes{1, 2, 3}));
}

}  // namespace
