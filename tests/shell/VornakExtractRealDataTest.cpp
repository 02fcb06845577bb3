#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/VornakRunner.h"
#include "support/RealData.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

namespace fs = std::filesystem;

std::string Sha256(const std::string& path) {
  vtest::ProgramResult r = vtest::RunProgram("/usr/bin/sha256sum", {path}, "");
  return r.out.substr(0, 64);
}

// The Atari graphics.dat of the first game, extracted whole.
class VornakExtractRealData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (vtest::RealDataDir().empty()) return;
    dir_ = new vtest::TempDir;
    run_ = new vtest::VornakRun(vtest::Vornak(
        {"-m", "dm1x", "-fin", vtest::RealDataDir() + "/dm_graphics/dm1_atari_graphics.dat", "-dout", "out"},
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
  vtest::WriteWholeFile(*dir_ / "joined", joined);
  EXPECT_EQ(Sha256(*dir_ / "joined"), "dad973b1d10bf57924fb500a653851efed4c91fb0b89daa0920aac394c13535b");
}

TEST_F(VornakExtractRealData, NoTreeAndOnlyThePackedItemsComplain) {
  VORNAK_REQUIRE_REAL_DATA();
  EXPECT_TRUE(fs::is_directory(Out("PACK")));
  EXPECT_TRUE(fs::is_empty(Out("PACK")));
  for (const std::string& line : vtest::SplitLines(vtest::StripAnsi(run_->result.err))) {
    bool expected = line.rfind("ERROR:IMG1: (", 0) == 0 || line.rfind("ERROR:SND1: ", 0) == 0;
    EXPECT_TRUE(expected) << line;
  }
  EXPECT_EQ(run_->lines.back(), "Goodbye!");
}

}  // namespace
