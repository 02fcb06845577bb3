/*
 * Checks that what goes into a GDAT container comes out of it again. ComposeAndExtract builds the
 * container in memory, writes it to a temporary directory and runs the program on it; the tests
 * then compare the extracted files with the picture, samples and text they expect. The version
 * text is static state of GDAT, which the first test clears and has the shell set again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "gdat/GDAT.h"
#include "shell/VRKApp.h"
#include "shell/VornakRunner.h"
#include "support/ComposedContainer.h"
#include "support/TempDir.h"

namespace {

using vtest::Vornak;
using vtest::VornakRun;

// The shell hands the program's version to the containers it builds.
TEST(GDATRoundTrip, ShellPassesTheVersionIn) {
  // Cleared first, so that the text checked below can only come from VRKApp_Entry.
  GDAT::SetVersionInfo(0, 0, "");
  testing::internal::CaptureStdout();
  VRKApp_Entry(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(GDAT::GetVersionText(), "Vornak (v 0.90epsilon)");
}

// Composes the small container on the given platform, writes it as c.dat in
// the directory and extracts it with the program.
VornakRun ComposeAndExtract(const vtest::TempDir& dir, int platform, std::string* printed) {
  GDAT gdat;
  gdat.SetTargetPlatform(platform);
  testing::internal::CaptureStdout();
  const bool composed = vtest::ComposeSmallContainer(gdat);
  *printed = vtest::StripAnsi(testing::internal::GetCapturedStdout());
  // ASSERT macros need a void function, so a failure here is recorded and the run goes on; the
  // callers stop on the exit status instead.
  EXPECT_TRUE(composed);
  ZFile out;
  EXPECT_TRUE(gdat.Write(&out));
  EXPECT_TRUE(out.WriteFile((dir / "c.dat").c_str()));
  return Vornak({"-m", "dm2x", "-fin", "c.dat", "-dout", "out"}, dir.path());
}

TEST(GDATRoundTrip, ExtractedAsItWasComposed) {
  vtest::TempDir dir;
  std::string printed;
  VornakRun run = ComposeAndExtract(dir, GDAT::kPlatformPC, &printed);
  ASSERT_EQ(run.result.exitStatus, 0) << run.out;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "c.dat").size(), 345u);

  const std::string bmp = vtest::ReadWholeFile(dir / "out/PACK/Interface/000/data00003.bmp");
  EXPECT_EQ(bmp, vtest::BmpOf(*vtest::PaletteColumnsPicture()));

  const std::string wav = vtest::ReadWholeFile(dir / "out/PACK/Interface/000/data00004.wav");
  // 44 header bytes and 100 one-byte samples; at one byte per sample the byte rate at offset 28
  // equals the sample rate at 24.
  ASSERT_EQ(wav.size(), 144u);
  EXPECT_EQ(wav.substr(24, 4), vtest::Le32(11127));
  EXPECT_EQ(wav.substr(28, 4), vtest::Le32(11127));
  const std::string samples = vtest::SawtoothSamples();
  EXPECT_EQ(wav.substr(44, 99), samples.substr(0, 99));
  // The last sample: silence after the resampling, then the end fix takes
  // the one before it.
  EXPECT_EQ(static_cast<uint8_t>(wav[143]), 130);

  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/data/data00002.data"), std::string("Vornak (v 0.90epsilon)") + '\0');
}

TEST(GDATRoundTrip, SixteenColourContainerGivesTheSamePicture) {
  vtest::TempDir dir;
  std::string printed;
  VornakRun run = ComposeAndExtract(dir, GDAT::kPlatformPC9821, &printed);
  // Shows that the picture went through the 16-colour encoding before the extracted file is
  // compared.
  EXPECT_NE(printed.find("Encoding image 16 * 8 (16c)... done.\n"), std::string::npos) << printed;
  ASSERT_EQ(run.result.exitStatus, 0) << run.out;
  EXPECT_EQ(vtest::ReadWholeFile(dir / "out/PACK/Interface/000/data00003.bmp"),
            vtest::BmpOf(*vtest::PaletteColumnsPicture()));
}

}  // namespace
