#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/VornakRunner.h"
#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;

std::string FileSha256(const std::string& path) { return vtest::Sha256Hex(vtest::ReadWholeFile(path)); }

// How many files directly in a directory end with the extension, and their
// bytes in all.
struct FileTally {
  size_t count = 0;
  uintmax_t bytes = 0;
};

FileTally Tally(const std::string& dir, const std::string& extension) {
  FileTally tally;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != extension) continue;
    tally.count++;
    tally.bytes += e.file_size();
  }
  return tally;
}

// The Atari graphics.dat of the first game, extracted whole.
class VornakExtractRealData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (vtest::RealDataDir().empty()) return;
    dir_ = new vtest::TempDir;
    run_ = new vtest::VornakRun(vtest::Vornak(
        {"-m", "dm1x", "-fin", vtest::RealAtariGraphics(), "-dout", "out"},
        dir_->path()));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
    run_ = nullptr;
    dir_ = nullptr;
  }
  static std::string Out(const std::string& name) { return *dir_ / ("out/" + name); }
  static std::vector<std::string> Lines(const std::string& name) {
    return vtest::SplitLines(vtest::ReadWholeFile(Out(name)));
  }

  static vtest::TempDir* dir_;
  static vtest::VornakRun* run_;
};

vtest::TempDir* VornakExtractRealData::dir_ = nullptr;
vtest::VornakRun* VornakExtractRealData::run_ = nullptr;

TEST_F(VornakExtractRealData, ListsAndItemMap) {
  VORNAK_REQUIRE_REAL_DATA();
  std::vector<std::string> header = Lines("_header.csv");
  ASSERT_EQ(header.size(), 563u);
  EXPECT_EQ(header.front(), "00000,239,239");
  EXPECT_EQ(header.back(), "00562,1826,1268");
  EXPECT_EQ(Lines("_uncategorized.csv").size(), 564u);
  std::vector<std::string> usage = Lines("_usage.csv");
  ASSERT_EQ(usage.size(), 564u);
  EXPECT_EQ(usage[1], "00000,0000,239,239");
  std::vector<std::string> map = Lines("_graphics.map");
  ASSERT_EQ(map.size(), 563u);
  EXPECT_EQ(map[0], "0000,IMG1,NULL,???,???,");
  EXPECT_EQ(map[556], "0556,TXT1,NULL,???,???,");
}

TEST_F(VornakExtractRealData, RawDumpsAreTheItems) {
  VORNAK_REQUIRE_REAL_DATA();
  std::vector<std::string> dumps;
  for (const auto& e : fs::directory_iterator(Out("data"))) dumps.push_back(e.path().string());
  ASSERT_EQ(dumps.size(), 563u);
  std::sort(dumps.begin(), dumps.end());
  std::string joined;
  for (const std::string& d : dumps) joined += vtest::ReadWholeFile(d);
  EXPECT_EQ(vtest::Sha256Hex(joined), "dad973b1d10bf57924fb500a653851efed4c91fb0b89daa0920aac394c13535b");
}

TEST_F(VornakExtractRealData, PicturesAndSoundsBesideTheLists) {
  VORNAK_REQUIRE_REAL_DATA();
  FileTally bmp = Tally(Out(""), ".bmp");
  EXPECT_EQ(bmp.count, 493u);
  EXPECT_EQ(bmp.bytes, 15302958u);
  FileTally wav = Tally(Out(""), ".wav");
  EXPECT_EQ(wav.count, 21u);
  EXPECT_EQ(wav.bytes, 52873u);
  // Items 0 and 4 take alternate colour 7; item 4 is the 320 x 200 picture.
  EXPECT_EQ(FileSha256(Out("data00000.bmp")), "43387e6cfc04aa9e7cf05f2a3715d59b9438d4ed2867ed7cccdc5f72da8e0a0f");
  EXPECT_EQ(FileSha256(Out("data00004.bmp")), "bfd1b8853fb445c425d72ef4268bb342826b5d4a18ef0df67f122cc5f46768ed");
  EXPECT_EQ(FileSha256(Out("data00533.wav")), "37ee04cb0ac7411b65cb4ec91dbe91e376da655495d6f3c643eb94b01bf193e2");
}

TEST_F(VornakExtractRealData, NoTreeAndOnlyThePackedItemsComplain) {
  VORNAK_REQUIRE_REAL_DATA();
  EXPECT_TRUE(fs::is_directory(Out("PACK")));
  EXPECT_TRUE(fs::is_empty(Out("PACK")));
  size_t packedPictures = 0;
  for (const std::string& line : vtest::SplitLines(vtest::StripAnsi(run_->result.err))) {
    bool picture = line.rfind("ERROR:IMG1: (", 0) == 0;
    packedPictures += picture ? 1 : 0;
    EXPECT_TRUE(picture || line.rfind("ERROR:SND1: ", 0) == 0) << line;
  }
  EXPECT_EQ(packedPictures, 210u);
  EXPECT_EQ(run_->lines.back(), "Goodbye!");
}

}  // namespace
