/*
 * Checks how an EOB_CPS turns file bytes into pixels or samples, and those into a BMP or WAV file.
 * A typical test builds the bytes in memory, unpacks them with Decompress, lets Decode settle the
 * kind of content for the given mode, then looks at the decoded values or at the picture that
 * Extract wrote. The calls go in that order, as Decode works on the unpacked bytes and Extract on
 * what Decode kept. The palette name is shared by all objects and is looked up at Extract, so the
 * fixture sets it before a test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "eob/EOB_CPS.h"
#include "eob/EobMediaTools.h"
#include "support/EobMediaBuilder.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"

namespace {

using vtest::Bytes;
using vtest::FormatFile;
using vtest::PixelOf;
using vtest::ReadBmp;
using vtest::Rgb;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A CPS object made from the file bytes and unpacked, as the extractor does.
std::unique_ptr<EOB_CPS> Cps(const Bytes& file) {
  auto cps = FormatFile<EOB_CPS>(file);
  // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function that
  // returns a pointer can't do. A failed unpacking is reported and the test goes on.
  EXPECT_TRUE(cps->Decompress());
  return cps;
}

class EobCps : public ::testing::Test {
 protected:
  // Pictures without their own palette look for a file that is not there.
  void SetUp() override { EOB_CPS_SetPaletteName((dir_ / "none.pal").c_str()); }
  // The name outlives the test and the directory it points into, so it is cleared for whatever
  // runs next.
  void TearDown() override { EOB_CPS_SetPaletteName(""); }

  // Extracts and reads the picture back.
  std::unique_ptr<GImage> Picture(EOB_CPS& cps, const std::string& name) {
    // The message about a missing palette is swallowed here. GoogleTest allows one stderr capture
    // at a time, so a caller must close its own before calling this.
    CaptureStderr();
    EXPECT_TRUE(cps.Extract((dir_ / name).c_str()));
    GetCapturedStderr();
    // Extract is given the name without an extension and adds .BMP itself.
    auto image = ReadBmp(dir_ / (name + ".BMP"));
    EXPECT_TRUE(image->IsValid()) << name;
    return image;
  }

  vtest::TempDir dir_;
};

// 40000 bytes are five bit planes of 8000 bytes, one bit for each of the 320 x 200 pixels. With
// all bits set a pixel is 1 + 2 + 4 + 8 + 16 = 31, and grey is eight times the value: 248.
TEST_F(EobCps, PlanesOfAllOnesGiveValue31InGrey) {
  auto cps = Cps(Bytes(40000, 0xFF));
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(cps->GetType(), 3u);
  ASSERT_EQ(cps->GetWidth(), 320u);
  ASSERT_EQ(cps->GetHeight(), 200u);
  for (int i = 0; i < 64000; i++) ASSERT_EQ(cps->GetPixels()[i], 31) << i;
  auto image = Picture(*cps, "planes");
  ASSERT_EQ(image->GetWidth(), 320u);
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{248, 248, 248}));
  EXPECT_EQ(PixelOf(*image, 319, 199), (Rgb{248, 248, 248}));
}

// One set bit in otherwise zero planes, and the single pixel it must light. The plane is offset /
// 8000 and gives the value 1 << plane; the pixel is (offset % 8000) * 8 plus the bit's place
// counted from the top bit.
struct PlaneCase {
  size_t offset;
  uint8_t byte;
  int pixel;
  int value;
};

TEST_F(EobCps, EachPlaneGivesOneBit) {
  // Offset 16001 with 0x40 is byte 1 of plane 2, second bit from the top: pixel 8 + 1 = 9, value
  // 4. Offset 7999 with 0x01 is the last bit of plane 0, so pixel 63999; offset 8000 already
  // belongs to plane 1.
  for (PlaneCase c : {PlaneCase{0, 0x80, 0, 1}, PlaneCase{32000, 0x80, 0, 16}, PlaneCase{8000, 0x01, 7, 2},
                      PlaneCase{7999, 0x01, 63999, 1}, PlaneCase{16001, 0x40, 9, 4}, PlaneCase{24000, 0x08, 4, 8}}) {
    Bytes b(40000, 0);
    b[c.offset] = c.byte;
    auto cps = Cps(b);
    ASSERT_TRUE(cps->Decode(eEOBExtractMode_EOB));
    // The whole picture is compared, so a bit that spills into a neighbouring pixel or plane fails
    // too.
    for (int i = 0; i < 64000; i++) ASSERT_EQ(cps->GetPixels()[i], i == c.pixel ? c.value : 0) << c.offset << " " << i;
  }
}

TEST_F(EobCps, GreyWithoutPalette) {
  // 64000 bytes hold one byte per pixel, so b[n] is pixel n of the top row and needs no plane
  // merging.
  Bytes b(64000, 0);
  b[1] = 1;
  b[2] = 31;
  b[3] = 40;  // 8 x 40 is held at 255
  b[4] = 255;
  auto cps = Cps(b);
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(cps->GetType(), 3u);
  auto image = Picture(*cps, "grey");
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(*image, 1, 0), (Rgb{8, 8, 8}));
  EXPECT_EQ(PixelOf(*image, 2, 0), (Rgb{248, 248, 248}));
  EXPECT_EQ(PixelOf(*image, 3, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelOf(*image, 4, 0), (Rgb{255, 255, 255}));
}

TEST_F(EobCps, EmbeddedPaletteColoursOnlyLoreMode) {
  Bytes palette(768, 0);
  palette[15] = 63;  // colour 5: 63, 0, 0
  Bytes plain(64000, 0);
  // Row 3, column 7, the pixel read back below as (7, 3).
  plain[320 * 3 + 7] = 5;
  const Bytes file = vtest::PackedRuns(plain, palette);
  struct ModeCase {
    tEOBExtractMode mode;
    uint32_t type;
    Rgb colour;
  };
  // Value 5 gives grey 5 x 8 = 40 in the first two modes. Lore mode takes colour 5 from the file's
  // palette, and its 63 reaches the BMP unscaled.
  for (ModeCase c : {ModeCase{eEOBExtractMode_EOB, 3, Rgb{40, 40, 40}}, ModeCase{eEOBExtractMode_AESOP, 3, Rgb{40, 40, 40}},
                     ModeCase{eEOBExtractMode_LOL, 4, Rgb{63, 0, 0}}}) {
    auto cps = Cps(file);
    ASSERT_EQ(cps->GetPaletteSize(), 768u);
    ASSERT_TRUE(cps->Decode(c.mode));
    EXPECT_EQ(cps->GetType(), c.type);
    // A picture with its own palette never opens the palette file; drawn
    // in grey, it says so.
    EOB_CPS_SetPaletteName("");
    cps->SetSourceName("OWN.CPS");
    // The mode is part of the name, so one pass can't read back the picture of another.
    auto image = Picture(*cps, "embedded" + std::to_string(c.mode));
    EXPECT_EQ(PixelOf(*image, 7, 3), c.colour) << c.mode;
    EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{0, 0, 0})) << c.mode;
    const std::vector<std::string> grey = {"OWN.CPS: its own palette is read in Lands of Lore mode only: drawn in grey"};
    EXPECT_EQ(cps->TakeStandIns(), c.type == 3 ? grey : std::vector<std::string>{}) << c.mode;
  }
}

TEST_F(EobCps, ShortEmbeddedPaletteLeavesHigherValuesBlack) {
  Bytes palette(30, 50);  // colours 0 to 9
  Bytes plain(64000, 0);
  // Value 9 is the last colour that 30 bytes hold, at bytes 27 to 29; value 10 would start at byte
  // 30, past the end, and comes out black.
  plain[0] = 9;
  plain[1] = 10;
  auto cps = Cps(vtest::PackedRuns(plain, palette));
  ASSERT_EQ(cps->GetPaletteSize(), 30u);
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_LOL));
  auto image = Picture(*cps, "short");
  EXPECT_EQ(PixelOf(*image, 0, 0), (Rgb{50, 50, 50}));
  EXPECT_EQ(PixelOf(*image, 1, 0), (Rgb{0, 0, 0}));
}

// The limit belongs to the copy, not to the unpacking: the source still reports all 800 bytes. 768
// is 256 colours of three bytes, so index 767 is the last one kept.
TEST_F(EobCps, CopyTakesAtMost768PaletteBytes) {
  Bytes palette(800, 7);
  auto source = vtest::RawFile(vtest::PackedRuns(Bytes(64000, 1), palette));
  ASSERT_TRUE(source->Decompress());
  ASSERT_EQ(source->GetPaletteSize(), 800u);
  EOB_CPS cps(source.get());
  EXPECT_EQ(cps.GetPaletteSize(), 768u);
  ASSERT_NE(cps.GetPalette(), nullptr);
  EXPECT_EQ(cps.GetPalette()[767], 7);
}

TEST_F(EobCps, ExternalPaletteColours) {
  // A word palette of 16 colours: colour 1 is (17, 34, 51), colour 3 (255, 0, 0).
  Bytes words(32, 0);
  // A colour is two bytes with four bits per channel, the high half of the first byte unused here.
  // 0x01 0x23 gives 1, 2, 3, and each channel times 17 makes 17, 34, 51.
  words[2] = 0x01;
  words[3] = 0x23;
  words[6] = 0x0F;
  vtest::WriteBytes(dir_ / "WORDS.PAL", words);
  EOB_CPS_SetPaletteName((dir_ / "WORDS.PAL").c_str());
  Bytes plain(64000, 0);
  plain[0] = 17;
  plain[1] = 3;
  plain[2] = 16;
  // The colours expected for the pixel values 17, 3 and 16, in the order they lie in the top row.
  struct ExternalCase {
    tEOBExtractMode mode;
    Rgb v17, v3, v16;
  };
  // Lore pictures wrap their value round the palette; the others leave a value
  // the palette does not hold black.
  for (ExternalCase c : {ExternalCase{eEOBExtractMode_LOL, {17, 34, 51}, {255, 0, 0}, {0, 0, 0}},
                         ExternalCase{eEOBExtractMode_EOB, {0, 0, 0}, {255, 0, 0}, {0, 0, 0}}}) {
    auto cps = Cps(plain);
    ASSERT_TRUE(cps->Decode(c.mode));
    auto image = Picture(*cps, "external" + std::to_string(c.mode));
    EXPECT_EQ(PixelOf(*image, 0, 0), c.v17) << c.mode;
    EXPECT_EQ(PixelOf(*image, 1, 0), c.v3) << c.mode;
    EXPECT_EQ(PixelOf(*image, 2, 0), c.v16) << c.mode;
  }
}

TEST_F(EobCps, LorePictureWithoutAnyPaletteIsBlack) {
  // The fixture's palette file does not exist and the picture carries none. Lore mode then falls
  // back to black, where the other modes would draw value 9 as grey 72.
  auto cps = Cps(Bytes(64000, 9));
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_LOL));
  auto image = Picture(*cps, "black");
  EXPECT_EQ(PixelOf(*image, 100, 100), (Rgb{0, 0, 0}));
}

TEST_F(EobCps, CopiedAfterTheSourceWasUnpacked) {
  Bytes plain(64000, 0);
  // The last pixel and one far inside show that the copy takes the unpacked bytes to their full
  // length, not the packed ones.
  plain[63999] = 77;
  plain[40000] = 66;
  auto source = vtest::RawFile(vtest::PackedRuns(plain, {}));
  ASSERT_TRUE(source->Decompress());
  EOB_CPS cps(source.get());
  ASSERT_TRUE(cps.Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(cps.GetPixels()[63999], 77);
  EXPECT_EQ(cps.GetPixels()[40000], 66);
}

// The count goes into the sound header and is also the number of sample bytes supplied, so a
// refusal comes from the count or the compression, not from missing data.
struct SoundCase {
  uint32_t count;
  unsigned compression;
  bool decoded;
};

TEST_F(EobCps, SoundCountAndCompressionChecked) {
  // 127999 samples is the largest count taken and 128000 the first refused. Compression 1 is
  // refused even for three samples, while a sound of no samples still decodes, with length 0.
  for (SoundCase c : {SoundCase{127999, 0, true}, SoundCase{128000, 0, false}, SoundCase{3, 1, false},
                      SoundCase{0, 0, true}}) {
    auto cps = Cps(vtest::SvxSound(c.count, c.compression, Bytes(c.count, 0x11)));
    CaptureStderr();
    EXPECT_EQ(cps->Decode(eEOBExtractMode_EOB), c.decoded) << c.count;
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(cps->GetType(), c.decoded ? 5u : 0u) << c.count;
    EXPECT_EQ(cps->GetSoundLength(), c.decoded ? c.count : 0u) << c.count;
    if (!c.decoded) {
      EXPECT_NE(err.find("ERROR:EOBCPS: "), std::string::npos) << c.count;
    }
  }
}

TEST_F(EobCps, SamplesAreWrittenUnsignedEveryTime) {
  auto cps = Cps(vtest::SvxSound(4, 0, {0x80, 0x00, 0x7F, 0x01}));
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(cps->GetType(), 5u);
  // Samples are signed in the file and unsigned in the WAV, so 128 is added modulo 256: 0x80
  // becomes 0x00 and 0x7F becomes 0xFF. The explicit length 4 is needed because the string starts
  // with a zero byte.
  const std::string expected = vtest::MakeWav(8683, 8, std::string("\x00\x80\xFF\x81", 4));
  // Extracting twice shows that the conversion leaves the held samples alone; done in place, the
  // second run would turn them back to signed.
  for (const char* name : {"first", "second"}) {
    ASSERT_TRUE(cps->Extract((dir_ / name).c_str()));
    EXPECT_EQ(vtest::ReadWholeFile(dir_ / (std::string(name) + ".WAV")), expected) << name;
    EXPECT_FALSE(vtest::FileExists(dir_ / (std::string(name) + ".BMP")));
  }
}

TEST_F(EobCps, SoundCutShortIsRefusedWithItsSizes) {
  auto cps = Cps(vtest::SvxSound(5, 0, {1, 2, 3}));
  cps->SetSourceName("CUT.CPS");
  CaptureStderr();
  EXPECT_FALSE(cps->Decode(eEOBExtractMode_EOB));
  // The header takes 114 bytes: with 5 declared samples that makes 119, with the 3 present 117.
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBCPS: CUT.CPS declares 119 bytes, has 117\n"), std::string::npos);
  EXPECT_EQ(cps->GetSoundLength(), 0u);
}

// A sound whose header ends before its sample count is named with the
// header's size.
TEST_F(EobCps, SoundHeaderCutShortIsRefusedWithItsSizes) {
  const Bytes sound = vtest::SvxSound(5, 0, {1, 2, 3, 4, 5});
  // 22 bytes just include the form type at 18 to 21, so the data is still taken for a sound; 113
  // is one byte short of the header.
  for (size_t keep : {22, 100, 113}) {
    auto cps = Cps(Bytes(sound.begin(), sound.begin() + keep));
    cps->SetSourceName("CUT.CPS");
    CaptureStderr();
    EXPECT_FALSE(cps->Decode(eEOBExtractMode_EOB)) << keep;
    const std::string expected = "ERROR:EOBCPS: CUT.CPS declares 114 bytes, has " + std::to_string(keep) + "\n";
    EXPECT_NE(GetCapturedStderr().find(expected), std::string::npos) << keep;
    EXPECT_EQ(cps->GetSoundLength(), 0u) << keep;
  }
}

TEST_F(EobCps, PictureWithTheFormTypeKeepsThePicture) {
  Bytes plain(64000, 2);
  // The size says picture, the four bytes at 18 say sound. Decode reports failure for the sound
  // part yet keeps the pixels, so a false result does not mean that there is no picture.
  std::memcpy(&plain[18], "8SVX", 4);
  auto cps = Cps(plain);
  EXPECT_FALSE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(cps->GetType(), 3u);
  ASSERT_NE(cps->GetPixels(), nullptr);
  EXPECT_EQ(cps->GetSoundLength(), 0u);
}

TEST_F(EobCps, NeitherPictureNorSound) {
  auto cps = Cps(Bytes(1000, 0x42));
  CaptureStderr();
  EXPECT_FALSE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_NE(GetCapturedStderr().find("ERROR:EOBCPS: "), std::string::npos);
  // With nothing decoded there is nothing to write, and Extract counts that as success without
  // making a file.
  EXPECT_TRUE(cps->Extract((dir_ / "nothing").c_str()));
  EXPECT_FALSE(vtest::FileExists(dir_ / "nothing.BMP"));
  EXPECT_FALSE(vtest::FileExists(dir_ / "nothing.WAV"));
  EXPECT_FALSE(cps->Decode());
}

// The palette name is held whole: the file named by its first 63
// characters is never opened in its place.
TEST_F(EobCps, APaletteNameIsHeldWhole) {
  vtest::ScopedChdir in(dir_.path());
  const std::string name = std::string(66, 'p') + ".PAL";
  ASSERT_EQ(name.size(), 70u);
  // A decoy: were the name cut to 63 characters, this palette would be found and value 3 would
  // come out red instead of grey 3 x 8 = 24.
  vtest::WriteBytes(name.substr(0, 63), vtest::OneColourPalette(15, 0, 0));
  EOB_CPS_SetPaletteName(name.c_str());
  EXPECT_EQ(std::string(EOB_CPS_GetPaletteName()), name);
  auto cps = Cps(Bytes(64000, 3));
  cps->SetSourceName("FALLS.CPS");
  ASSERT_TRUE(cps->Decode(eEOBExtractMode_EOB));
  EXPECT_EQ(PixelOf(*Picture(*cps, "cut"), 0, 0), (Rgb{24, 24, 24}));
  EXPECT_EQ(cps->TakeStandIns(), std::vector<std::string>{"FALLS.CPS: no palette found (" + name + "): drawn in grey"});
  // The file of the whole name colours the picture.
  vtest::WriteBytes(name, vtest::OneColourPalette(0, 15, 0));
  // The same decoded object is written again without a new Decode: the palette file is looked up
  // at each Extract, so the file made in between takes effect.
  EXPECT_EQ(PixelOf(*Picture(*cps, "whole"), 0, 0), (Rgb{0, 255, 0}));
  EXPECT_TRUE(cps->TakeStandIns().empty());
}

// A palette file that is not there, or holds no colour, is a stand-in: the
// picture is written, and one line, taken by the caller, says so. One that
// is there but can't be read writes no picture.
TEST_F(EobCps, APaletteNotFoundIsAStandIn) {
  // Working inside the directory keeps the palette names bare, so the expected messages can be
  // spelled out without a path.
  vtest::ScopedChdir in(dir_.path());
  vtest::WriteBytes("EMPTY.PAL", {});
  vtest::WriteBytes("ONE.PAL", {7});
  std::filesystem::create_directory("DIR.PAL");
  const struct {
    const char* palette;
    tEOBExtractMode mode;
    const char* standIn;  // null: no picture
    Rgb colour;
  } cases[] = {
      {"eobpal.col", eEOBExtractMode_EOB, "FALLS.CPS: no palette found (eobpal.col): drawn in grey", {24, 24, 24}},
      {"eobpal.col", eEOBExtractMode_LOL, "FALLS.CPS: no palette found (eobpal.col): drawn in black", {0, 0, 0}},
      {"EMPTY.PAL", eEOBExtractMode_EOB, "FALLS.CPS: no palette found (EMPTY.PAL holds no colours): drawn in grey",
       {24, 24, 24}},
      {"ONE.PAL", eEOBExtractMode_EOB, "FALLS.CPS: no palette found (ONE.PAL holds no colours): drawn in grey",
       {24, 24, 24}},
      {"DIR.PAL", eEOBExtractMode_EOB, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.palette) + " " + std::to_string(c.mode));
    EOB_CPS_SetPaletteName(c.palette);
    auto cps = Cps(Bytes(64000, 3));
    cps->SetSourceName("FALLS.CPS");
    ASSERT_TRUE(cps->Decode(c.mode));
    // Removes the picture of the pass before, so that the file checks speak of this pass alone;
    // removing a file that is not there is no error.
    std::filesystem::remove("FALLS.CPS.BMP");
    CaptureStderr();
    const bool written = cps->Extract("FALLS.CPS");
    const std::string err = GetCapturedStderr();
    if (c.standIn == nullptr) {
      EXPECT_FALSE(written);
      EXPECT_EQ(err, "ERROR:Can't open file DIR.PAL: it is a directory\n");
      EXPECT_FALSE(vtest::FileExists("FALLS.CPS.BMP"));
      EXPECT_TRUE(cps->TakeStandIns().empty());
      continue;
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(err, "");
    EXPECT_EQ(cps->TakeStandIns(), std::vector<std::string>{c.standIn});
    EXPECT_EQ(PixelOf(*ReadBmp("FALLS.CPS.BMP"), 0, 0), c.colour);
  }
  // A picture that carries its palette looks for none.
  auto own = Cps(vtest::PackedRuns(Bytes(64000, 3), Bytes(768, 9)));
  ASSERT_TRUE(own->Decode(eEOBExtractMode_LOL));
  EOB_CPS_SetPaletteName("eobpal.col");
  ASSERT_TRUE(own->Extract("OWN.CPS"));
  EXPECT_TRUE(own->TakeStandIns().empty());
}

TEST_F(EobCps, EveryPrefixDecodesOrFailsCleanly) {
  Bytes palette(768, 3);
  Bytes plain(64000, 4);
  plain[5] = 9;
  const Bytes files[] = {vtest::PackedRuns(plain, palette), vtest::PackedRuns(Bytes(40000, 0x81), {}), vtest::SvxSound(40, 0, Bytes(40, 0x90))};
  for (const Bytes& file : files) {
    for (size_t n = 0; n < file.size(); n++) {
      // Made without the Cps helper, which expects the unpacking to succeed; a cut file may fail
      // at either step. The results are ignored, as the test asks only that no length from 0 to
      // one short of the whole file brings the run down.
      auto cps = FormatFile<EOB_CPS>(Bytes(file.begin(), file.begin() + n));
      CaptureStderr();
      cps->Decompress();
      cps->Decode(eEOBExtractMode_LOL);
      GetCapturedStderr();
    }
  }
}

// A directory standing where an output file should go: the write fails.
TEST_F(EobCps, ExtractFailsWhenAFileCantBeWritten) {
  // The names carry the extensions that Extract adds, so both the BMP and the WAV run into a
  // directory.
  std::filesystem::create_directory(dir_ / "blocked.BMP");
  std::filesystem::create_directory(dir_ / "blocked.WAV");
  auto picture = Cps(Bytes(40000, 0));
  ASSERT_TRUE(picture->Decode(eEOBExtractMode_EOB));
  auto sound = Cps(vtest::SvxSound(2, 0, {1, 2}));
  ASSERT_TRUE(sound->Decode(eEOBExtractMode_EOB));
  CaptureStderr();
  EXPECT_FALSE(picture->Extract((dir_ / "blocked").c_str()));
  EXPECT_FALSE(sound->Extract((dir_ / "blocked").c_str()));
  EXPECT_NE(GetCapturedStderr().find("Can't write"), std::string::npos);
}

}  // namespace
