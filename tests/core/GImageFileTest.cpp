/*
 * Tests how a picture goes to and from image bytes. A small picture, with its BMP written out in
 * hex, is the fixed point: it is saved, compared, read back, shifted, cut short and patched. Other
 * BMPs are put together from a spec and rows, and their pixels are checked one by one. Broken BMPs
 * go through a helper that also watches the largest memory block, since a size claimed by a header
 * must be judged before a buffer is made for it. The last tests cover the raw dump, the formats
 * that are refused and the PNG probe, which yields a size but no decoded pixels.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "core/ZFile.h"
#include "support/HeadCheckRead.h"
#include "support/LargestAllocation.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"
#ifndef _WIN32
#include "support/RunProgram.h"
#endif
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using vtest::BmpRows;
using vtest::BmpSpec;
using vtest::FileOf;
using vtest::HexBytes;
using vtest::MakeBmp;

// The picture of the examples: row 0 (1,2,3) (4,5,6) (7,8,9), row 1
// (10,11,12) (13,14,15) (16,17,18).
void MakeSmallPicture(GImage& image) {
  ASSERT_TRUE(image.SetDimensions(3, 2));
  for (unsigned y = 0; y < 2; y++) {
    for (unsigned x = 0; x < 3; x++) {
      // Each component gets a value of its own, from 1 to 18, so swapped rows, columns or colours
      // can't go unnoticed. Pixel (2,1) gives 9 + 6 + 1 = 16, hence (16,17,18).
      unsigned v = 9 * y + 3 * x + 1;
      image.SetPixel(x, y, MakeColor4(v, v + 1, v + 2, 0));
    }
  }
}

// 54 bytes of headers (36 hex is the pixel offset) and two rows of 12 bytes make 78, the 4E in the
// size field. The bottom row comes first, pixels are stored blue, green, red, and three zeros pad
// the 9 bytes of a row to a multiple of 4.
const char kSmallPictureBmp[] =
    "42 4D 4E 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00 02 00 00 00 01 00 18 00 "
    "00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "0C 0B 0A 0F 0E 0D 12 11 10 00 00 00 "
    "03 02 01 06 05 04 09 08 07 00 00 00";

// The image keeps three bytes a pixel without row padding, so width * height * 3 covers it. An
// image without pixels gives an empty string instead of a read through null.
std::string PixelBytes(const GImage& image) {
  if (image.GetPixels() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(image.GetPixels()),
                     image.GetWidth() * image.GetHeight() * 3);
}

// The success flag goes out through the pointer so that the bytes can be returned even after a
// failed save; the tests check that nothing was written then.
std::string SaveToBytes(const GImage& image, eImgFormat format, bool* result) {
  ZFile file;
  *result = image.Save(&file, format);
  return vtest::BytesOf(file);
}

// Decodes the bytes as a BMP; fails the test unless that works.
void LoadBmp(const std::string& bytes, GImage& image) {
  auto file = FileOf(bytes);
  // A failed ASSERT_ leaves this helper only: the calling test is marked as failed but carries on
  // with its next line.
  ASSERT_TRUE(image.Load(file.get(), IMGFORMAT_BMP));
  ASSERT_TRUE(image.IsValid());
}

// The fourth component is 0 so that the value can be compared directly with a 0xRRGGBB number.
uint32_t PixelAt(const GImage& image, int x, int y) {
  return MakeColor4(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), 0);
}

TEST(GImageBmp, SavesTheExactBytes) {
  GImage image;
  MakeSmallPicture(image);
  std::string before = PixelBytes(image);
  bool ok = false;
  std::string bytes = SaveToBytes(image, IMGFORMAT_BMP, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes.size(), 78u);
  EXPECT_EQ(vtest::ToHex(bytes), vtest::ToHex(HexBytes(kSmallPictureBmp)));
  // Saving reverses the rows and the colour order in the file; the picture in memory must stay as
  // it was.
  EXPECT_EQ(PixelBytes(image), before);

  GImage reloaded;
  LoadBmp(bytes, reloaded);
  EXPECT_EQ(reloaded.GetWidth(), 3u);
  EXPECT_EQ(reloaded.GetHeight(), 2u);
  EXPECT_EQ(PixelBytes(reloaded), before);
}

TEST(GImageBmp, WrittenFileIsABitmapToTheFileCommand) {
  GImage image;
  MakeSmallPicture(image);
  ZFile file;
  ASSERT_TRUE(image.Save(&file, IMGFORMAT_BMP));
  vtest::TempDir dir;
  ASSERT_TRUE(file.WriteFile((dir / "small.bmp").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "small.bmp"), HexBytes(kSmallPictureBmp));
#ifndef _WIN32
  // POSIX: the file command reads it as a bitmap (Windows has no such tool).
  vtest::ProgramResult r = vtest::RunProgram("/usr/bin/file", {"-b", "small.bmp"}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // rfind from position 0 tests for a prefix; the rest of the tool's description is left open.
  EXPECT_EQ(r.out.rfind("PC bitmap, Windows 3.x format, 3 x 2 x 24", 0), 0u) << r.out;
#endif

  // Loads through the path constructor, which has no return value, so IsValid has to tell whether
  // it worked.
  GImage fromDisk((dir / "small.bmp").c_str(), IMGFORMAT_BMP);
  EXPECT_TRUE(fromDisk.IsValid());
  EXPECT_EQ(PixelBytes(fromDisk), PixelBytes(image));
}

TEST(GImageBmp, WidthsThatNeedEveryPadding) {
  // Widths 1, 2, 3 and 4 need 1, 2, 3 and 0 pad bytes, and then the cycle repeats, so nine widths
  // meet each padding at least twice.
  for (unsigned width = 1; width <= 9; width++) {
    GImage image;
    ASSERT_TRUE(image.SetDimensions(width, 3));
    for (unsigned y = 0; y < 3; y++) {
      for (unsigned x = 0; x < width; x++) image.SetPixel(x, y, MakeColor4(x, y, 7 * x + y, 0));
    }
    bool ok = false;
    std::string bytes = SaveToBytes(image, IMGFORMAT_BMP, &ok);
    ASSERT_TRUE(ok);
    // Rounds the row up to a multiple of 4: width 5 has 15 bytes of pixels and a stride of 16,
    // which makes a file of 54 + 48 = 102 bytes.
    unsigned stride = (width * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 54u + 3 * stride) << width;
    GImage reloaded;
    LoadBmp(bytes, reloaded);
    EXPECT_EQ(PixelBytes(reloaded), PixelBytes(image)) << width;
  }
}

// SaveIndexed must write the same bytes as Save does for the picture with the colours looked up: a
// 24-bit file, not one with a palette. The picture saved the long way is therefore the expected
// value.
TEST(GImageBmp, PaletteIndicesSaveAsThePictureOfTheirColours) {
  uint8_t colours[256][3];
  for (int i = 0; i < 256; i++) {
    colours[i][0] = static_cast<uint8_t>(i);
    colours[i][1] = static_cast<uint8_t>(255 - i);
    // The cast keeps the low 8 bits: entry 40 gets 280 - 256 = 24.
    colours[i][2] = static_cast<uint8_t>(i * 7);
  }
  for (unsigned width = 1; width <= 9; width++) {
    std::vector<uint8_t> indices;
    GImage image;
    ASSERT_TRUE(image.SetDimensions(width, 3));
    for (unsigned y = 0; y < 3; y++) {
      for (unsigned x = 0; x < width; x++) {
        // The sum may pass 255 and wraps: at width 9, pixel (8,0) gives 320 + 9 = 329, which
        // becomes index 73.
        const uint8_t index = static_cast<uint8_t>(x * 40 + y * 9 + width);
        indices.push_back(index);
        // Blue, green, red in the table.
        image.SetPixel(x, y, MakeColor4(colours[index][2], colours[index][1], colours[index][0], 0));
      }
    }
    bool ok = false;
    const std::string expected = SaveToBytes(image, IMGFORMAT_BMP, &ok);
    ASSERT_TRUE(ok);
    ZFile file;
    ASSERT_TRUE(GFormatBMP::SaveIndexed(&file, width, 3, indices.data(), colours));
    EXPECT_EQ(vtest::BytesOf(file), expected) << width;
  }
  ZFile file;
  // A width of 0 and a missing file must each be refused.
  EXPECT_FALSE(GFormatBMP::SaveIndexed(&file, 0, 3, nullptr, colours));
  EXPECT_FALSE(GFormatBMP::SaveIndexed(nullptr, 1, 1, nullptr, colours));
}

TEST(GImageBmp, MissingFileGivesAnImageThatIsNotValid) {
  vtest::TempDir dir;
  CaptureStderr();
  GImage image((dir / "none.bmp").c_str(), IMGFORMAT_BMP);
  std::string err = GetCapturedStderr();
  EXPECT_FALSE(image.IsValid());
  EXPECT_NE(err.find("ERROR:Can't open file"), std::string::npos) << err;
}

// Each case decodes to the given rows (top first) of 0xRRGGBB values.
struct ReadCase {
  const char* name;
  BmpSpec spec;
  std::string pixels;
  std::vector<std::vector<uint32_t>> expected;
};

// Builds the table of pictures that must be readable. The pixels of a case are in file order,
// bottom row first unless the height is negative, while the expected rows run from the top. The
// checks inside are EXPECT_ because the function returns a value.
std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  const std::vector<uint32_t> sixteen = {0x000000, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF,
                                         0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112,
                                         0x131415, 0x161718, 0x191A1B, 0xFFFFFF};
  {
    ReadCase c{"4 bits, 1 wide", {}, {}, {}};
    c.spec.width = 1;
    c.spec.height = 2;
    c.spec.bitsPerPixel = 4;
    c.spec.palette = sixteen;
    // Index 15 is stored last and so belongs to the top row. A single 4-bit pixel fills the high
    // half of its byte, so index 2 is stored as 20 hex.
    c.pixels = BmpRows(4, {{2}, {15}});  // bottom row first
    EXPECT_EQ(c.pixels.size(), 8u);      // 1 byte and 3 pad bytes a row
    c.expected = {{0xFFFFFF}, {0x445566}};
    cases.push_back(c);
  }
  {
    ReadCase c{"4 bits, 3 wide", {}, {}, {}};
    c.spec.width = 3;
    c.spec.height = 1;
    c.spec.bitsPerPixel = 4;
    c.spec.palette = sixteen;
    c.pixels = BmpRows(4, {{1, 4, 5, 9}});  // the fourth nibble lies beyond the width
    // Index 9 would be 0x0A0B0C: it shares a byte with the third pixel but must not turn into a
    // fourth one.
    c.expected = {{0x112233, 0xAABBCC, 0xDDEEFF}};
    cases.push_back(c);
  }
  {
    ReadCase c{"8 bits, 5 wide", {}, {}, {}};
    c.spec.width = 5;
    c.spec.height = 2;
    c.spec.bitsPerPixel = 8;
    c.spec.palette = std::vector<uint32_t>(256);
    // Multiplication binds before ^, so this is a grey with its green inverted: entry 1 is
    // 0x01FE01 and entry 128 is 0x807F80. Green differs from red and blue in every entry, so a
    // green taken from the wrong byte is noticed.
    for (uint32_t i = 0; i < 256; i++) c.spec.palette[i] = i * 0x010101 ^ 0x00FF00;
    c.pixels = BmpRows(8, {{0, 1, 2, 3, 4}, {255, 128, 7, 8, 9}});
    EXPECT_EQ(c.pixels.size(), 16u);  // 5 bytes and 3 pad bytes a row
    c.expected = {{c.spec.palette[255], c.spec.palette[128], c.spec.palette[7], c.spec.palette[8],
                   c.spec.palette[9]},
                  {c.spec.palette[0], c.spec.palette[1], c.spec.palette[2], c.spec.palette[3],
                   c.spec.palette[4]}};
    cases.push_back(c);
  }
  {
    ReadCase c{"8 bits, 2 colours used", {}, {}, {}};
    c.spec.width = 3;
    c.spec.height = 1;
    c.spec.bitsPerPixel = 8;
    // The table has 2 entries, 8 bytes instead of the 1024 of a full one, so the reader has to go
    // by this count and not by the bit depth.
    c.spec.coloursUsed = 2;
    c.spec.palette = {0x102030, 0x405060};
    c.pixels = BmpRows(8, {{1, 0, 2}});  // index 2 lies beyond the palette: black
    c.expected = {{0x405060, 0x102030, 0x000000}};
    cases.push_back(c);
  }
  {
    ReadCase c{"24 bits, top-down", {}, {}, {}};
    c.spec.width = 2;
    // A negative height means that the rows are stored from the top. The image must report a
    // height of 2, and the expected rows have the same order as the stored ones.
    c.spec.height = -2;
    c.pixels = BmpRows(24, {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}});  // top row first
    c.expected = {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}};
    cases.push_back(c);
  }
  {
    ReadCase c{"24 bits, 124-byte info header", {}, {}, {}};
    c.spec.width = 2;
    c.spec.height = 2;
    c.spec.infoHeaderSize = 124;
    // 14 bytes of file header and 124 of info header: the pixels start where the longer header
    // ends.
    c.spec.pixelOffset = 138;
    c.pixels = BmpRows(24, {{0x0A0B0C, 0x0D0E0F}, {0x010203, 0x040506}});
    c.expected = {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}};
    cases.push_back(c);
  }
  {
    ReadCase c{"24 bits, gap before the pixels", {}, {}, {}};
    c.spec.width = 1;
    c.spec.height = 1;
    // Leaves 10 bytes between the headers, which end at 54, and the pixels: the reader must follow
    // the offset field rather than read on after the headers.
    c.spec.pixelOffset = 64;
    c.pixels = BmpRows(24, {{0xABCDEF}});
    c.expected = {{0xABCDEF}};
    cases.push_back(c);
  }
  return cases;
}

TEST(GImageBmp, ReadsTheVariants) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    std::string bytes = MakeBmp(c.spec, c.pixels);
    if (c.spec.infoHeaderSize == 124) {
      // Two rows of 6 bytes, each padded to 8, follow the 138 bytes of headers.
      ASSERT_EQ(bytes.size(), 138u + 16);
    }
    GImage image;
    LoadBmp(bytes, image);
    // The size is asserted first, because the loops below read as many pixels as the case expects.
    ASSERT_EQ(image.GetHeight(), c.expected.size());
    ASSERT_EQ(image.GetWidth(), c.expected[0].size());
    for (size_t y = 0; y < c.expected.size(); y++) {
      for (size_t x = 0; x < c.expected[y].size(); x++) {
        EXPECT_EQ(PixelAt(image, static_cast<int>(x), static_cast<int>(y)), c.expected[y][x])
            << x << "," << y;
      }
    }
  }
}

TEST(GImageBmp, ReadsFromTheCursor) {
  auto file = FileOf("xyz" + HexBytes(kSmallPictureBmp));
  // The pixel offset 54 counts from the start of the BMP, here byte 57 of the file. Counted from
  // the start of the file, it would be three bytes short, a whole pixel.
  file->SetPos(3);
  GImage image;
  ASSERT_TRUE(image.Load(file.get(), IMGFORMAT_BMP));
  EXPECT_EQ(PixelAt(image, 2, 1), MakeColor4(16, 17, 18, 0));
}

// Load fails, the image holds no pixels (even when it held some before) and an
// error line says why. No block larger than a palette is allocated on the way:
// a picture size claimed by the headers is refused before its buffer is made.
void ExpectRefused(const std::string& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  GImage image;
  // Gives the image pixels beforehand, so that the null pointer checked below shows that Load has
  // dropped them.
  ASSERT_TRUE(image.SetDimensions(2, 2));
  auto file = FileOf(bytes);
  bool watching = vtest::LargestAllocation::Watching();
  CaptureStdout();
  CaptureStderr();
  // Reset just before Load, so that building the file and starting the captures don't count.
  vtest::LargestAllocation::Reset();
  bool ok = image.Load(file.get(), IMGFORMAT_BMP);
  // Read before the captured text is fetched, since the strings made for it are allocations too.
  size_t largest = vtest::LargestAllocation::Get();
  std::string err = GetCapturedStderr();
  GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetPixels(), nullptr);
  EXPECT_NE(err.find("ERROR:"), std::string::npos) << err;
  // The limit is checked only when allocations are being watched. A full palette is 256 * 4 = 1024
  // bytes and stays far below 64 KiB.
  if (watching) {
    EXPECT_LT(largest, 64u * 1024) << "a block of " << largest << " bytes was allocated";
  }
}

TEST(GImageBmp, RefusesWhatItCannotRead) {
  std::string pixels = BmpRows(24, {{1, 2}, {3, 4}});
  // Starts from a good 2 x 2 picture of 24 bits, 54 + 16 = 70 bytes long, and lets the caller
  // change the spec. The parameter is a plain function pointer, so the lambdas passed in can't
  // capture anything.
  auto with = [&](void (*change)(BmpSpec&)) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    change(spec);
    return MakeBmp(spec, pixels);
  };
  ExpectRefused(with([](BmpSpec& s) { s.signature = "XX"; }), "no BM");
  ExpectRefused(with([](BmpSpec& s) { s.compression = 1; }), "compression 1");
  ExpectRefused(with([](BmpSpec& s) { s.bitsPerPixel = 32; }), "32 bits");
  ExpectRefused(with([](BmpSpec& s) { s.bitsPerPixel = 1; }), "1 bit");
  ExpectRefused(with([](BmpSpec& s) { s.width = 0; }), "width 0");
  ExpectRefused(with([](BmpSpec& s) { s.height = 0; }), "height 0");
  ExpectRefused(with([](BmpSpec& s) { s.width = -2; }), "negative width");
  // Overwrites four bytes of the finished file, for header values to be set directly: offset 10 is
  // the pixel offset, 14 the size of the info header. The lambda returns a copy, so the temporary
  // string that replace works on may go.
  auto patched = [&](size_t offset, uint32_t value) {
    return with([](BmpSpec&) {}).replace(offset, 4, vtest::Le32(value));
  };
  ExpectRefused(patched(14, 12), "info header of 12 bytes");
  // 60 + 16 bytes of rows end at 76, past the 70 bytes of the file.
  ExpectRefused(patched(10, 60), "rows past the end");
  // 0xFFFFFFF0 plus the 16 bytes of rows is exactly 2^32, which is 0 in 32 bits, so a sum that
  // wrapped would seem to fit into the file.
  ExpectRefused(patched(10, 0xFFFFFFF0), "offset far away");
  // A negative height is turned positive to count the rows, but 2^31 doesn't fit a signed 32-bit
  // integer.
  ExpectRefused(with([](BmpSpec& s) { s.height = INT32_MIN; }), "height -2^31");
  // 200 entries take 800 bytes, while the spec supplies no palette at all.
  ExpectRefused(with([](BmpSpec& s) {
                  s.bitsPerPixel = 8;
                  s.coloursUsed = 200;
                }),
                "palette past the end");

  // A picture of 2^30 x 2^30 claimed by a 78-byte file: no buffer is made.
  std::string huge = HexBytes(kSmallPictureBmp);
  // Offset 18 holds the width and, right after it, the height. Worked out in 32 bits, 3 * 2^30 *
  // 2^30 wraps to 0, so a size check needs wider arithmetic.
  huge.replace(18, 8, vtest::Le32(0x40000000) + vtest::Le32(0x40000000));
  ASSERT_EQ(huge.size(), 78u);
  ExpectRefused(huge, "2^30 a side");
  // 4096 x 4096 would be a buffer of 48 MiB that could be had: only the size
  // of the file stops it.
  huge.replace(18, 8, vtest::Le32(4096) + vtest::Le32(4096));
  ExpectRefused(huge, "4096 a side");
  // Offset 28 holds the bits per pixel. At 8 bits the reader needs a palette first: the 1024 bytes
  // added below are enough for 256 entries, so that the refusal comes from the missing 16 MiB of
  // rows.
  huge.replace(28, 2, vtest::Le16(8));
  ExpectRefused(huge + std::string(1024, '\0'), "4096 a side, 8 bits");
}

TEST(GImageBmp, EveryTruncationIsRefused) {
  std::string whole = HexBytes(kSmallPictureBmp);
  // At 77 bytes only the last pad byte is gone and the pixels are complete, yet the file is
  // refused: the padding of the last row counts as part of the picture. The empty file is tried
  // separately below.
  for (size_t n = 1; n < whole.size(); n++) ExpectRefused(whole.substr(0, n), std::to_string(n));
  GImage image;
  auto empty = FileOf("");
  CaptureStderr();
  EXPECT_FALSE(image.Load(empty.get(), IMGFORMAT_BMP));
  EXPECT_FALSE(image.Load(nullptr, IMGFORMAT_BMP));
  GetCapturedStderr();
  EXPECT_FALSE(image.IsValid());
}

// A BMP file read by its path is checked from its headers first: a file
// longer than its rows (with 64 KiB of room after them), one that is no BMP
// and one whose picture no image holds are refused from their first bytes,
// with one line naming the file, and nothing large is allocated.
TEST(GImageBmp, FilesAreCheckedAgainstTheirHeadersBeforeTheyAreRead) {
  vtest::TempDir dir;
  // Lets the test use a short relative path, which then appears in the expected messages. Declared
  // after the directory object, it is destroyed before it.
  vtest::ScopedChdir here{dir.path()};
  std::filesystem::create_directory("packages");
  BmpSpec spec;
  spec.width = 256;
  spec.height = 16;
  // A row of 256 pixels is 768 bytes and needs no padding, so the file has 54 + 12288 = 12342
  // bytes.
  const std::string strip = MakeBmp(spec, std::string(256 * 3 * 16, '\x40'));
  // The largest length still accepted: 12342 + 65536 = 77878 bytes. The cases below try exactly
  // this length and one byte more.
  const uint64_t room = strip.size() + 64 * 1024;
  std::string huge = strip;
  // The pixels would take 2,700,000,000 bytes. The file is given 2 GiB, but the message must name
  // the picture's size, not the file's length.
  huge.replace(18, 8, vtest::Le32(30000) + vtest::Le32(30000));
  // Named with the system's separator.
  const std::string bmp = "ERROR:BMP " + vtest::MessagePath("packages/t.bmp");
  struct Case {
    const char* name;
    std::string head;
    uint64_t size;  // 0: the head's own
    std::string error;
  };
  const Case cases[] = {
      {"whole", strip, 0, ""},
      {"with room after the rows", strip, room, ""},
      {"a byte more", strip, room + 1,
       bmp + ": its headers declare at most " + std::to_string(room) + " bytes, the file has " +
           std::to_string(room + 1) + ": not read\n"},
      {"2 GiB", strip, 2ull << 30,
       bmp + ": its headers declare at most " + std::to_string(room) +
           " bytes, the file has 2147483648: not read\n"},
      {"2 GiB of zeros", "", 2ull << 30, bmp + ": not a BMP file (no \"BM\" signature)\n"},
      {"a picture no image holds", huge, 2ull << 30,
       bmp + ": a 30000 x 30000 picture is larger than an image holds: not read\n"},
      {"empty", "", 0, bmp + " is empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::WriteSparseFile("packages/t.bmp", c.head, c.size);
    vtest::LargestAllocation::Watching();
    vtest::LargestAllocation::Reset();
    CaptureStderr();
    // The file was written with a forward slash and is opened with a backslash, so the path has to
    // be converted to the system's separator on the way.
    GImage image("packages\\t.bmp", IMGFORMAT_BMP);
    // Compares all of stderr, not a part of it: a refusal writes exactly one line and a good file
    // writes nothing.
    EXPECT_EQ(GetCapturedStderr(), c.error);
    EXPECT_EQ(image.IsValid(), c.error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(image.GetRed(0, 0), 0x40);
    }
    // The files beyond the room are refused from their headers, so even one of 2 GiB must not lead
    // to a block of 1 MiB.
    if (c.size > room) {
      EXPECT_LT(vtest::LargestAllocation::Get(), size_t{1} << 20);
    }
  }
}

TEST(GImageFormats, RawDumpAndFormatsWithoutWriter) {
  GImage image;
  ASSERT_TRUE(image.SetDimensions(2, 1));
  image.SetPixel(0, 0, MakeColor4(1, 2, 3, 0));
  image.SetPixel(1, 0, MakeColor4(4, 5, 6, 0));
  // 6 and -1 are saved as a raw dump as well: width and height as four little-endian bytes each,
  // then red, green and blue of the pixels without padding, 8 + 6 = 14 bytes here.
  for (eImgFormat f : {IMGFORMAT_RAW, 6, -1}) {
    bool ok = false;
    EXPECT_EQ(vtest::ToHex(SaveToBytes(image, f, &ok)), "02 00 00 00 01 00 00 00 01 02 03 04 05 06");
    EXPECT_TRUE(ok) << f;
  }
  for (eImgFormat f : {IMGFORMAT_GIF, IMGFORMAT_TGA, IMGFORMAT_TIFF, IMGFORMAT_PNG}) {
    // Starts as true, so that the false checked below must come from Save.
    bool ok = true;
    CaptureStderr();
    std::string bytes = SaveToBytes(image, f, &ok);
    EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
    EXPECT_FALSE(ok) << f;
    EXPECT_EQ(bytes, "") << f;
  }
  GImage empty;
  ZFile file;
  CaptureStderr();
  EXPECT_FALSE(empty.Save(&file, IMGFORMAT_BMP));
  EXPECT_FALSE(image.Save(nullptr, IMGFORMAT_BMP));
  GetCapturedStderr();

  // Only BMP and the PNG probe are read.
  auto bmp = FileOf(HexBytes(kSmallPictureBmp));
  // The bytes are a good BMP, so it is the format that is refused. Unlike Save, which dumps an
  // unlisted number as raw, Load turns 9 down.
  for (eImgFormat f : {IMGFORMAT_RAW, IMGFORMAT_GIF, IMGFORMAT_TGA, IMGFORMAT_TIFF, 9}) {
    GImage other;
    CaptureStderr();
    EXPECT_FALSE(other.Load(bmp.get(), f)) << f;
    EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos);
    EXPECT_FALSE(other.IsValid());
  }
}

// PNG stores its numbers with the highest byte first, unlike BMP and WAV: 5 becomes 00 00 00 05.
// The braces make a string of exactly four characters, zeros included.
std::string Be32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
                     static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// The length counts the data alone, not the type or the checksum. A fixed value stands in the
// checksum's place, so the probe can accept these files only as long as it doesn't verify it.
std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(0x12345678);
}

// 8 bytes of signature, 25 of IHDR and 12 of IEND make 45. There is no chunk with picture data, as
// the probe doesn't need one.
std::string MakePng(uint32_t width, uint32_t height) {
  return HexBytes("89 50 4E 47 0D 0A 1A 0A") +
         PngChunk("IHDR", Be32(width) + Be32(height) + HexBytes("08 02 00 00 00")) +
         PngChunk("IEND", "");
}

TEST(GImageFormats, PngIsProbedForItsSizeOnly) {
  // The chunk after IHDR is passed over when the file holds all of it.
  const std::string png = MakePng(5, 7);
  // 43 bytes: IEND lacks the end of its checksum, so the cursor must stay at 33, right after IHDR,
  // instead of moving to 45.
  const std::string cutLastChunk = png.substr(0, png.size() - 2);
  const std::pair<std::string, uint32_t> cases[] = {
      {png, static_cast<uint32_t>(png.size())},
      {png + "tail", static_cast<uint32_t>(png.size())},
      {cutLastChunk, 33},
  };
  for (const auto& [bytes, cursorAfter] : cases) {
    auto file = FileOf(bytes);
    GImage image;
    CaptureStderr();
    // Load answers false because no pixels were decoded, yet the image becomes valid, with the
    // declared size and 105 zero bytes. For a PNG, IsValid and the return value therefore say
    // different things.
    EXPECT_FALSE(image.Load(file.get(), IMGFORMAT_PNG));
    GetCapturedStderr();
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 5u);
    EXPECT_EQ(image.GetHeight(), 7u);
    EXPECT_EQ(PixelBytes(image), std::string(5 * 7 * 3, '\0'));
    EXPECT_EQ(file->GetCurrentPos(), cursorAfter) << bytes.size();
  }
}

TEST(GImageFormats, PngProbeRefusals) {
  std::string good = MakePng(5, 7);
  std::string badLength = good;
  // Offset 8 is the length of the first chunk and offset 12 its type. With a length close to 2^32,
  // adding it to the position could wrap.
  badLength.replace(8, 4, Be32(0xFFFFFFFF));
  std::string notHeader = good;
  notHeader.replace(12, 4, "IDAT");
  // The picture of 100000 x 1 is refused although its pixels would take only 300000 bytes. Cut at
  // 20 bytes, the file still has the width but not the height.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"length 0xFFFFFFFF", badLength},
      {"first chunk not IHDR", notHeader},
      {"100000 x 1", MakePng(100000, 1)},
      {"0 x 7", MakePng(0, 7)},
      {"not a PNG", "GIF89a and more bytes"},
      {"signature only", good.substr(0, 8)},
      {"cut inside IHDR", good.substr(0, 20)},
  };
  for (const auto& [what, bytes] : cases) {
    auto file = FileOf(bytes);
    GImage image;
    CaptureStderr();
    EXPECT_FALSE(image.Load(file.get(), IMGFORMAT_PNG)) << what;
    EXPECT_NE(GetCapturedStderr().find("ERROR:"), std::string::npos) << what;
    // Unlike a successful probe, which also returns false, a refusal leaves no image behind.
    EXPECT_FALSE(image.IsValid()) << what;
    EXPECT_EQ(image.GetPixels(), nullptr) << what;
  }
}

}  // namespace
