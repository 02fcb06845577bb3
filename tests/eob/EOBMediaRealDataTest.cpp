#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eob/EOB_CPS.h"
#include "eob/EOB_DATA.h"
#include "eob/EOB_PAL.h"
#include "eob/EOB_VCN.h"
#include "eob/EOB_VOC.h"
#include "eob/EobMediaTools.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace {

using vtest::Rgb;

// A bare name is looked up under eob2/, so DUNG.PAL becomes eob2/DUNG.PAL; a name with a slash,
// such as westwood/CLICK.VOC, is used as given.
std::string RealPath(const std::string& name) {
  return vtest::RealDataFile(name.find('/') == std::string::npos ? "eob2/" + name : name);
}

// A format object made as the extractor makes it: an EOB_DATA of the file,
// the object copied from it, then unpacked in place.
template <class T>
std::unique_ptr<T> FromRealFile(const std::string& name) {
  EOB_DATA raw(RealPath(name).c_str());
  auto object = std::make_unique<T>(&raw);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; the object is returned even after a failure.
  EXPECT_TRUE(object->Decompress()) << name;
  return object;
}

std::string Sha256OfFile(const std::string& path) { return vtest::Sha256Hex(vtest::ReadWholeFile(path)); }

TEST(RealPalette, VgaPalettesAndTheirSwatches) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  for (const char* name : {"AZURE.PAL", "DUNG.PAL", "FOREST.PAL"}) {
    auto p = FromRealFile<EOB_PAL>(name);
    ASSERT_TRUE(p->Decode()) << name;
    ASSERT_EQ(p->GetColorCount(), 256u) << name;
    const unsigned char* c = p->GetColors();
    EXPECT_EQ((Rgb{c[0], c[1], c[2]}), (Rgb{135, 88, 25})) << name;
    EXPECT_EQ((Rgb{c[3], c[4], c[5]}), (Rgb{168, 0, 168})) << name;
    // Three bytes per colour, so the last of 256 colours starts at 255 x 3 = 765.
    EXPECT_EQ((Rgb{c[765], c[766], c[767]}), (Rgb{168, 168, 168})) << name;
    const std::string base = dir / name;
    ASSERT_TRUE(p->Extract(base.c_str())) << name;
    auto image = vtest::ReadBmp(base + ".bmp");
    ASSERT_TRUE(image->IsValid()) << name;
    EXPECT_EQ(image->GetWidth(), 128u);
    EXPECT_EQ(image->GetHeight(), 128u);
    // 128 x 128 pixels of 3 bytes are 49152, plus 54 bytes of BMP headers.
    EXPECT_EQ(vtest::ReadWholeFile(base + ".bmp").size(), 49206u) << name;
  }
  EXPECT_EQ(Sha256OfFile(dir / "DUNG.PAL.bmp"), "0a01e736bd6967eafed04b59160aabeaeecb67bc849e01f8cd1b29d3bce4c64c");
}

// The picture file extracted from a real CPS, in the current directory.
std::string ExtractedPicture(const std::string& name, tEOBExtractMode mode, uint32_t type,
                             std::vector<std::string>* standIns = nullptr) {
  auto cps = FromRealFile<EOB_CPS>(name);
  EXPECT_TRUE(cps->Decode(mode)) << name;
  EXPECT_EQ(cps->GetType(), type) << name;
  // Drops the folder: westwood/FOUNTN.CPS gives FOUNTN.CPS. For a bare name rfind returns npos,
  // and npos + 1 wraps to 0, which keeps it whole. The mode number keeps two extractions of one
  // picture from sharing a file.
  const std::string base = name.substr(name.rfind('/') + 1) + "." + std::to_string(mode);
  EXPECT_TRUE(cps->Extract(base.c_str())) << name;
  // Taken after Extract, so that notes from decoding and from writing are both included.
  if (standIns != nullptr) *standIns = cps->TakeStandIns();
  return vtest::ReadWholeFile(base + ".BMP");
}

TEST(RealPicture, BorderTakesThePaletteFileNamed) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "DUNG.PAL", vtest::ReadWholeFile(RealPath("DUNG.PAL")));
  vtest::ScopedChdir in(dir.path());
  // Set through a free function and not on an object, so the name outlasts this picture and would
  // reach later tests if it were not set again below.
  EOB_CPS_SetPaletteName("DUNG.PAL");
  const std::string eob = ExtractedPicture("BORDER.CPS", eEOBExtractMode_EOB, 3);
  const std::string lol = ExtractedPicture("BORDER.CPS", eEOBExtractMode_LOL, 4);
  EOB_CPS_SetPaletteName("");
  EXPECT_EQ(eob.size(), 192054u);
  EXPECT_EQ(vtest::Sha256Hex(eob), "875a2edb0d28e36c3cb2518582cf97afa8a94aaccfb3633a48eb3cc99038ea47");
  // The mode changes the reported type from 3 to 4 but must not change a byte of the picture.
  EXPECT_EQ(lol, eob);
}

TEST(RealPicture, WithoutPaletteFileInGrey) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  // The temporary directory is empty, so this palette name cannot be found there.
  EOB_CPS_SetPaletteName("eobpal.col");
  testing::internal::CaptureStderr();
  std::vector<std::string> borderStandIns, fountainStandIns;
  const std::string border = ExtractedPicture("BORDER.CPS", eEOBExtractMode_EOB, 3, &borderStandIns);
  const std::string fountain = ExtractedPicture("westwood/FOUNTN.CPS", eEOBExtractMode_EOB, 3, &fountainStandIns);
  const std::string err = testing::internal::GetCapturedStderr();
  EOB_CPS_SetPaletteName("");
  // A stand-in, no error.
  EXPECT_EQ(err, "");
  EXPECT_EQ(borderStandIns, std::vector<std::string>{"BORDER.CPS: no palette found (eobpal.col): drawn in grey"});
  EXPECT_EQ(fountainStandIns, std::vector<std::string>{"FOUNTN.CPS: no palette found (eobpal.col): drawn in grey"});
  EXPECT_EQ(vtest::Sha256Hex(border), "d1dd4fc2b4d59ecf90b7a2e6f65f3f977787425bd6df5595af693cc7df0f3bd8");
  EXPECT_EQ(vtest::Sha256Hex(fountain), "b00257247684e19a56833f22ca97d06aab690bb57ffc017d36b356d12c160ddd");
}

// The expected WAV size is the sample count plus a 44-byte header, at one byte per sample: 2113 +
// 44 = 2157.
struct SoundCase {
  const char* file;
  uint32_t samples;
  uint32_t rate;
  size_t wavSize;
  const char* sha256;
};

TEST(RealSound, VoiceFilesBecomeWavs) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  for (const SoundCase& c :
       {SoundCase{"westwood/CLICK.VOC", 2113, 11764, 2157,
                  "4cf4af9eb0964686f5ac14519ab288fb0e8d6cc55b4816fefba98dd6b3cb9a3b"},
        SoundCase{"westwood/VSCREAM1.VOC", 5817, 8000, 5861,
                  "d62e3c48f5d31f0cd5c4bd1f2a32baa924ddec92b50b33e713bc2e90d79fc10d"}}) {
    EOB_DATA raw(RealPath(c.file).c_str());
    EOB_VOC voc(&raw);
    ASSERT_TRUE(voc.Decompress()) << c.file;
    // Decompress must also succeed on a file that was not packed, and say so here.
    EXPECT_FALSE(voc.WasCompressed()) << c.file;
    ASSERT_TRUE(voc.Decode()) << c.file;
    EXPECT_EQ(voc.GetSampleCount(), c.samples) << c.file;
    EXPECT_EQ(voc.GetSampleRate(), c.rate) << c.file;
    const std::string base = dir / std::to_string(c.samples);
    ASSERT_TRUE(voc.Extract(base.c_str())) << c.file;
    const std::string wav = vtest::ReadWholeFile(base + ".wav");
    EXPECT_EQ(wav.size(), c.wavSize) << c.file;
    EXPECT_EQ(vtest::Sha256Hex(wav), c.sha256) << c.file;
  }
}

// The heights fit rows of 64 blocks of 8 x 8 pixels in a 512 pixel wide picture: 1474 blocks need
// 24 rows, so 192; 906 need 15, so 120.
struct WallsetCase {
  const char* file;
  uint16_t blocks;
  unsigned height;
};

// The wall set decoded and extracted in the current directory; the picture's
// bytes.
std::string ExtractedWallset(const WallsetCase& c, std::vector<std::string>* standIns = nullptr) {
  // Opened by its bare name, so the caller must have copied the file into the current directory
  // first.
  EOB_DATA raw(c.file);
  EOB_VCN vcn(&raw);
  EXPECT_TRUE(vcn.Decompress()) << c.file;
  EXPECT_TRUE(vcn.Decode()) << c.file;
  EXPECT_EQ(vcn.GetType(), 9u) << c.file;
  EXPECT_EQ(vcn.GetBlockCount(), c.blocks) << c.file;
  EXPECT_TRUE(vcn.Extract(c.file)) << c.file;
  if (standIns != nullptr) *standIns = vcn.TakeStandIns();
  auto image = vtest::ReadBmp(std::string(c.file) + ".BMP");
  EXPECT_TRUE(image->IsValid()) << c.file;
  EXPECT_EQ(image->GetWidth(), 512u) << c.file;
  EXPECT_EQ(image->GetHeight(), c.height) << c.file;
  return vtest::ReadWholeFile(std::string(c.file) + ".BMP");
}

TEST(RealWallset, BlocksColouredByTheirPalette) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  for (const char* name : {"DUNG.VCN", "FOREST.VCN", "DUNG.PAL", "FOREST.PAL"})
    vtest::WriteWholeFile(dir / name, vtest::ReadWholeFile(RealPath(name)));
  // Entered after the copies are made; declared after dir, so it is destroyed before it.
  vtest::ScopedChdir in(dir.path());
  const std::string dung = ExtractedWallset({"DUNG.VCN", 1474, 192});
  EXPECT_EQ(dung.size(), 294966u);
  EXPECT_EQ(vtest::Sha256Hex(dung), "144b87c9842b87798be4510baedb036fcc20f8c97b4d38b5dcfe4226aa5d2749");
  const std::string forest = ExtractedWallset({"FOREST.VCN", 906, 120});
  EXPECT_EQ(vtest::Sha256Hex(forest), "abcc3580ec47ccd38911c2af200404907367415f529fac8dcb545a2ccf4fe9ee");
}

TEST(RealWallset, WithoutPalettesTheRamp) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "DUNG.VCN", vtest::ReadWholeFile(RealPath("DUNG.VCN")));
  vtest::ScopedChdir in(dir.path());
  testing::internal::CaptureStderr();
  std::vector<std::string> standIns;
  const std::string dung = ExtractedWallset({"DUNG.VCN", 1474, 192}, &standIns);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  // The note lists both paths tried. The second lies two levels above the current directory, so a
  // COLPAL.PAL found there would change the result.
  EXPECT_EQ(standIns, std::vector<std::string>{
                          "DUNG.VCN: no palette found (DUNG.PAL, ../../COLPAL.PAL): drawn in a colour ramp"});
  EXPECT_EQ(vtest::Sha256Hex(dung), "e7fb0ec8536180ca785ed136b26b00d6bee0218c8013805b912fff232b38eca8");
}

}  // namespace
