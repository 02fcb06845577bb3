/*
 * Checks the wall-set reader EOB_VCN from both ends: what Decode makes of the bytes in memory, and
 * what picture Extract writes. Most tests build a small file with known nibbles and call Decode,
 * then either read the unpacked blocks back or call Extract and compare pixels of the BMP. Extract
 * opens the wall-set file by name and looks for palettes by relative path, so the picture tests
 * write their files into a temporary directory and make it current first. Messages on stderr are
 * captured and, where the wording matters, compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eob/EOB_VCN.h"
#include "eob/EobMediaTools.h"
#include "support/EobMediaBuilder.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;
using vtest::Cat;
using vtest::FormatFile;
using vtest::PixelOf;
using vtest::Rgb;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The block count as a file starts with it: two bytes, low byte first, so 0x0102 gives 02 01.
Bytes Count(size_t n) { return {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)}; }

// A colour table that maps each 4-bit value to itself, so a picture's colours show the block's
// nibbles directly. Its first entry, 0, also keeps the file's third byte from being 0x70, which
// would mark it as VGA.
Bytes Identity16() {
  Bytes t(16);
  for (size_t i = 0; i < 16; i++) t[i] = static_cast<uint8_t>(i);
  return t;
}

TEST(EobVcn, VariantFromTheThirdByte) {
  // The block bytes follow the count directly, so the first of them is the file's third byte. It
  // has to be 0x70 here for the file to be told as VGA, as in the other VGA files built below.
  auto vga = FormatFile<EOB_VCN>(vtest::VcnVga({0x70, 0x25, 0x31}, vtest::VcnBlocks(3)));
  ASSERT_TRUE(vga->Decode());
  EXPECT_EQ(vga->GetType(), 10u);
  EXPECT_EQ(vga->GetBlockCount(), 3);
  EXPECT_EQ(Bytes(vga->GetBlockBytes(), vga->GetBlockBytes() + 3), (Bytes{0x70, 0x25, 0x31}));
  // The builder's remap tables run on from one another: entry 15 of table 7 is 7 * 16 + 15 = 127.
  EXPECT_EQ(vga->GetRemapTable(7)[15], 127);
  Bytes colours = Identity16();
  colours[0] = 0x71;  // any third byte but 'p' starts the first table
  auto ega = FormatFile<EOB_VCN>(vtest::VcnEga(2, colours, vtest::VcnBlocks(2)));
  ASSERT_TRUE(ega->Decode());
  EXPECT_EQ(ega->GetType(), 9u);
  EXPECT_EQ(ega->GetEgaColorTable()[0], 0x71);
  EXPECT_EQ(ega->GetBlockBytes(), nullptr);
  // A block unpacks to 8 x 8 = 64 values, one byte each, so index 64 is the first pixel of block
  // 1.
  EXPECT_EQ(ega->GetBlocks()[64], 0);
  EXPECT_EQ(ega->GetBlocks()[0], 0);
}

// A row is four bytes with the left pixel in the high nibble: 0x12 gives 1, then 2. Row 1 is
// therefore bytes 4 to 7 of the block and values 8 to 15 once unpacked; row 0 must stay untouched.
TEST(EobVcn, RowBytesGiveTwoPixelsEach) {
  Bytes block(32, 0);
  block[4] = 0x12, block[5] = 0x34, block[6] = 0x56, block[7] = 0x78;  // row 1
  auto vcn = FormatFile<EOB_VCN>(vtest::VcnEga(1, Identity16(), block));
  ASSERT_TRUE(vcn->Decode());
  EXPECT_EQ(Bytes(vcn->GetBlocks() + 8, vcn->GetBlocks() + 16), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Bytes(vcn->GetBlocks(), vcn->GetBlocks() + 8), Bytes(8, 0));
}

// One block takes 2 + 32 + 32 = 66 bytes; a single byte more is enough to refuse the file.
TEST(EobVcn, LengthAgainstTheBlockCount) {
  auto longer = FormatFile<EOB_VCN>(Cat({vtest::VcnEga(1, Identity16(), vtest::VcnBlocks(1)), Bytes{9}}));
  CaptureStderr();
  EXPECT_FALSE(longer->Decode());
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBVCN: "), std::string::npos);
}

// A file shorter than its count declares is refused before anything is
// allocated: no blocks, and the message names the file and both sizes.
TEST(EobVcn, AFileShorterThanItsCountIsRefusedWithItsSizes) {
  Bytes ega = vtest::VcnEga(2, Identity16(), vtest::VcnBlocks(2, 0x11));
  ega.resize(ega.size() - 31);  // block 1 keeps one byte
  Bytes vga = vtest::VcnVga({0x70, 0x25}, vtest::VcnBlocks(2));
  vga.pop_back();
  // The declared sizes are 2 + 32 + 32 n for EGA (n = 2: 98) and 2 + n + 128 + 384 + 32 n for VGA
  // (n = 2: 580). With fewer than three bytes the variant can't be told, and the message gives 34,
  // the EGA size without blocks, even for a count of 0xFFFF. With 42 bytes the count is used: 34 +
  // 65535 * 32 = 2097154.
  const struct {
    Bytes file;
    const char* message;
  } cases[] = {
      {Bytes{0x41}, "ERROR:EOBVCN: X.VCN declares 34 bytes, has 1\n"},  // a 1-byte file
      {Count(0xFFFF), "ERROR:EOBVCN: X.VCN declares 34 bytes, has 2\n"},
      {ega, "ERROR:EOBVCN: X.VCN declares 98 bytes, has 67\n"},
      {vga, "ERROR:EOBVCN: X.VCN declares 580 bytes, has 579\n"},
      {Cat({Count(0xFFFF), Bytes(40, 0)}), "ERROR:EOBVCN: X.VCN declares 2097154 bytes, has 42\n"},
  };
  for (const auto& c : cases) {
    auto vcn = FormatFile<EOB_VCN>(c.file);
    vcn->SetSourceName("X.VCN");
    CaptureStderr();
    EXPECT_FALSE(vcn->Decode()) << c.message;
    EXPECT_NE(GetCapturedStderr().find(c.message), std::string::npos) << c.message;
    EXPECT_EQ(vcn->GetBlocks(), nullptr) << c.message;
    EXPECT_EQ(vcn->GetBlockCount(), 0) << c.message;
  }
}

// The 0x70 stands at the third byte although a count of 0 leaves no block bytes. Just the start of
// the message is checked, not its reason.
TEST(EobVcn, VgaOfNoBlocksIsRefused) {
  auto vcn = FormatFile<EOB_VCN>(Cat({Count(0), Bytes{0x70}, Bytes(128 + 384, 0)}));
  CaptureStderr();
  EXPECT_FALSE(vcn->Decode());
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBVCN: "), std::string::npos);
}

// The shorter name comes second on purpose: if the end of the old one stayed behind, "FIVEC" would
// read back as "FIVECCH".
TEST(EobVcn, SetWallsetNameKeepsTheWholeName) {
  auto vcn = FormatFile<EOB_VCN>(Bytes());
  EXPECT_TRUE(vcn->SetWallsetName("SEVENCH"));
  EXPECT_TRUE(vcn->SetWallsetName("FIVEC"));
  EXPECT_STREQ(vcn->GetWallsetName(), "FIVEC");
  const std::string forty(40, 'w');
  EXPECT_TRUE(vcn->SetWallsetName(forty.c_str()));
  EXPECT_EQ(std::string(vcn->GetWallsetName()), forty);
}

// The palettes a wall set looks for, in order: "<its name>.PAL", then
// "../../COLPAL.PAL"; without either, the ramp, and one stand-in line. A
// palette that is there but can't be read writes no picture.
TEST(EobVcnExtract, PaletteLookupOrderAndStandIn) {
  // The last case keeps the fallback palette in place, to show that an unreadable WALL.PAL ends
  // the extraction instead of passing the search on to COLPAL.PAL.
  const struct {
    const char* what;
    bool own, fallback, ownIsDirectory;
    Rgb colour;           // of value 1
    const char* standIn;  // null: none
  } cases[] = {
      {"its own", true, true, false, {255, 0, 0}, nullptr},
      {"the game's", false, true, false, {0, 0, 255}, nullptr},
      {"none", false, false, false, {4, 2, 8}, "WALL.VCN: no palette found (WALL.PAL, ../../COLPAL.PAL): drawn in a colour ramp"},
      {"its own unreadable", false, true, true, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::TempDir dir;
    // Two levels deep, so that "../../COLPAL.PAL" lands in the temporary directory itself.
    std::filesystem::create_directories(dir / "a/b");
    vtest::ScopedChdir in(dir / "a/b");
    const Bytes file = vtest::VcnEga(1, Identity16(), vtest::VcnBlocks(1, 0x11));
    vtest::WriteBytes("WALL.VCN", file);
    if (c.own) vtest::WriteBytes("WALL.PAL", vtest::OneColourPalette(15, 0, 0));
    if (c.ownIsDirectory) std::filesystem::create_directory("WALL.PAL");
    if (c.fallback) vtest::WriteBytes(dir / "COLPAL.PAL", vtest::OneColourPalette(0, 0, 15));
    auto vcn = FormatFile<EOB_VCN>(file);
    vcn->SetSourceName("WALL.VCN");
    ASSERT_TRUE(vcn->Decode());
    CaptureStderr();
    const bool written = vcn->Extract("WALL.VCN");
    const std::string err = GetCapturedStderr();
    if (c.ownIsDirectory) {
      EXPECT_FALSE(written);
      EXPECT_EQ(err, "ERROR:Can't open file WALL.PAL: it is a directory\n");
      EXPECT_FALSE(vtest::FileExists("WALL.VCN.BMP"));
      continue;
    }
    ASSERT_TRUE(written);
    EXPECT_EQ(err, "");
    EXPECT_EQ(PixelOf(*vtest::ReadBmp("WALL.VCN.BMP"), 0, 0), c.colour);
    const std::vector<std::string> standIns = vcn->TakeStandIns();
    EXPECT_EQ(standIns, c.standIn != nullptr ? std::vector<std::string>{c.standIn} : std::vector<std::string>{});
  }
}

// The wall set's name is its file's whole base name: the palette named by
// its first 31 characters is never opened in its place.
TEST(EobVcnExtract, AWallSetNameIsHeldWhole) {
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  const std::string name(40, 'w');
  const Bytes file = vtest::VcnEga(1, Identity16(), vtest::VcnBlocks(1, 0x11));
  vtest::WriteBytes(name + ".VCN", file);
  // A decoy: were the name cut to 31 characters, this red palette would be found and the pixel
  // would not have the ramp's colour.
  vtest::WriteBytes(name.substr(0, 31) + ".PAL", vtest::OneColourPalette(15, 0, 0));
  auto vcn = FormatFile<EOB_VCN>(file);
  ASSERT_TRUE(vcn->Decode());
  ASSERT_TRUE(vcn->Extract((name + ".VCN").c_str()));
  EXPECT_EQ(std::string(vcn->GetWallsetName()), name);
  EXPECT_EQ(PixelOf(*vtest::ReadBmp(name + ".VCN.BMP"), 0, 0), (Rgb{4, 2, 8}));
  vtest::WriteBytes(name + ".PAL", vtest::OneColourPalette(0, 15, 0));
  // The same object extracts again: the palette is looked up anew and the earlier BMP is replaced.
  ASSERT_TRUE(vcn->Extract((name + ".VCN").c_str()));
  EXPECT_EQ(PixelOf(*vtest::ReadBmp(name + ".VCN.BMP"), 0, 0), (Rgb{0, 255, 0}));
}

// Gives each test its own directory and the way from file bytes to picture. Files stay there
// between calls within one test, so a WALL.PAL written by one call would also colour the next.
class EobVcnPicture : public ::testing::Test {
 protected:
  // Writes the wall-set file (and the palette when given) into the test's
  // directory and extracts it there.
  std::unique_ptr<GImage> Extracted(const Bytes& file, const Bytes& palette = {}) {
    // Lasts until the function returns, so the picture is read back through the full path of dir_.
    vtest::ScopedChdir in(dir_.path());
    vtest::WriteBytes("WALL.VCN", file);
    if (!palette.empty()) vtest::WriteBytes("WALL.PAL", palette);
    auto vcn = FormatFile<EOB_VCN>(file);
    EXPECT_TRUE(vcn->Decompress());
    CaptureStderr();
    vcn->Decode();
    EXPECT_TRUE(vcn->Extract("WALL.VCN"));
    GetCapturedStderr();
    EXPECT_STREQ(vcn->GetWallsetName(), "WALL");
    return vtest::ReadBmp(dir_ / "WALL.VCN.BMP");
  }

  vtest::TempDir dir_;
};

// The ramp gives value v the colour (4v, 2v, 8v): 1 is (4, 2, 8) and 15 is (60, 30, 120).
TEST_F(EobVcnPicture, RampWithoutPalette) {
  Bytes block(32, 0xFF);
  block[0] = 0x01;
  auto image = Extracted(vtest::VcnEga(1, Identity16(), block));
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 1, 0), (Rgb{4, 2, 8}));
  EXPECT_EQ(PixelOf(*image, 7, 7), (Rgb{60, 30, 120}));
}

struct SizeCase {
  size_t blocks;
  unsigned height;
};

TEST_F(EobVcnPicture, SixtyFourBlocksARow) {
  for (SizeCase c : {SizeCase{64, 16}, SizeCase{65, 16}, SizeCase{1, 8}, SizeCase{128, 24}}) {
    auto image = Extracted(vtest::VcnEga(c.blocks, Identity16(), vtest::VcnBlocks(c.blocks, 0x11)));
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 512u) << c.blocks;
    EXPECT_EQ(image->GetHeight(), c.height) << c.blocks;
    // Block 64 starts the second row.
    const Rgb at = PixelOf(*image, 0, 8);
    EXPECT_EQ(at, (c.blocks > 64 ? Rgb{4, 2, 8} : Rgb{0, 0, 0})) << c.blocks;
  }
}

// The high nibble of a block's byte is its table: 0x25 takes table 2, where value 1 becomes 2 * 16
// + 1 = 33. The builder's colour 33 is (33, 2, 3), so red tells which entry was used. The contents
// of WALL.PAL do not show in the picture.
TEST_F(EobVcnPicture, VgaBlocksPickTheirRemapTable) {
  // Colour value 1 everywhere; a palette file must be there for the VGA
  // colours to be used.
  auto image = Extracted(vtest::VcnVga({0x70, 0x25, 0x31, 0x90}, vtest::VcnBlocks(4, 0x11)), Bytes(768, 1));
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{7 * 16 + 1, 2, 3}));
  EXPECT_EQ(PixelOf(*image, 8, 0), (Rgb{2 * 16 + 1, 2, 3}));
  EXPECT_EQ(PixelOf(*image, 16, 0), (Rgb{3 * 16 + 1, 2, 3}));
  EXPECT_EQ(PixelOf(*image, 24, 0), (Rgb{0, 0, 0}));  // high nibble 9: no table
}

TEST_F(EobVcnPicture, VgaRemapEntryBeyondThePaletteIsBlack) {
  Bytes file = vtest::VcnVga({0x70}, vtest::VcnBlocks(1, 0x12));
  // The tables start at 3, behind the count and the one block byte. The file's own palette has 384
  // / 3 = 128 colours, so 128 is the first index past it. Value 2 beside it still gets its colour.
  file[3 + 7 * 16 + 1] = 128;  // table 7, value 1
  auto image = Extracted(file, Bytes(768, 1));
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 1, 0), (Rgb{7 * 16 + 2, 2, 3}));
}

// Two lookups in a row: value 1 goes through the table to 15, and colour 15 is red 17 * 15 = 255.
// Value 2 goes to 16, past the 16 colours, and is black. The second block starts at x = 8 and must
// use the same table.
TEST_F(EobVcnPicture, EgaColoursThroughTheTableIntoThePalette) {
  // A word palette of 16 colours: colour i is (17 i, 0, 0).
  Bytes palette(32, 0);
  for (size_t i = 0; i < 16; i++) palette[2 * i] = static_cast<uint8_t>(i);
  Bytes table(16, 0);
  table[1] = 15;
  table[2] = 16;  // no such colour
  Bytes block(32, 0);
  block[0] = 0x12;
  auto image = Extracted(vtest::VcnEga(2, table, Cat({block, Bytes{0x10}, Bytes(31, 0)})), palette);
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 8, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 10, 0), (Rgb{0, 0, 0}));
}

// Decoding from memory is not enough: Extract opens the named file itself, and fails before any
// picture is written.
TEST(EobVcnExtract, MissingFileWritesNothing) {
  vtest::TempDir dir;
  auto vcn = FormatFile<EOB_VCN>(vtest::VcnEga(1, Identity16(), vtest::VcnBlocks(1)));
  ASSERT_TRUE(vcn->Decode());
  CaptureStderr();
  EXPECT_FALSE(vcn->Extract((dir / "NONE.VCN").c_str()));
  EXPECT_NE(GetCapturedStderr().find("Can't open file"), std::string::npos);
  EXPECT_FALSE(vtest::FileExists(dir / "NONE.VCN.BMP"));
}

// The length has to match exactly, so Decode succeeds at n == file.size() and nowhere before,
// including the prefixes too short to hold the third byte.
TEST(EobVcn, EveryPrefixIsRefusedAndTheWholeFileDecodes) {
  for (const Bytes& file : {vtest::VcnVga({0x70, 0x25, 0x90}, vtest::VcnBlocks(3)), vtest::VcnEga(3, Identity16(), vtest::VcnBlocks(3))}) {
    for (size_t n = 0; n <= file.size(); n++) {
      auto vcn = FormatFile<EOB_VCN>(Bytes(file.begin(), file.begin() + n));
      CaptureStderr();
      vcn->Decompress();
      EXPECT_EQ(vcn->Decode(), n == file.size()) << n;
      GetCapturedStderr();
    }
  }
}

TEST_F(EobVcnPicture, ExtractFailsWhenThePictureCantBeWritten) {
  // A directory under the picture's name makes opening it for writing fail, while the wall set
  // itself is present and decodes.
  std::filesystem::create_directory(dir_ / "WALL.VCN.BMP");
  vtest::ScopedChdir in(dir_.path());
  const Bytes file = vtest::VcnEga(1, Identity16(), vtest::VcnBlocks(1));
  vtest::WriteBytes("WALL.VCN", file);
  auto vcn = FormatFile<EOB_VCN>(file);
  ASSERT_TRUE(vcn->Decode());
  CaptureStderr();
  EXPECT_FALSE(vcn->Extract("WALL.VCN"));
  EXPECT_NE(GetCapturedStderr().find("Can't write"), std::string::npos);
}

}  // namespace
