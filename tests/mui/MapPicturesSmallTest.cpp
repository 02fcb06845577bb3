// An arrow picture smaller than its two squares: the arrows keep 16 x 16
// pixels, black where the file ends.
#include <gtest/gtest.h>

#include "MapViewTestTools.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"

namespace {

vtest::tMarkerFiles Files() {
  vtest::tMarkerFiles files;
  files.arrow = vtest::SolidBmp(10, 10);
  return files;
}

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(Files()));

TEST(SmallArrowPicture, GivesSixteenPixelArrowsCutBlackOutside) {
  auto d = vtest::FloorDungeon();
  d->SetTile(0, 2, 2, DM_TILE_STAIRS << 5 | 0x0C, false);
  GImage target;
  ASSERT_TRUE(target.SetDimensions(512, 512));
  tDispDunParams params;
  GFXAux_InitDispDunParams(&params);
  GraphicsDisplayer::DisplayDungeon(&target, d.get(), params);
  for (GImage* p : {gArrow[0], gArrow[1], gArrowMask[0], gArrowMask[1]}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 16u);
    EXPECT_EQ(p->GetHeight(), 16u);
  }
  EXPECT_EQ(vtest::PixelOf(*gArrow[0], 9, 9), (vtest::Rgb{64, 255, 255}));
  EXPECT_EQ(vtest::PixelOf(*gArrow[0], 10, 9), (vtest::Rgb{0, 0, 0}));
  EXPECT_EQ(vtest::PixelOf(*gArrow[0], 9, 10), (vtest::Rgb{0, 0, 0}));
  // The mask's square lies wholly past the file: black, so the arrow blends
  // in as nothing and the stairs picture shows.
  EXPECT_EQ(vtest::PixelOf(*gArrowMask[0], 0, 0), (vtest::Rgb{0, 0, 0}));
  EXPECT_EQ(vtest::PixelOf(target, 33, 33), (vtest::Rgb{128, 80, 16}));
}

}  // namespace
