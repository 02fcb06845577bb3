// The marker pictures when the arrow picture is missing and the spot picture
// is cut short: messages once, empty pictures, and renderings that still run.
#include <gtest/gtest.h>

#include <string>

#include "MapViewTestTools.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"
#include "support/TextTools.h"

namespace {

vtest::tMarkerFiles Files() {
  vtest::tMarkerFiles files;
  files.arrow = "";
  files.spot = vtest::SolidBmp(16, 8).substr(0, 60);
  return files;
}

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(Files()));

// One case only: the loaders run once for the whole process.
TEST(MissingMarkerPictures, AreReportedOnceAndLeaveEmptyPictures) {
  auto d = vtest::FloorDungeon();
  d->SetTile(0, 2, 2, DM_TILE_STAIRS << 5 | 0x0C, false);
  vtest::PutObject(*d, 0, 1, 1, 5, 0);
  GImage target;
  ASSERT_TRUE(target.SetDimensions(512, 512));
  tDispDunParams params;
  GFXAux_InitDispDunParams(&params);
  testing::internal::CaptureStderr();
  GraphicsDisplayer::DisplayDungeon(&target, d.get(), params);
  GraphicsDisplayer::DisplayDungeon(&target, d.get(), params);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:Can't open file vrkdata/arrow.bmp\n"), 1) << err;
  // The arrow's message and the spot's, nothing else.
  EXPECT_EQ(vtest::Occurrences(err, "ERROR:"), 2) << err;
  for (GImage* p : {gArrow[0], gArrow[1], gArrowMask[0], gArrowMask[1], gSpotMask, gSpots[5]}) {
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsValid());
  }
  EXPECT_FALSE(GFXAux_LoadStairsArrows());
  EXPECT_FALSE(GFXAux_LoadTinySpots());
  // The stairs and the weapon's cell keep their tile pictures.
  EXPECT_EQ(vtest::PixelOf(target, 40, 40), (vtest::Rgb{128, 80, 16}));
  EXPECT_EQ(vtest::PixelOf(target, 18, 18), (vtest::Rgb{192, 192, 192}));
}

}  // namespace
