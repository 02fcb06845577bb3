// The full picture loader at scale 2.0 with the default tileset strip and no
// chip of type 82. It loads once a process.

#include "mui/GFXFullLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/GImage.h"
#include "mui/GFXAux.h"
#include "support/Capture.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "PictureFileTools.h"

namespace {

using vtest::PutFile;

vtest::Outcome& Load() {
  static vtest::Outcome load;
  return load;
}

class LoadOnce : public ::testing::Environment {
 public:
  void SetUp() override {
    vtest::ScopedChdir here(dir_.path());
    PutFile("packages\\master\\stone.tileset.bmp",
            vtest::PatternBmp(256, 16, [](int x, int) { return x < 16 ? 0x102030u : 0u; }));
    PutFile("vrk\\tiles\\chip_unknown.bmp", vtest::ChipBmp(32, 16, 0x808080));
    PutFile("vrk\\tiles\\chip_scorpion.bmp", vtest::ChipBmp(20, 10, 0x00FFFF));
    PutFile("data\\spot.bmp", vtest::ChipBmp(16, 8, 0xFFFFFF));
    // A truncated special chip: reported, and the type keeps its default.
    std::string bush = vtest::ChipBmp(32, 16, 0x00FF00);
    PutFile("vrk\\tiles\\chip_bush.bmp", bush.substr(0, 40));
    tDispDunParams params{};
    GFXAux_InitDispDunParams(&params);
    params.packageName = "master";
    params.tilesetName = nullptr;
    params.scale = 2.0f;
    Load() = vtest::Capture([&] { return _____LoadGFXOnce(params); });
  }

 private:
  vtest::TempDir dir_;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new LoadOnce);

TEST(FullLoaderScaled, ANullTilesetNameReadsTheDefaultStripAndTilesAreDoubled) {
  EXPECT_TRUE(Load().result);
  ASSERT_NE(gFullTileset, nullptr);
  EXPECT_EQ(gFullTileset->GetWidth(), 256u);
  EXPECT_EQ(gFullTileset->GetRed(0, 0), 0x10);
  ASSERT_NE(gDefaultTileset[0], nullptr);
  EXPECT_EQ(gDefaultTileset[0]->GetWidth(), 32u);
  EXPECT_EQ(gDefaultTileset[0]->GetHeight(), 32u);
  EXPECT_EQ(gDefaultTileset[0]->GetBlue(31, 31), 0x30);
  EXPECT_EQ(gStairsset[3]->GetWidth(), 32u);
}

TEST(FullLoaderScaled, SpotsAreCutSixteenSquareFromTheDoubledSpotPicture) {
  for (GImage* spot : gSpots) {
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetWidth(), 16u);
    EXPECT_EQ(spot->GetHeight(), 16u);
  }
  EXPECT_EQ(gSpots[8]->GetBlue(15, 15), 255);
  EXPECT_EQ(gSpots[8]->GetRed(15, 15), 0);
  ASSERT_NE(gSpotMask, nullptr);
  EXPECT_EQ(gSpotMask->GetWidth(), 16u);
}

TEST(FullLoaderScaled, WithoutItsPictureType82KeepsTheDefaultChipAndTheChipSizeStays16) {
  std::string err = Load().err;
  EXPECT_NE(err.find("ERROR:Can't open file vrk/tiles/sk/v2/chip_drutan.bmp"), std::string::npos);
  // The second game's chips are all doubled, the default ones too.
  for (int type : {4, 82, 200}) {
    ASSERT_NE(gDM2SpecialArtifacts[type], nullptr);
    EXPECT_EQ(gDM2SpecialArtifacts[type]->GetWidth(), 32u) << type;
    EXPECT_EQ(gDM2SpecialArtifacts[type]->GetRed(0, 0), 0x80) << type;
  }
  // The first game's default chips are cut at 16 and not rescaled.
  ASSERT_NE(gDMCreatureChips[100], nullptr);
  EXPECT_EQ(gDMCreatureChips[100]->GetWidth(), 16u);
  EXPECT_EQ(gDMCreatureChips[100]->GetHeight(), 16u);
  // Types 0 to 31 with a picture are doubled: 10 x 10 becomes 20 x 20.
  ASSERT_NE(gDMCreatureChips[0], nullptr);
  EXPECT_EQ(gDMCreatureChips[0]->GetWidth(), 20u);
  EXPECT_EQ(gDMCreatureChips[0]->GetGreen(19, 19), 255);
  EXPECT_EQ(gDMCreatureChipsMask[0]->GetRed(0, 0), 255);
}

}  // namespace
