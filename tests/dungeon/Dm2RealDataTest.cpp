#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "dungeon/SkullkeepSavegame.h"
#include "dungeon/XAnalyser.h"
#include "dungeon/XSolver.h"
#include "support/RealData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const ZFile& file) {
  if (file.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

TEST(Dm1RealData, MapReportAndSolver) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string path = vtest::RealDataDir() + "/dm_dungeon/dm1_pc_DUNGEON.DAT";
  auto dungeon = std::make_unique<MasterDungeon>();
  ASSERT_TRUE(dungeon->LoadFromFile(path.c_str()));
  ASSERT_EQ(dungeon->GetNumberOfMaps(), 14);

  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  XAnalyser analyser(dungeon.get());
  ASSERT_TRUE(analyser.Analyse());
  ASSERT_TRUE(analyser.Report());
  std::string report = vtest::ReadWholeFile(dir / "output/pcdm_master.rep");
  EXPECT_NE(report.find("MAP 000: TILES = 0342 (033%) RW = 058%  "
                        "199.137.000.001.003.002.000.000\n"),
            std::string::npos);
  const uint32_t expected[16] = {170, 175, 91, 684, 182, 102, 121, 28, 46, 12, 228, 0, 0, 0, 0, 0};
  uint32_t total = 0;
  for (int c = 0; c < 16; ++c) {
    uint32_t sum = 0;
    for (int m = 0; m < 14; ++m) sum += analyser.GetMapStats(m).categories[c];
    EXPECT_EQ(sum, expected[c]) << "category " << c;
    total += sum;
  }
  EXPECT_EQ(total, 1839u);

  XSolver solver(dungeon.get());
  ASSERT_TRUE(solver.Solve());
  EXPECT_EQ(solver.GetStartX(0), 1);
  EXPECT_EQ(solver.GetStartY(0), 3);
  EXPECT_EQ(solver.GetMaxDistance(0), 47);
  int reached = 0;
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) reached += solver.GetDistance(0, x, y) >= 0;
  }
  EXPECT_EQ(reached, 142);
}

// Dungeon Master II files, when some are added to the real-data directory
// (any folder whose name starts with "dm2"; savegames in one whose name
// holds "savegame"): each loads and saves back byte for byte.
TEST(Dm2RealData, FilesLoadAndSaveBackUnchanged) {
  VORNAK_REQUIRE_REAL_DATA();
  int seen = 0;
  std::error_code ec;
  for (const fs::directory_entry& folder : fs::directory_iterator(vtest::RealDataDir(), ec)) {
    const std::string folderName = folder.path().filename().string();
    if (!folder.is_directory() || folderName.rfind("dm2", 0) != 0) continue;
    const bool savegames = folderName.find("savegame") != std::string::npos;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path(), ec)) {
      if (!entry.is_regular_file()) continue;
      ++seen;
      const std::string path = entry.path().string();
      ZFile in;
      ASSERT_TRUE(in.ReadFile(path.c_str(), true)) << path;
      ZFile out;
      if (savegames) {
        SkullkeepSavegame game;
        ASSERT_TRUE(game.Load(&in)) << path;
        ASSERT_TRUE(game.Save(&out)) << path;
      } else {
        auto dungeon = std::make_unique<SkullkeepDungeon>();
        ASSERT_TRUE(dungeon->Load(&in, false)) << path;
        ASSERT_TRUE(dungeon->Save(&out, false)) << path;
      }
      // Our savegames end with a byte sum, which Save always writes: a file
      // without one comes back longer by just that word.
      std::string original = Bytes(in);
      std::string saved = Bytes(out);
      if (savegames && saved.size() == original.size() + 2) saved.resize(original.size());
      EXPECT_TRUE(saved == original) << path;
    }
  }
  if (seen == 0) GTEST_SKIP() << "no Dungeon Master II files in the real-data directory";
}

}  // namespace
