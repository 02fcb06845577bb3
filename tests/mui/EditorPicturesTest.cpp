// The help view and the full picture loader from the repository root, with
// the pictures the repository carries.

#include <gtest/gtest.h>

#include <string>

#include "core/GImage.h"
#include "mui/GDDoorPictures.h"
#include "mui/GFXAux.h"
#include "mui/GFXFullLoader.h"
#include "mui/GraphicsDisplayer.h"
#include "support/Capture.h"
#include "support/TempDir.h"

namespace {

// Runs the help view and the full picture loader from the source directory and checks that the
// slots listed here hold valid pictures. Both calls must finish before the tables are read,
// because between them they fill the tables listed below. Both must also leave the error output
// empty, so one missing or unreadable picture is enough to fail the test.
bool Valid(const GImage* picture) { return picture != nullptr && picture->IsValid(); }

TEST(EditorPictures, EverySlotTheLoadersFillFindsItsPictureInTheRepository) {
  // The loaders use relative paths, so the working directory must be the source root before either
  // is called.
  vtest::ScopedChdir root(VORNAK_SOURCE_DIR);
  vtest::Outcome tester = vtest::Capture([] { return GraphicsDisplayer::DisplayTester(nullptr); });
  EXPECT_TRUE(tester.result);
  tDispDunParams params{};
  GFXAux_InitDispDunParams(&params);
  vtest::Outcome full = vtest::Capture([&] { return _____LoadGFXOnce(params); });
  EXPECT_TRUE(full.result);
  for (const vtest::Outcome* o : {&tester, &full}) {
    EXPECT_EQ(o->err.find("Can't open file"), std::string::npos) << o->err;
    EXPECT_EQ(o->err, "");
  }

  struct tRange {
    GImage** table;
    // Both ends are inclusive. A table may appear more than once when its filled slots are not in
    // one run, as with floor ornaments 0 to 69 and 80.
    int first, last;
    const char* name;
  };
  const tRange filled[] = {
      {gDoors, 0, 3, "gDoors"},
      {gDM2Doors, 0, 11, "gDM2Doors"},
      {gCreatures, 0, 26, "gCreatures"},
      {gDM2Creatures, 0, 87, "gDM2Creatures"},
      {gDM2DoorsOrnates, 0, 15, "gDM2DoorsOrnates"},
      {gDM2FloorOrnates, 0, 69, "gDM2FloorOrnates"},
      {gDM2FloorOrnates, 80, 80, "gDM2FloorOrnates"},
      {gDefaultTileset, 0, 15, "gDefaultTileset"},
      {gStairsset, 0, 3, "gStairsset"},
      {gSpots, 0, 15, "gSpots"},
      {gFloorDecorations, 0, 8, "gFloorDecorations"},
      {gDM2SpecialArtifacts, 0, 255, "gDM2SpecialArtifacts"},
      {gDM2SpecialArtifactsMask, 0, 255, "gDM2SpecialArtifactsMask"},
      {gDMCreatureChips, 0, 26, "gDMCreatureChips"},
      {gDMCreatureChips, 32, 255, "gDMCreatureChips"},
      {gDMCreatureChipsMask, 0, 26, "gDMCreatureChipsMask"},
      {gItemsIcons, 0, 223, "gItemsIcons"},
  };
  for (const tRange& range : filled) {
    for (int i = range.first; i <= range.last; i++) {
      EXPECT_TRUE(Valid(range.table[i])) << range.name << " " << i;
    }
  }
  // The creature chips have a gap: 27 to 31 stay null between the two filled runs, so code that
  // uses this table must allow for it.
  for (int i = 27; i < 32; i++) EXPECT_EQ(gDMCreatureChips[i], nullptr) << i;
  for (const GImage* picture : {gFullTileset, gPitMarker, gPitMarkerMask, gSpotMask}) {
    EXPECT_TRUE(Valid(picture));
  }
  // The repository's chips are 16 x 16; its door pictures are halved to 8 x 8.
  EXPECT_EQ(gDM2SpecialArtifacts[82]->GetWidth(), 16u);
  EXPECT_EQ(gDMCreatureChips[100]->GetWidth(), 16u);
  EXPECT_EQ(gDoors[0]->GetWidth(), 8u);
  // Different files give different pictures.
  EXPECT_NE(gDM2Creatures[0]->GetRed(4, 4), gDM2Creatures[1]->GetRed(4, 4));
  EXPECT_NE(gItemsIcons[0]->GetRed(4, 4), gItemsIcons[223]->GetRed(4, 4));
}

}  // namespace
