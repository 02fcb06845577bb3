/*
 * Checks how EOB_PAL turns palette bytes into eight-bit red, green and blue. The length picks the
 * layout: 768 and 3360 bytes hold three bytes a colour, while the other lengths tried here hold
 * one two-byte word a colour. Most tests build the bytes in memory, call Decode and then read the
 * colours; a packed palette goes through Decompress before that. Extract follows Decode and writes
 * the colours as a BMP swatch. Load is tried on paths in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "eob/EOB_PAL.h"
#include "eob/EobMediaTools.h"
#include "support/LcwStreamBuilder.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;
using vtest::FormatFile;
using vtest::ReadBmp;
using vtest::Rgb;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// There is no range check: i must stay below GetColorCount, since three bytes are read from i x 3
// on.
Rgb ColorOf(const EOB_PAL& p, uint32_t i) {
  const unsigned char* c = p.GetColors() + i * 3;
  return {c[0], c[1], c[2]};
}

Bytes Ramp768() {
  Bytes b(768);
  for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>(i % 64);
  return b;
}

TEST(EobPal, VgaBytesBecomeEightBitChannelsAndColourZeroIsBrown) {
  auto p = FormatFile<EOB_PAL>(Ramp768());
  ASSERT_TRUE(p->Decode());
  ASSERT_EQ(p->GetColorCount(), 256u);
  EXPECT_EQ(p->GetBytesPerColor(), 3u);
  EXPECT_EQ(ColorOf(*p, 0), (Rgb{135, 88, 25}));
  // Bytes 0 to 2 are left out because brown replaces colour 0. Byte 70 holds 70 % 64 = 6 and must
  // come out as 24.
  for (uint32_t i = 3; i < 768; i++) ASSERT_EQ(p->GetColors()[i], (i % 64) * 4) << i;
  EXPECT_EQ(ColorOf(*p, 21), (Rgb{252, 0, 4}));  // bytes 63, 0, 1
}

struct ByteCase {
  uint8_t value;
  uint8_t channel;
};

TEST(EobPal, OneVgaByteTurnsIntoItsChannel) {
  // 100 is a 6-bit value with a stray bit: (100 & 63) x 4. A byte above 223
  // marks a palette that is 8-bit already: every byte stands as it is.
  for (ByteCase c : {ByteCase{100, 144}, ByteCase{63, 252}, ByteCase{223, 124}, ByteCase{224, 224},
                     ByteCase{255, 255}}) {
    Bytes b(768, 0);
    // Green of colour 7 gets the byte under test and blue a plain 10. Blue shows that the scaling
    // is chosen for the whole palette: beside 224 it stays 10, beside 223 it becomes 40.
    b[3 * 7 + 1] = c.value;
    b[3 * 7 + 2] = 10;
    auto p = FormatFile<EOB_PAL>(b);
    ASSERT_TRUE(p->Decode());
    EXPECT_EQ(p->GetColors()[3 * 7 + 1], c.channel) << int(c.value);
    EXPECT_EQ(p->GetColors()[3 * 7 + 2], c.value > 223 ? 10 : 40) << int(c.value);
    EXPECT_EQ(ColorOf(*p, 0), (Rgb{135, 88, 25})) << int(c.value);
  }
}

TEST(EobPal, LargePaletteMultipliesWithoutMasking) {
  // 3360 bytes make 1120 colours of three bytes. 0x41 is 65, and 65 x 4 = 260 leaves 4 in an
  // eight-bit channel.
  auto p = FormatFile<EOB_PAL>(Bytes(3360, 0x41));
  ASSERT_TRUE(p->Decode());
  ASSERT_EQ(p->GetColorCount(), 1120u);
  EXPECT_EQ(ColorOf(*p, 0), (Rgb{4, 4, 4}));  // no brown colour 0 here
  EXPECT_EQ(ColorOf(*p, 1119), (Rgb{4, 4, 4}));
}

struct WordCase {
  size_t length;
  uint32_t colors;
  bool decoded;
};

TEST(EobPal, WordLayoutCountsTwoBytesAColour) {
  // An odd length fails Decode, yet the whole words still count: 33 bytes give 16 colours. An
  // empty file decodes to none, and 770 bytes, just past the 768 layout, are read as 385 words.
  for (WordCase c : {WordCase{32, 16, true}, WordCase{33, 16, false}, WordCase{20, 10, true},
                     WordCase{0, 0, true}, WordCase{1, 0, false}, WordCase{770, 385, true}}) {
    auto p = FormatFile<EOB_PAL>(Bytes(c.length, 0));
    EXPECT_EQ(p->Decode(), c.decoded) << c.length;
    EXPECT_EQ(p->GetColorCount(), c.colors) << c.length;
    EXPECT_EQ(p->HasColors(), c.colors > 0) << c.length;
  }
}

TEST(EobPal, WordChannelsAreWidenedBySeventeen) {
  Bytes b(32, 0);
  b[2] = 0x0F;
  b[3] = 0x80;  // colour 1: skipped nibble 0, red 15, green 8, blue 0
  b[4] = 0xF1;
  b[5] = 0x23;  // colour 2: the first nibble is not a channel
  auto p = FormatFile<EOB_PAL>(b);
  ASSERT_TRUE(p->Decode());
  // Times 17 spreads a nibble over the full range: 15 gives 255, 8 gives 136, and 1, 2, 3 give 17,
  // 34, 51.
  EXPECT_EQ(ColorOf(*p, 1), (Rgb{255, 136, 0}));
  EXPECT_EQ(ColorOf(*p, 2), (Rgb{17, 34, 51}));
  EXPECT_EQ(ColorOf(*p, 0), (Rgb{0, 0, 0}));
}

struct SwatchCase {
  size_t length;
  unsigned height;
};

TEST(EobPal, SwatchHasSixteenCellsARow) {
  vtest::TempDir dir;
  // Cells are 8 pixels square, so 1120 colours make 70 rows, 560 pixels high. A row that isn't
  // full is dropped: 34 bytes are 17 colours, but the height stays 8.
  for (SwatchCase c : {SwatchCase{768, 128}, SwatchCase{3360, 560}, SwatchCase{32, 8}, SwatchCase{34, 8},
                       SwatchCase{64, 16}}) {
    auto p = FormatFile<EOB_PAL>(Bytes(c.length, 0x11));
    p->Decode();
    const std::string base = dir / ("swatch" + std::to_string(c.length));
    ASSERT_TRUE(p->Extract(base.c_str())) << c.length;
    auto image = ReadBmp(base + ".bmp");
    ASSERT_TRUE(image->IsValid()) << c.length;
    EXPECT_EQ(image->GetWidth(), 128u) << c.length;
    EXPECT_EQ(image->GetHeight(), c.height) << c.length;
  }
}

TEST(EobPal, SwatchCellOfColourSeventeen) {
  Bytes b(768, 0);
  b[17 * 3] = 10;
  b[17 * 3 + 1] = 20;
  b[17 * 3 + 2] = 30;
  auto p = FormatFile<EOB_PAL>(b);
  ASSERT_TRUE(p->Decode());
  vtest::TempDir dir;
  ASSERT_TRUE(p->Extract((dir / "pal").c_str()));
  auto image = ReadBmp(dir / "pal.bmp");
  ASSERT_TRUE(image->IsValid());
  for (int y = 0; y < 128; y++) {
    for (int x = 0; x < 128; x++) {
      // Colour 17 is 1 x 16 + 1, so its cell is the second in the second row.
      const bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
      Rgb expected = inside ? Rgb{40, 80, 120} : (x < 8 && y < 8 ? Rgb{135, 88, 25} : Rgb{0, 0, 0});
      ASSERT_EQ(vtest::PixelOf(*image, x, y), expected) << x << "," << y;
    }
  }
}

TEST(EobPal, FewerThanSixteenColoursWriteNoSwatch) {
  vtest::TempDir dir;
  // 20 bytes decode to 10 colours, which don't fill even one row.
  for (size_t length : {20, 0}) {
    auto p = FormatFile<EOB_PAL>(Bytes(length, 0x22));
    p->Decode();
    const std::string base = dir / ("short" + std::to_string(length));
    CaptureStderr();
    EXPECT_FALSE(p->Extract(base.c_str())) << length;
    EXPECT_NE(GetCapturedStderr().find("EOBPAL: "), std::string::npos);
    EXPECT_FALSE(vtest::FileExists(base + ".bmp")) << length;
  }
}

TEST(EobPal, SwatchIntoAMissingDirectoryFails) {
  auto p = FormatFile<EOB_PAL>(Ramp768());
  ASSERT_TRUE(p->Decode());
  vtest::TempDir dir;
  CaptureStderr();
  EXPECT_FALSE(p->Extract((dir / "no/such/dir/pal").c_str()));
  // Ends the capture; the message itself isn't checked.
  GetCapturedStderr();
}

// What a look for a palette file finds: only a file that is there but can't
// be read is said, as an error; a missing one is its caller's stand-in.
TEST(EobPal, LoadSaysWhatItFound) {
  vtest::TempDir dir;
  vtest::WriteBytes(dir / "A.PAL", Ramp768());
  vtest::WriteBytes(dir / "EMPTY.PAL", {});
  std::filesystem::create_directory(dir / "DIR.PAL");
  const struct {
    const char* name;
    EOB_PAL::tFound found;
    uint32_t colours;
    const char* err;
  } cases[] = {
      {"A.PAL", EOB_PAL::tFound::kColours, 256, ""},
      {"B.PAL", EOB_PAL::tFound::kMissing, 0, ""},
      {"EMPTY.PAL", EOB_PAL::tFound::kNoColours, 0, ""},
      {"DIR.PAL", EOB_PAL::tFound::kUnreadable, 0, ": it is a directory\n"},
  };
  for (const auto& c : cases) {
    // Starts as kColours, so the three other outcomes are seen only if Load sets it.
    EOB_PAL::tFound found = EOB_PAL::tFound::kColours;
    CaptureStderr();
    auto p = EOB_PAL::Load((dir / c.name).c_str(), &found);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(p->GetColorCount(), c.colours) << c.name;
    EXPECT_EQ(p->HasColors(), c.colours > 0) << c.name;
    if (c.err[0] == '\0') {
      EXPECT_EQ(err, "") << c.name;
    } else {
      EXPECT_EQ(err, "ERROR:Can't open file " + (dir / c.name) + c.err) << c.name;
    }
  }
  // The second argument may be left out. Even for a missing file Load returns a palette object,
  // whose colour 0 reads as all zeros.
  auto missing = EOB_PAL::Load((dir / "B.PAL").c_str());
  EXPECT_EQ(missing->GetColor4(0), MakeColor4(0, 0, 0, 0));
  EXPECT_EQ(EOB_PAL::Describe("B.PAL", EOB_PAL::tFound::kMissing), "B.PAL");
  EXPECT_EQ(EOB_PAL::Describe("EMPTY.PAL", EOB_PAL::tFound::kNoColours), "EMPTY.PAL holds no colours");
}

TEST(EobPal, PackedPaletteDecodesAfterDecompress) {
  vtest::LcwStreamBuilder b;
  // Unpacked, this is 16 words of 0F 0F: the first nibble is skipped, and F, 0, F give 255, 0,
  // 255.
  b.Literal(Bytes(32, 0x0F));
  auto p = FormatFile<EOB_PAL>(b.PackedFile());
  ASSERT_TRUE(p->Decompress());
  ASSERT_TRUE(p->Decode());
  EXPECT_EQ(p->GetColorCount(), 16u);
  EXPECT_EQ(ColorOf(*p, 3), (Rgb{255, 0, 255}));
}

}  // namespace
