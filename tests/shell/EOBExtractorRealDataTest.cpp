// "extract datapack" on copies of real Eye of the Beholder II and Westwood
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "eob/EOB_DATA.h"
#include "eob/EOB_VOC.h"
#include "shell/ScriptRunner.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string Sha(const std::string& path) { return vtest::Sha256Hex(vtest::ReadWholeFile(path)); }

TEST(EOBExtractorRealData, AGameDirectoryWithAnArchive) {
  VORNAK_REQUIRE_REAL_DATA();
  vtest::TempDir dir;
  const std::string d = dir / "D";
  fs::create_directory(d);
  for (const char* name : {"eob2/AZURE.PAL", "eob2/DUNG.PAL", "eob2/FOREST.PAL", "eob2/BORDER.CPS", "eob2/DUNG.VCN",
                           "eob2/LEVEL1.INF", "westwood/KYRA_F_L.PAK", "westwood/CLICK.VOC"}) {
    fs::copy_file(vtest::RealDataFile(name), d + "/" + fs::path(name).filename().string());
  }
  const std::string start = ZSystem::ZSys_GetCurrentDirectory();
  vtest::ScriptOutput run = vtest::RunScriptText(dir, "extract datapack D x eob\n");
  EXPECT_EQ(ZSystem::ZSys_GetCurrentDirectory(), start);
  EXPECT_NE(run.out.find("Processed 1 files for PAK.\n"), std::string::npos);
  EXPECT_NE(run.out.find("returned to " + fs::canonical(dir.path()).string() + "\n"), std::string::npos) << run.out;

  // The archive: its header list, its 19 entries, and their pictures, but
  // for the one that does not decode.
  const std::string pak = d + "/PAK/KYRA_F_L.PAK";
  EXPECT_EQ(Sha(pak + "/_header.csv"), "46f6de2e11d139d6066675aa41da2b1817f929e71026a7d04cf95a18ea8ee577");
  std::set<std::string> entries = NamesIn(pak);
  entries.erase("_header.csv");
  entries.erase("output");
  EXPECT_EQ(entries.size(), 19u);
  std::set<std::string> pictures = NamesIn(pak + "/output");
  EXPECT_EQ(pictures.size(), 18u);
  for (const std::string& name : pictures) EXPECT_EQ(name.substr(name.size() - 8), ".CPS.BMP") << name;
  EXPECT_EQ(pictures.count("FORESTA.CPS.BMP"), 0u);
  EXPECT_NE(run.out.find("Extracting FORESTA.CPS (PIC) ... failed.\n"), std::string::npos);
  EXPECT_EQ(Sha(pak + "/output/FOUNTN.CPS.BMP"), "b00257247684e19a56833f22ca97d06aab690bb57ffc017d36b356d12c160ddd");
  // No palette in the archive: its pictures are grey, a stand-in that one
  // plain line after each picture's own says.
  EXPECT_NE(run.out.find("Extracting FOUNTN.CPS (PIC) ... done.\nFOUNTN.CPS: no palette found (eobpal.col): drawn in "
                         "grey\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err.find("eobpal.col"), std::string::npos) << run.err;
  GImage fountain((pak + "/output/FOUNTN.CPS.BMP").c_str(), IMGFORMAT_BMP);
  ASSERT_TRUE(fountain.IsValid());
  const unsigned char* rgb = fountain.GetPixels();
  int coloured = 0;
  for (unsigned i = 0; i < fountain.GetWidth() * fountain.GetHeight(); i++) {
    if (rgb[3 * i] != rgb[3 * i + 1] || rgb[3 * i + 1] != rgb[3 * i + 2]) coloured++;
  }
  EXPECT_EQ(coloured, 0);

  // The directory's own files: palettes, the picture in the last palette's
  // colours, the wall set beside its source, the sound; the level script of
  // the second game is refused and writes nothing.
  EXPECT_EQ(NamesIn(d + "/output"), (std::set<std::string>{"AZURE.PAL.bmp", "BORDER.CPS.BMP", "CLICK.VOC.wav",
                                                           "DUNG.PAL.bmp", "FOREST.PAL.bmp"}));
  EXPECT_EQ(Sha(d + "/output/BORDER.CPS.BMP"), "00066b6368e6397684c6c66dd9f27c0e27904951f32510812d1945cdad2ba53a");
  EXPECT_EQ(Sha(d + "/DUNG.VCN.BMP"), "144b87c9842b87798be4510baedb036fcc20f8c97b4d38b5dcfe4226aa5d2749");
  EXPECT_NE(run.err.find("EOBINF: LEVEL1.INF is an Eye of the Beholder II level script"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("Extracting LEVEL1.INF  ... failed.\n"), std::string::npos);
  // The files that did not convert fail the statement.
  EXPECT_EQ(run.failed, 1);
  EXPECT_NE(run.err.find("extract datapack failed\n"), std::string::npos) << run.err;

  // The sound as the voice-file class writes it.
  vtest::TempDir alone;
  {
    vtest::ScopedChdir in(alone.path());
    EOB_DATA raw(vtest::RealDataFile("westwood/CLICK.VOC").c_str());
    EOB_VOC voc(&raw);
    ASSERT_TRUE(voc.Decode());
    ASSERT_TRUE(voc.Extract("CLICK.VOC"));
  }
  EXPECT_EQ(vtest::ReadWholeFile(d + "/output/CLICK.VOC.wav"), vtest::ReadWholeFile(alone / "CLICK.VOC.wav"));
}

// The real wall set cut in half: refused with both sizes, no picture, and the
// statement fails.
TEST(EOBExtractorRealData, AWallSetCutInHalfIsRefused) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string whole = vtest::ReadWholeFile(vtest::RealDataFile("eob2/DUNG.VCN"));
  ASSERT_EQ(whole.size(), 41549u);
  vtest::TempDir dir;
  const std::string d = dir / "D";
  fs::create_directory(d);
  vtest::WriteWholeFile(d + "/DUNG.VCN", whole.substr(0, whole.size() / 2));
  vtest::ScriptOutput run = vtest::RunScriptText(dir, "extract datapack D x eob\n");
  EXPECT_EQ(run.failed, 1);
  EXPECT_NE(run.err.find("ERROR:EOBDATA: The packed data is cut: DUNG.VCN declares 41549 bytes, has 20774\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("Extracting DUNG.VCN  ... failed.\n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(d + "/DUNG.VCN.BMP"));
  EXPECT_TRUE(NamesIn(d + "/output").empty());
}

}  // namespace
