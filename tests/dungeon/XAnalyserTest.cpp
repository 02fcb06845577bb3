/*
 * Builds small dungeons, runs XAnalyser over them and checks the counts it keeps and the text
 * report it writes. Analyse fills statistics per map from the tiles and the object chains on them,
 * and Report then turns these into output/pcdm_master.rep. That path is relative, so the tests
 * that expect a report or a refusal to write first move into a temporary directory. The remaining
 * tests cover chains that loop, destinations that can't be written and an analyser without a
 * dungeon.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullkeepDungeon.h"
#include "core/ZJob.h"
#include "dungeon/XAnalyser.h"
#include "support/TempDir.h"

using namespace dm2test;

namespace {

dm_Reference PlaceWeapon(Dungeon& d, int map, int x, int y, int type) {
  dm_Reference ref = d.AddWeaponAt(x, y, map, type, false, false, false, false, 0);
  uint8_t* record = d.GetItemPointer(Dungeon::ReferenceCategory(ref), Dungeon::ReferenceIndex(ref));
  // Byte 2 is set to the plain type number, which the tests expect back as the index into
  // subtypes[5]. Bytes 0 and 1 hold the link to the next object and must stay as AddWeaponAt left
  // them.
  if (record != nullptr) record[2] = static_cast<uint8_t>(type);
  return ref;
}

// Map 0: 2 x 2, one wall and three floors, weapons of types 8, 8 and 10
// chained on (1, 1). Map 1: a 32 x 32 floor.
std::unique_ptr<SkullkeepDungeon> MakeReportFixture() {
  auto d = std::make_unique<SkullkeepDungeon>();
  d->PrepareMap(0, 2, 2);
  d->PrepareMap(1, 32, 32);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) {
      d->SetTileType(1, x, y, DM_TILE_FLOOR);
      // The last condition skips (0, 0), which keeps the tile type PrepareMap gave it and is
      // counted as map 0's single wall.
      if (x < 2 && y < 2 && (x || y)) d->SetTileType(0, x, y, DM_TILE_FLOOR);
    }
  }
  // All three share one tile, so the counts come out right only if the analyser follows the links
  // past the first object.
  PlaceWeapon(*d, 0, 1, 1, 8);
  PlaceWeapon(*d, 0, 1, 1, 8);
  PlaceWeapon(*d, 0, 1, 1, 10);
  return d;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(XAnalyser, CountsTilesObjectsAndWeapons) {
  auto d = MakeReportFixture();
  XAnalyser analyser(d.get());
  ASSERT_TRUE(analyser.Analyse());
  const XAnalyser::tMapStats& s = analyser.GetMapStats(0);
  EXPECT_EQ(s.tileCount, 4u);
  EXPECT_EQ(s.tileTypes[0], 1u);
  EXPECT_EQ(s.tileTypes[1], 3u);
  // One wall in four tiles: 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(s.wallRatio, 0.25f);
  EXPECT_EQ(s.categories[5], 3u);
  EXPECT_EQ(s.subtypes[5][8], 2u);
  EXPECT_EQ(s.subtypes[5][10], 1u);
  EXPECT_EQ(analyser.GetMapStats(1).tileCount, 1024u);

  // A second run adds to the object counts only.
  ASSERT_TRUE(analyser.Analyse());
  // The two type 8 weapons are added again, 2 + 2 = 4, and the category total goes from 3 to 6,
  // while tile figures are set afresh. Use a new analyser where single-run counts are wanted.
  EXPECT_EQ(analyser.GetMapStats(0).subtypes[5][8], 4u);
  EXPECT_EQ(analyser.GetMapStats(0).categories[5], 6u);
  EXPECT_EQ(analyser.GetMapStats(0).tileCount, 4u);
  EXPECT_EQ(analyser.GetMapStats(0).tileTypes[1], 3u);
}

TEST(XAnalyser, WritesTheReport) {
  auto d = MakeReportFixture();
  vtest::TempDir dir;
  // Declared after the temporary directory so that it is destroyed first, before the directory it
  // entered. No output directory is made here, so Report has to create it.
  vtest::ScopedChdir in(dir.path());
  XAnalyser analyser(d.get());
  ASSERT_TRUE(analyser.Analyse());
  Outcome o = Capture([&] { return analyser.Report(); });
  ASSERT_TRUE(o.result) << o.err;
  EXPECT_TRUE(Contains(o.out, "XAN>Report done.\n"));
  std::string report = vtest::ReadWholeFile(dir / "output/pcdm_master.rep");
  EXPECT_EQ(report.rfind("MAP REPORT\n", 0), 0u);
  // Four tiles against map 1's 1024 are less than half a percent, which prints as 000%. The last
  // columns are tile types: one of type 0, three of type 1.
  EXPECT_TRUE(Contains(
      report, "MAP 000: TILES = 0004 (000%) RW = 025%  001.003.000.000.000.000.000.000\n"));
  // Three digits are a minimum width, so 1024 is printed in full.
  EXPECT_TRUE(Contains(
      report, "MAP 001: TILES = 1024 (100%) RW = 000%  000.1024.000.000.000.000.000.000\n"));
  // The sixth column is category 5, the weapons.
  EXPECT_TRUE(Contains(report, "MAP 000: |0000||0000||0000||0000||0000||0003||0000|"));
  EXPECT_TRUE(Contains(report, "MAP 000 : WEAPONS:\n000(00): 0000 Eye of Time\n"));
  EXPECT_TRUE(Contains(report, "008(08): 0002 Dagger\n"));
  EXPECT_TRUE(Contains(report, "010(0A): 0001 Sword\n"));
  // Types run from 0 to 45, shown in decimal and then hex, which gives the 46 weapon lines per map
  // counted below.
  EXPECT_TRUE(Contains(report, "045(2D): 0000 The FirestaffB\n"));
  // 1 title, 2 tile lines, 2 category lines, 2 x (1 + 46) weapon lines.
  EXPECT_EQ(vtest::SplitLines(report).size(), 1u + 2 + 2 + 94);
}

TEST(XAnalyser, ObjectLinkedToItselfCountsOnce) {
  auto d = std::make_unique<SkullkeepDungeon>();
  d->PrepareMap(0, 2, 2);
  d->SetTileType(0, 0, 0, DM_TILE_FLOOR);
  dm_Reference ref = PlaceWeapon(*d, 0, 0, 0, 8);
  uint8_t* record = d->GetItemPointer(5, Dungeon::ReferenceIndex(ref));
  ASSERT_NE(record, nullptr);
  // Stores the weapon's own reference as its next link, low byte first. A walk that only looked
  // for the end marker would never finish.
  record[0] = static_cast<uint8_t>(ref & 0xFF);
  record[1] = static_cast<uint8_t>(ref >> 8);
  XAnalyser analyser(d.get());
  ASSERT_TRUE(analyser.Analyse());
  EXPECT_EQ(analyser.GetMapStats(0).categories[5], 1u);
  EXPECT_EQ(analyser.GetMapStats(0).subtypes[5][8], 1u);
}

// The report is written whole or not at all: a place that can't take it gives
// one line naming the report and the reason, and is left as it was.
TEST(XAnalyser, ReportThatCannotBeWritten) {
  auto d = MakeReportFixture();
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so each case gets its
    // directory as an argument.
    void (*prepare)(const vtest::TempDir& dir);
    const char* reason;
  };
  const Case cases[] = {
      {"a file where the directory goes",
       [](const vtest::TempDir& dir) { vtest::WriteWholeFile(dir / "output", "not a directory"); }, "Not a directory"},
      {"a pipe where the report goes",
       [](const vtest::TempDir& dir) {
         std::filesystem::create_directory(dir / "output");
         // Opening a pipe for writing normally waits for a reader, and there is none here, so
         // Report has to look at the kind of file first or the test would hang. A failed ASSERT
         // leaves only this lambda, not the whole test.
         ASSERT_EQ(mkfifo((dir / "output/pcdm_master.rep").c_str(), 0600), 0);
       },
       "it is a pipe, not a file"},
      {"a directory where the report goes",
       [](const vtest::TempDir& dir) { std::filesystem::create_directories(dir / "output/pcdm_master.rep"); },
       "it is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps one obstacle from affecting the next.
    vtest::TempDir dir;
    vtest::ScopedChdir in(dir.path());
    c.prepare(dir);
    XAnalyser analyser(d.get());
    ASSERT_TRUE(analyser.Analyse());
    Outcome o = Capture([&] { return analyser.Report(); });
    EXPECT_FALSE(o.result);
    // Compared for equality, not searched for, so a second error line would fail the test too.
    EXPECT_EQ(o.err, std::string("ERROR:Can't write file output/pcdm_master.rep: ") + c.reason + "\n");
    EXPECT_FALSE(Contains(o.out, "XAN>Report done."));
  }
}

// A report that is an input of the job (here the dungeon's own file) is
// refused with one line, and the file keeps its bytes.
TEST(XAnalyser, AReportThatIsAnInputOfTheJobIsNotWritten) {
  auto d = MakeReportFixture();
  vtest::TempDir dir;
  vtest::ScopedChdir in(dir.path());
  std::filesystem::create_directory("output");
  vtest::WriteWholeFile("output/pcdm_master.rep", "the dungeon");
  // Declared outside the block so that the result outlives the job, which ends before the checks.
  Outcome o;
  {
    ZJob job;
    // Registered under the same relative path that Report writes to, while the job is alive. The
    // description given here is quoted in the refusal.
    ZJob::AddInput("output/pcdm_master.rep", "the dungeon of quickload dungeon");
    XAnalyser analyser(d.get());
    ASSERT_TRUE(analyser.Analyse());
    o = Capture([&] { return analyser.Report(); });
  }
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.err,
            "ERROR:output/pcdm_master.rep is an input of this job (the dungeon of quickload dungeon): not written\n");
  EXPECT_EQ(vtest::ReadWholeFile("output/pcdm_master.rep"), "the dungeon");
}

TEST(XAnalyser, NoDungeon) {
  XAnalyser analyser;
  // Without a dungeon both calls return false, and Report does so even though no analysis has
  // succeeded before it.
  EXPECT_FALSE(analyser.Analyse());
  EXPECT_FALSE(analyser.Report());
}

}  // namespace
