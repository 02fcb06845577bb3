// The help view of a map of the first game's real PC dungeon.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MapViewTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "mui/GDDoorPictures.h"
#include "mui/GDInfoPanels.h"
#include "support/Capture.h"
#include "support/RealData.h"
#include "support/TempDir.h"

namespace {

using vtest::Rgb;
using vtest::tRecordedCall;

// Fills the picture slots from an empty directory, draws the help view of map index 1 of a real
// dungeon file under a recorder, and compares the title and the drawn pictures, in order, with a
// fixed list. Loading has to come before drawing, because the pictures are told apart by address
// alone.
TEST(HelpViewRealData, TheSecondMapOfThePcDungeonShowsItsDoorsCreaturesAndOrnaments) {
  VORNAK_REQUIRE_REAL_DATA();
  auto d = std::make_unique<MasterDungeon>();
  ASSERT_TRUE(d->LoadFromFile(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT").c_str()));
  {
    // Pictures of missing files: empty, each slot its own.
    vtest::TempDir empty;
    vtest::ScopedChdir here(empty.path());
    vtest::Capture([] { return GD_LoadDoors(); });
  }
  vtest::DrawRecorder recorder;
  // Titles count maps from 1, so index 1 reads 002. The last argument is the y of the first
  // picture row; the next rows follow 50 lower, at 562 and 612.
  EXPECT_TRUE(GD_DisplayHelpText(d.get(), 1, 512));
  std::vector<tRecordedCall> calls = recorder.Take();
  const tRecordedCall* title = vtest::FindText(calls, "MAP 002 / 014");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->colour, (Rgb{255, 128, 192}));

  struct tPut {
    GImage* image;
    int x, y;
  };
  const std::vector<tPut> expected = {
      {gDoors[0], 0, 512},           {gDoors[1], 50, 512},
      {gCreatures[6], 0, 562},       {gCreatures[10], 50, 562},
      {gDM2DoorsOrnates[6], 0, 612}, {gDM2DoorsOrnates[10], 50, 612},
      {gDM2DoorsOrnates[5], 100, 612}};
  std::vector<tPut> drawn;
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kImage) drawn.push_back({c.image, c.x1, c.y1});
  }
  // Ends the test when the counts differ, as the loop below would otherwise index past the end of
  // drawn.
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(drawn[i].image, expected[i].image) << i;
    EXPECT_EQ(drawn[i].x, expected[i].x) << i;
    EXPECT_EQ(drawn[i].y, expected[i].y) << i;
  }
}

}  // namespace
