#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eob/EOB_SHP.h"
#include "eob/EobMediaTools.h"
#include "support/EobMediaBuilder.h"
#include "support/LcwStreamBuilder.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;
using vtest::Cat;
using vtest::FormatFile;
using vtest::PixelOf;
using vtest::Rgb;
using FrameSpec = vtest::ShapeFrameSpec;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

Bytes Le16(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes Le32(uint32_t v) { return Cat({Le16(v & 0xFFFF), Le16(v >> 16)}); }

// The stream bytes followed by zeros up to n bytes of data.
Bytes Padded(Bytes stream, size_t n) {
  stream.resize(std::max(stream.size(), n), 0);
  return stream;
}

std::unique_ptr<EOB_SHP> Decoded(const Bytes& file) {
  auto shp = FormatFile<EOB_SHP>(file);
  EXPECT_TRUE(shp->Decompress());
  CaptureStderr();
  EXPECT_TRUE(shp->Decode());
  GetCapturedStderr();
  return shp;
}

Bytes PixelsOf(const EOB_SHP& shp, size_t frame) { return shp.GetFrames().at(frame).pixels; }

TEST(EobShp, MoreThan255FramesAreRefused) {
  Bytes file = Cat({Le16(256), Bytes(2000, 0)});
  auto shp = FormatFile<EOB_SHP>(file);
  CaptureStderr();
  EXPECT_FALSE(shp->Decode());
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBSHP: "), std::string::npos);
  EXPECT_EQ(shp->GetType(), 12u);
  vtest::TempDir dir;
  EXPECT_FALSE(shp->Extract((dir / "none").c_str()));
}

TEST(EobShp, OffsetWidthFromTheFirstWords) {
  // The u16 12 at 2 and 32 at 4: 16-bit offsets.
  auto s16 = FormatFile<EOB_SHP>(Cat({Le16(1), Le16(12), Le16(32), Bytes(40, 0)}));
  ASSERT_TRUE(s16->Decode());
  EXPECT_EQ(s16->GetType(), 11u);
  EXPECT_EQ(s16->GetOffsets(), std::vector<uint32_t>{12});
  // A first 32-bit offset of 12: the u16 12, then 0.
  auto s32 = FormatFile<EOB_SHP>(Cat({Le16(1), Le32(12), Le32(40), Bytes(40, 0)}));
  ASSERT_TRUE(s32->Decode());
  EXPECT_EQ(s32->GetType(), 12u);
  EXPECT_EQ(s32->GetOffsets(), std::vector<uint32_t>{12});
  // Built either way, the same frame decodes the same.
  for (bool shortOffsets : {true, false}) {
    auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7})}, shortOffsets));
    EXPECT_EQ(shp->GetType(), shortOffsets ? 11u : 12u);
    EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{5, 0, 0, 0, 7}));
  }
}

struct SizeCheckCase {
  uint16_t width;
  uint8_t height;
  int dataSize;
  bool valid;
};

TEST(EobShp, FrameSizeChecks) {
  for (SizeCheckCase c : {SizeCheckCase{321, 1, 400, false}, SizeCheckCase{320, 1, 400, true},
                          SizeCheckCase{10, 241, 300, false}, SizeCheckCase{10, 240, 300, true},
                          SizeCheckCase{10, 2, 9, false}, SizeCheckCase{10, 20, 19, false},
                          SizeCheckCase{10, 20, 20, true}}) {
    FrameSpec f;
    f.width = c.width;
    f.height = c.height;
    f.data = Bytes(static_cast<size_t>(c.dataSize), 1);
    auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({9}, 2, 2), f}));
    const tEOBShapeFrame& frame = shp->GetFrames().at(1);
    EXPECT_EQ(frame.bValid, c.valid) << c.width << "x" << int(c.height) << " " << c.dataSize;
    EXPECT_EQ(frame.pixels.empty(), !c.valid) << c.width << "x" << int(c.height);
    // Valid or not, the header counts in the largest size.
    EXPECT_EQ(shp->GetMaxWidth(), c.width);
    EXPECT_EQ(shp->GetMaxHeight(), std::max<int>(2, c.height));
  }
}

TEST(EobShp, LongHeaderWhenTheWordAtEightIsTheWidth) {
  FrameSpec f = vtest::ShapeRunFrame({1, 2, 3, 4, 5});
  f.longHeader = true;
  auto shp = Decoded(vtest::ShapeFile({f}));
  EXPECT_EQ(shp->GetFrames()[0].iDataSize, f.data.size());
  EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{1, 2, 3, 4, 5}));
}

struct RunCase {
  Bytes stream;
  Bytes pixels;
};

TEST(EobShp, ZeroRuns) {
  for (const RunCase& c : {RunCase{{5, 0, 3, 7}, {5, 0, 0, 0, 7}}, RunCase{{0, 2, 9, 9, 9, 9}, {0, 0, 9, 9, 9}},
                           RunCase{{0, 200, 4}, {0, 0, 0, 0, 0}}, RunCase{{3, 0}, {3, 0, 0, 0, 0}},
                           RunCase{{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5}}}) {
    auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame(c.stream)}));
    EXPECT_EQ(PixelsOf(*shp, 0), c.pixels);
  }
}

TEST(EobShp, RemapTableGivesThePixels) {
  FrameSpec f = vtest::ShapeRunFrame({});
  f.flags = 0x07;  // remap table, body not packed
  f.data = Padded(Bytes{2, 0x10, 0x20, 0x01, 0x05, 0x00, 0x01, 0x01}, 8);
  f.unpacked = 5;
  auto shp = Decoded(vtest::ShapeFile({f}));
  // 5 is not below the table's count: it keeps its own value.
  EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{0x20, 0x05, 0x00, 0x20, 0}));
}

TEST(EobShp, LongRemapTableSkipsThroughTheFirstFF) {
  Bytes table(21, 0x30);
  table[0] = 20;
  struct SkipCase {
    Bytes between;
    const char* what;
  };
  for (const SkipCase& c : {SkipCase{{0x11, 0x22, 0xFF}, "through 0xFF"}, SkipCase{Bytes(8, 0x44), "8 bytes"}}) {
    FrameSpec f;
    f.flags = 0x07;
    f.data = Cat({table, c.between, Bytes{0x01, 0x02, 0x03, 0x04, 0x15}});
    f.unpacked = 5;
    auto shp = Decoded(vtest::ShapeFile({f}));
    EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{0x30, 0x30, 0x30, 0x30, 0x15})) << c.what;
  }
  // An entry of 0xFF (entry 19): nothing is skipped.
  table[20] = 0xFF;
  FrameSpec f;
  f.flags = 0x07;
  f.data = Cat({table, Bytes{0x01, 0x02, 0x03, 0x13, 0x15}});
  f.unpacked = 5;
  auto shp = Decoded(vtest::ShapeFile({f}));
  EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{0x30, 0x30, 0x30, 0xFF, 0x15}));
}

TEST(EobShp, BodyUnpackedWithLcwUnlessFlagged) {
  vtest::LcwStreamBuilder b;
  b.Literal({4, 0, 2}).Fill(3, 6);
  FrameSpec packed;
  packed.flags = 0x00;
  packed.width = 6;
  packed.data = Padded(b.stream(), 7);
  packed.unpacked = static_cast<int>(b.plain().size());
  FrameSpec plain = vtest::ShapeRunFrame(b.plain(), 6);
  auto shp = Decoded(vtest::ShapeFile({packed, plain}));
  EXPECT_EQ(PixelsOf(*shp, 0), (Bytes{4, 0, 0, 6, 6, 6}));
  EXPECT_EQ(PixelsOf(*shp, 1), (Bytes{4, 0, 0, 6, 6, 6}));
}

TEST(EobShp, PaletteNames) {
  auto shp = FormatFile<EOB_SHP>(Bytes());
  char name[] = "X.PAL";
  EXPECT_FALSE(shp->SetPaletteName(2, name));
  EXPECT_FALSE(shp->SetPaletteName(-1, name));
  const std::string seventy(70, 'n');
  EXPECT_TRUE(shp->SetPaletteName(1, seventy.c_str()));
  EXPECT_EQ(std::string(shp->GetPaletteName(1)), seventy);
  EXPECT_TRUE(shp->SetPaletteName(0, name));
  EXPECT_STREQ(shp->GetPaletteName(0), "X.PAL");
}

TEST(EobShp, HostileHeadersAreNotValid) {
  // 65535 x 255 with a data size that passes the plain size test.
  FrameSpec huge;
  huge.width = 65535;
  huge.height = 255;
  huge.dataSize = 65535;
  huge.data = Bytes(4, 1);
  // A remap count of 200 in a 10-byte frame.
  FrameSpec remap = vtest::ShapeRunFrame({});
  remap.flags = 0x07;
  remap.data = Bytes{200, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  remap.unpacked = 5;
  auto shp = Decoded(vtest::ShapeFile({huge, remap, vtest::ShapeRunFrame({1, 2, 3, 4, 5}, 5, 1)}));
  EXPECT_FALSE(shp->GetFrames()[0].bValid);
  EXPECT_FALSE(shp->GetFrames()[1].bValid);
  EXPECT_TRUE(shp->GetFrames()[1].pixels.empty());
  EXPECT_TRUE(shp->GetFrames()[2].bValid);
  EXPECT_EQ(shp->GetMaxWidth(), 65535);
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  CaptureStderr();
  EXPECT_TRUE(shp->Extract("sheet"));
  GetCapturedStderr();
  auto sheet = vtest::ReadBmp(dir / "sheet.BMP");
  ASSERT_TRUE(sheet->IsValid());
  EXPECT_EQ(sheet->GetWidth(), 40u);
  EXPECT_EQ(sheet->GetHeight(), 1u);
}

// Frames that all point at the same bytes: one full-size frame alone is
// read, 255 of them (19.6 M pixels from 1.4 KB) are refused and nothing is
// drawn.
TEST(EobShp, FramesReadingTheSameBytesAgainAreBoundByTheFileSize) {
  const Bytes frame = vtest::ShapeFrameBytes(vtest::ShapeRunFrame({0, 255, 9}, 320, 240));
  auto fileOf = [&frame](uint32_t count) {
    Bytes file = Le16(count);
    const uint32_t at = 2 + 4 * count + 4;
    for (uint32_t i = 0; i < count; i++) file = Cat({file, Le32(at)});
    return Cat({file, Le32(0), frame});
  };
  auto one = Decoded(fileOf(1));
  ASSERT_EQ(one->GetFrames().size(), 1u);
  EXPECT_TRUE(one->GetFrames()[0].bValid);
  EXPECT_EQ(one->GetFrames()[0].pixels.size(), 320u * 240u);

  const Bytes many = fileOf(255);
  auto shp = FormatFile<EOB_SHP>(many);
  ASSERT_TRUE(shp->Decompress());
  CaptureStderr();
  EXPECT_FALSE(shp->Decode());
  const std::string err = GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:EOBSHP: the frames hold more than " + std::to_string(256 * many.size()) +
                     " pixels, too many for a file of " + std::to_string(many.size()) + " bytes\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(shp->GetFrames().empty());
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  EXPECT_FALSE(shp->Extract("many"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A frame that begins past the end of the file is a cut file, even where the
// end offset declares less (0 here: the rest is padding).
TEST(EobShp, AFrameThatBeginsPastTheEndIsACutFile) {
  Bytes file = Cat({Le16(2), Le32(14), Le32(5000), Le32(0)});
  file = Cat({file, vtest::ShapeFrameBytes(vtest::ShapeRunFrame({7, 7, 7, 7, 7}))});
  auto shp = FormatFile<EOB_SHP>(file);
  shp->SetSourceName("CUT.SHP");
  CaptureStderr();
  EXPECT_FALSE(shp->Decode());
  EXPECT_EQ(GetCapturedStderr(), "ERROR:EOBSHP: CUT.SHP declares 5012 bytes, has " + std::to_string(file.size()) + "\n");
  EXPECT_TRUE(shp->GetFrames().empty());
}

// Palettes of 768 bytes: colour i given in 6-bit channels.
Bytes Palette(const std::vector<std::pair<size_t, Rgb>>& colours) {
  Bytes p(768, 0);
  for (const auto& [i, c] : colours) {
    for (int k = 0; k < 3; k++) p[3 * i + k] = static_cast<uint8_t>(c[k]);
  }
  return p;
}

class EobShpExtract : public ::testing::Test {
 protected:
  void SetUp() override { in_ = std::make_unique<vtest::ScopedChdir>(dir_.path()); }
  void TearDown() override { in_.reset(); }

  vtest::TempDir dir_;
  std::unique_ptr<vtest::ScopedChdir> in_;
};

TEST_F(EobShpExtract, FramesNamedAfterThePoses) {
  std::vector<FrameSpec> frames;
  for (int i = 0; i < 17; i++) frames.push_back(vtest::ShapeRunFrame({static_cast<uint8_t>(i + 1)}, 40 - i, static_cast<uint8_t>(30 - i)));
  auto shp = Decoded(vtest::ShapeFile(frames));
  CaptureStderr();
  ASSERT_TRUE(shp->Extract("out\\KOBOLD.SHP_ALT1"));
  GetCapturedStderr();
  const std::string folder = dir_ / "out/KOBOLD.SHP_ALT1/";
  for (const char* name : {"WalkFront1", "WalkFront4", "WalkSide1", "WalkSide4", "WalkBack1", "WalkBack4", "HitFront1",
                           "AttackFront1", "AttackFront3"})
    EXPECT_TRUE(vtest::FileExists(folder + name + ".bmp")) << name;
  EXPECT_FALSE(vtest::FileExists(folder + "AttackFront4.bmp"));
  EXPECT_TRUE(vtest::FileExists(dir_ / "out/KOBOLD.SHP_ALT1.016.BMP"));
  auto sheet = vtest::ReadBmp(dir_ / "out/KOBOLD.SHP_ALT1.BMP");
  ASSERT_TRUE(sheet->IsValid());
  EXPECT_EQ(sheet->GetWidth(), 320u);
  EXPECT_EQ(sheet->GetHeight(), 90u);
  auto frame = vtest::ReadBmp(folder + "WalkSide2.bmp");
  ASSERT_TRUE(frame->IsValid());
  EXPECT_EQ(frame->GetWidth(), 35u);
  EXPECT_EQ(frame->GetHeight(), 25u);
}

TEST_F(EobShpExtract, SixteenFramesStillTakeThreeRows) {
  std::vector<FrameSpec> frames(16, vtest::ShapeRunFrame({1}, 40, 30));
  auto shp = Decoded(vtest::ShapeFile(frames));
  CaptureStderr();
  ASSERT_TRUE(shp->Extract("sixteen"));
  GetCapturedStderr();
  auto sheet = vtest::ReadBmp(dir_ / "sixteen.BMP");
  EXPECT_EQ(sheet->GetWidth(), 320u);
  EXPECT_EQ(sheet->GetHeight(), 90u);
}

TEST_F(EobShpExtract, MarkerColoursComeFromTheBasePalette) {
  vtest::WriteBytes("BASE.PAL", Palette({{3, {10, 11, 12}}, {4, {20, 21, 22}}, {5, {30, 31, 32}}, {6, {1, 1, 1}}}));
  vtest::WriteBytes("FRAME.PAL", Palette({{3, {63, 0, 63}}, {4, {63, 63, 63}}, {5, {63, 63, 0}}, {6, {2, 3, 4}}}));
  auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({3, 4, 5, 6, 7}, 5, 1), vtest::ShapeRunFrame({6}, 1, 1)}));
  shp->SetPaletteName(0, "BASE.PAL");
  shp->SetPaletteName(1, "FRAME.PAL");
  ASSERT_TRUE(shp->Extract("monster"));
  auto frame = vtest::ReadBmp(dir_ / "monster/WalkFront1.bmp");
  ASSERT_TRUE(frame->IsValid());
  EXPECT_EQ(PixelOf(*frame, 0, 0), (Rgb{40, 44, 48}));
  EXPECT_EQ(PixelOf(*frame, 1, 0), (Rgb{80, 84, 88}));
  EXPECT_EQ(PixelOf(*frame, 2, 0), (Rgb{252, 252, 0}));
  EXPECT_EQ(PixelOf(*frame, 3, 0), (Rgb{8, 12, 16}));
  EXPECT_EQ(PixelOf(*frame, 4, 0), (Rgb{0, 0, 0}));
  auto sheet = vtest::ReadBmp(dir_ / "monster.BMP");
  ASSERT_TRUE(sheet->IsValid());
  EXPECT_EQ(sheet->GetWidth(), 40u);
  EXPECT_EQ(PixelOf(*sheet, 1, 0), (Rgb{80, 84, 88}));
  EXPECT_EQ(PixelOf(*sheet, 5, 0), (Rgb{8, 12, 16}));  // frame 1 in the second cell
}

TEST_F(EobShpExtract, ShortOffsetsTakeIbmPalette) {
  // A 16-colour word palette: a value beyond it is black.
  Bytes words(32, 0);
  words[2 * 2] = 0x0F;  // colour 2: red 255
  vtest::WriteBytes("IBM.PAL", words);
  vtest::WriteBytes("IGNORED.PAL", Palette({{2, {0, 63, 0}}}));
  auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({2, 16, 2, 2, 2})}, true));
  ASSERT_EQ(shp->GetType(), 11u);
  shp->SetPaletteName(1, "IGNORED.PAL");
  ASSERT_TRUE(shp->Extract("ibm"));
  auto frame = vtest::ReadBmp(dir_ / "ibm/WalkFront1.bmp");
  EXPECT_EQ(PixelOf(*frame, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(*frame, 1, 0), (Rgb{0, 0, 0}));
}

TEST_F(EobShpExtract, WithoutFramePaletteBlackFrames) {
  auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({9, 9, 9, 9, 9})}));
  CaptureStderr();
  ASSERT_TRUE(shp->Extract("dark"));
  GetCapturedStderr();
  auto frame = vtest::ReadBmp(dir_ / "dark/WalkFront1.bmp");
  ASSERT_TRUE(frame->IsValid());
  EXPECT_EQ(PixelOf(*frame, 2, 0), (Rgb{0, 0, 0}));
}

TEST_F(EobShpExtract, NothingToDrawFails) {
  FrameSpec bad;
  bad.width = 400;
  bad.data = Bytes(401, 1);
  auto shp = Decoded(vtest::ShapeFile({bad}));
  CaptureStderr();
  EXPECT_FALSE(shp->Extract("bad"));
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBSHP: "), std::string::npos);
  EXPECT_FALSE(vtest::FileExists(dir_ / "bad.BMP"));
  auto never = FormatFile<EOB_SHP>(vtest::ShapeFile({vtest::ShapeRunFrame({1})}));
  EXPECT_FALSE(never->Extract("never"));
}

TEST(EobShp, EveryPrefixDecodesOrFailsCleanly) {
  vtest::LcwStreamBuilder b;
  b.Literal({4, 0, 2}).Fill(3, 6).Relative(3, 3);
  FrameSpec packed;
  packed.flags = 0x05;
  packed.width = 9;
  packed.data = Cat({Bytes{3, 7, 8, 9}, Padded(b.stream(), 9)});
  packed.unpacked = static_cast<int>(b.plain().size());
  FrameSpec longHeader = vtest::ShapeRunFrame({1, 0, 2, 3}, 6, 1);
  longHeader.longHeader = true;
  for (bool shortOffsets : {true, false}) {
    const Bytes file = vtest::ShapeFile({packed, longHeader, vtest::ShapeRunFrame({5, 0, 3, 7})}, shortOffsets);
    for (size_t n = 0; n <= file.size(); n++) {
      auto shp = FormatFile<EOB_SHP>(Bytes(file.begin(), file.begin() + n));
      CaptureStderr();
      shp->Decompress();
      shp->Decode();
      GetCapturedStderr();
    }
  }
}

// Nine frames of Dune II's layout, whose headers read in this layout would
// make the last frame run 10 bytes past the end: named as a Dune II shape
// file, never as cut, and nothing is built or drawn. The same file 10 bytes
// short is cut, with the size it declares and the size it has. With 16-bit
// offsets they count from the start of the file, the last one its size;
// with 32-bit offsets from byte 2.
TEST(EobShp, ADuneIIShapeFileIsNamedNotCut) {
  std::vector<Bytes> frames;
  for (uint8_t i = 0; i < 9; i++) frames.push_back(Bytes(20 + i, static_cast<uint8_t>(i + 1)));
  for (bool shortOffsets : {false, true}) {
    const Bytes file = vtest::DuneShapeFile(frames, shortOffsets);
    // The count, 10 offsets, 9 headers and 20 + ... + 28 data bytes.
    const size_t size = 2 + (shortOffsets ? 20 : 40) + 9 * 10 + 216;
    ASSERT_EQ(file.size(), size);
    const size_t last = 2 + 9 * (shortOffsets ? 2 : 4);
    ASSERT_EQ(file[last] + 256 * file[last + 1] + (shortOffsets ? 0 : 2), size);
    ASSERT_EQ(EOB_SHP::DuneDeclaredSize(file.data(), static_cast<uint32_t>(file.size())), size);
    const struct {
      size_t keep;
      std::string message;
    } cases[] = {
        {size, "ERROR:EOBSHP: ARROWS.SHP is a Dune II shape file, which this reader does not read\n"},
        {size - 10, "ERROR:EOBSHP: ARROWS.SHP, a Dune II shape file, declares " + std::to_string(size) + " bytes, has " +
                        std::to_string(size - 10) + "\n"},
    };
    for (const auto& c : cases) {
      auto shp = FormatFile<EOB_SHP>(Bytes(file.begin(), file.begin() + c.keep));
      shp->SetSourceName("ARROWS.SHP");
      CaptureStderr();
      EXPECT_TRUE(shp->Decompress());
      EXPECT_FALSE(shp->Decode());
      EXPECT_EQ(GetCapturedStderr(), c.message) << shortOffsets;
      EXPECT_TRUE(shp->GetFrames().empty());
      vtest::TempDir dir;
      EXPECT_FALSE(shp->Extract((dir / "ARROWS.SHP_ALT1").c_str()));
      EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
  }
  // One frame: the 16-bit table is the first offset and the file's size.
  const Bytes one = vtest::DuneShapeFile({Bytes(30, 4)}, true);
  EXPECT_EQ(Bytes(one.begin(), one.begin() + 6), Cat({Le16(1), Le16(6), Le16(46)}));
  EXPECT_EQ(EOB_SHP::DuneDeclaredSize(one.data(), static_cast<uint32_t>(one.size())), 46u);
}

// The shape set of three frames, cut at every byte from the end of its
// offsets to its end: refused with the size its end offset declares and the
// size it has, one line, and no frame. Whole, it gives its three frames.
TEST(EobShp, ACutShapeSetIsRefusedWithBothSizes) {
  for (bool shortOffsets : {false, true}) {
    const Bytes file = vtest::ShapeFile(
        {vtest::ShapeRunFrame({5, 0, 3, 7}), vtest::ShapeRunFrame({1, 2, 3}), vtest::ShapeRunFrame({9, 9, 9, 9, 9})},
        shortOffsets);
    const size_t table = 2 + (shortOffsets ? 2 : 4) * 4;
    for (size_t keep = table; keep < file.size(); keep++) {
      auto shp = FormatFile<EOB_SHP>(Bytes(file.begin(), file.begin() + keep));
      shp->SetSourceName("CUT.SHP");
      CaptureStderr();
      EXPECT_FALSE(shp->Decode()) << keep;
      EXPECT_EQ(GetCapturedStderr(), "ERROR:EOBSHP: CUT.SHP declares " + std::to_string(file.size()) + " bytes, has " +
                                         std::to_string(keep) + "\n")
          << keep;
      EXPECT_TRUE(shp->GetFrames().empty()) << keep;
    }
    auto whole = Decoded(file);
    ASSERT_EQ(whole->GetFrames().size(), 3u);
    for (const tEOBShapeFrame& frame : whole->GetFrames()) EXPECT_EQ(frame.pixels.size(), 5u);
    // Padding behind the declared end is no part of a frame.
    auto padded = Decoded(Cat({file, Bytes(7, 0xEE)}));
    EXPECT_EQ(PixelsOf(*padded, 2), (Bytes{9, 9, 9, 9, 9}));
  }
}

// Where the end offset declares less than the file holds (padding), a frame
// cut by the end of the file is still refused, with the size the frame
// declares: its table, its header, its data.
TEST(EobShp, AFrameRunningPastTheEndIsRefusedWithItsSize) {
  // Two frames of 6 data bytes behind 12-byte headers: the table ends at
  // 8, the frames at 26 and 44.
  Bytes file = vtest::ShapeFile({vtest::ShapeRunFrame({5, 0, 3, 7}), vtest::ShapeRunFrame({1, 2, 3})}, true);
  ASSERT_EQ(file.size(), 44u);
  file[6] = 8;  // the end offset: the table's end
  file[7] = 0;
  const struct {
    size_t keep;
    const char* message;
  } cases[] = {
      {5, "ERROR:EOBSHP: CUT.SHP declares 8 bytes, has 5\n"},    // inside the offset table
      {30, "ERROR:EOBSHP: CUT.SHP declares 38 bytes, has 30\n"},  // inside the second frame's header
      {43, "ERROR:EOBSHP: CUT.SHP declares 44 bytes, has 43\n"},  // inside the second frame's data
  };
  for (const auto& c : cases) {
    auto shp = FormatFile<EOB_SHP>(Bytes(file.begin(), file.begin() + c.keep));
    shp->SetSourceName("CUT.SHP");
    CaptureStderr();
    EXPECT_FALSE(shp->Decode()) << c.keep;
    EXPECT_EQ(GetCapturedStderr(), c.message) << c.keep;
    EXPECT_TRUE(shp->GetFrames().empty()) << c.keep;
  }
}

// A longer header cut short declares its own 15 bytes.
TEST(EobShp, ALongerFrameHeaderCutShortIsRefusedWithItsSize) {
  FrameSpec f = vtest::ShapeRunFrame({1, 2, 3, 4, 5});
  f.longHeader = true;
  // The table ends at 6, the header at 21; the end offset declares 7 (above
  // the first offset, as 16-bit offsets are told).
  Bytes file = vtest::ShapeFile({f}, true);
  file[4] = 7;
  file[5] = 0;
  for (size_t keep : {17, 19, 20}) {
    auto shp = FormatFile<EOB_SHP>(Bytes(file.begin(), file.begin() + keep));
    shp->SetSourceName("CUT.SHP");
    CaptureStderr();
    EXPECT_FALSE(shp->Decode()) << keep;
    const std::string expected = "ERROR:EOBSHP: CUT.SHP declares 21 bytes, has " + std::to_string(keep) + "\n";
    EXPECT_EQ(GetCapturedStderr(), expected) << keep;
  }
}

// A packed frame whose stream does not give its unpacked size fails the
// whole file, named with the frame: no frame is kept.
TEST(EobShp, APackedFrameThatDoesNotUnpackFailsTheFile) {
  const struct {
    const char* what;
    Bytes body;
    std::string message;
  } cases[] = {
      {"cut inside a code", {0x84, 0x06, 0x07},
       "ERROR:EOBSHP: WALK.SHP frame 2 of 3 is cut: its packed data gives 2 of its 4 bytes and ends inside a code\n"},
      {"used up early", {0x83, 0x06, 0x07, 0x08},
       "ERROR:EOBSHP: WALK.SHP frame 2 of 3 is cut: its packed data gives 3 of its 4 bytes\n"},
      {"a copy from nothing", {0x00, 0x01, 0x80},
       "ERROR:EOBSHP: WALK.SHP frame 2 of 3 does not unpack: a copy refers to bytes not yet written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 2 x 2 pixels from 4 unpacked bytes.
    FrameSpec packed;
    packed.flags = 0x00;
    packed.width = 2;
    packed.height = 2;
    packed.data = c.body;
    packed.unpacked = 4;
    Bytes file = vtest::ShapeFile({vtest::ShapeRunFrame({1}), packed, vtest::ShapeRunFrame({2})});
    auto shp = FormatFile<EOB_SHP>(file);
    shp->SetSourceName("WALK.SHP");
    CaptureStderr();
    EXPECT_FALSE(shp->Decode());
    EXPECT_EQ(GetCapturedStderr(), c.message);
    EXPECT_TRUE(shp->GetFrames().empty());
    vtest::TempDir dir;
    EXPECT_FALSE(shp->Extract((dir / "WALK.SHP_ALT1").c_str()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST_F(EobShpExtract, ExtractFailsWhenAFileCantBeWritten) {
  auto shp = Decoded(vtest::ShapeFile({vtest::ShapeRunFrame({1, 2, 3})}));
  // A file where the frames' directory should be, and a directory where the
  // sheet should be.
  vtest::WriteBytes("frames", {1});
  std::filesystem::create_directory("sheet.BMP");
  CaptureStderr();
  EXPECT_FALSE(shp->Extract("frames"));
  EXPECT_FALSE(shp->Extract("sheet"));
  EXPECT_TRUE(vtest::FileExists(dir_ / "sheet/WalkFront1.bmp"));
  GetCapturedStderr();
}

}  // namespace
