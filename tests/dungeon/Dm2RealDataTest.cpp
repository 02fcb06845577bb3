/*
 * Runs the dungeon code on real game files and skips where they are absent. One test loads the
 * first game's dungeon, then checks the analyser's written report, its per-map object counts and
 * the solver's distances against fixed numbers. The other searches the real-data folders for
 * Dungeon Master II files, loads each as a dungeon or a savegame, saves it to a second buffer and
 * compares the bytes.
 */
#include <gtest/gtest.h>

#include <cctype>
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

// Empty when the buffer has no data, since a std::string must not be built from a null pointer.
std::string Bytes(const ZFile& file) {
  if (file.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
}

TEST(Dm1RealData, MapReportAndSolver) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string path = vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT");
  auto dungeon = std::make_unique<MasterDungeon>();
  ASSERT_TRUE(dungeon->LoadFromFile(path.c_str()));
  ASSERT_EQ(dungeon->GetNumberOfMaps(), 14);

  vtest::TempDir dir;
  // The report is written under the working directory, so the change must come before Report; the
  // dungeon has already been loaded by then.
  vtest::ScopedChdir in(dir.path());
  XAnalyser analyser(dungeon.get());
  // Analyse gathers the statistics, so it runs before Report and before GetMapStats is read.
  ASSERT_TRUE(analyser.Analyse());
  ASSERT_TRUE(analyser.Report());
  std::string report = vtest::ReadWholeFile(dir / "output/pcdm_master.rep");
  EXPECT_NE(report.find("MAP 000: TILES = 0342 (033%) RW = 058%  "
                        "199.137.000.001.003.002.000.000\n"),
            std::string::npos);
  // Objects per category, summed over all 14 maps; the sixteen numbers add up to the 1839 checked
  // below.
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
    // A negative distance means the tile was not reached. The comparison adds 1 or 0, so the sum
    // is the number of reached tiles in the 32 by 32 grid.
    for (int y = 0; y < 32; ++y) reached += solver.GetDistance(0, x, y) >= 0;
  }
  EXPECT_EQ(reached, 142);
}

// Dungeon Master II files, when some are added to the real-data directory:
// any file in a folder whose name starts with "dm2", or whose own name does
// (as "dm_dungeon/dm2_pc_DUNGEON.DAT"); savegames are those whose folder or
// name holds "savegame". Each loads and saves back byte for byte.
bool IsDm2Name(const std::string& name) {
  // The length test comes first and guards the three reads. The casts matter because tolower is
  // undefined for negative char values. "DM2_x" passes, "dm1" does not.
  return name.size() >= 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'd' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'm' && name[2] == '2';
}

TEST(Dm2RealData, FilesLoadAndSaveBackUnchanged) {
  VORNAK_REQUIRE_REAL_DATA();
  int seen = 0;
  std::error_code ec;
  // With the error code, a directory that can't be opened gives an empty range instead of an
  // exception. Only files one folder deep are seen; those lying directly in the real-data
  // directory are passed over.
  for (const fs::directory_entry& folder : fs::directory_iterator(vtest::RealDataDir(), ec)) {
    if (!folder.is_directory()) continue;
    const std::string folderName = folder.path().filename().string();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path(), ec)) {
      const std::string fileName = entry.path().filename().string();
      if (!entry.is_regular_file() || !(IsDm2Name(folderName) || IsDm2Name(fileName))) continue;
      const bool savegame = folderName.find("savegame") != std::string::npos ||
                            fileName.find("savegame") != std::string::npos;
      ++seen;
      const std::string path = entry.path().string();
      ZFile in;
      ASSERT_TRUE(in.ReadFile(path.c_str(), true)) << path;
      ZFile out;
      if (savegame) {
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
      // Only a surplus of exactly two bytes is cut off. Any other difference in length stays and
      // fails the comparison.
      if (savegame && saved.size() == original.size() + 2) saved.resize(original.size());
      // Comparing inside EXPECT_TRUE keeps a failure message to the path instead of printing two
      // binary strings.
      EXPECT_TRUE(saved == original) << path;
    }
  }
  // Without this a run that found no files would count as passed.
  if (seen == 0) {
    GTEST_SKIP() << "no real Dungeon Master II dungeon or savegame in " << vtest::RealDataDir()
                 << " (none of its folders or files is named dm2*): nothing to load and save";
  }
}

}  // namespace
