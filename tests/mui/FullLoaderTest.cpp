// The full picture loader at scale 1.0 (asked for with 0), reading a second-game tileset and
// pictures written by the test. It loads once a process: every test of this
// binary sees the one load made before the first test.

#include "mui/GFXFullLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GImage.h"
#include "mui/GFXAux.h"
#include "support/Capture.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "PictureFileTools.h"

namespace {

using vtest::PutFile;

const uint32_t kThicket = 0x30A050;

// Sheet k, row r, column j of an item sheet: a colour of its own.
uint32_t IconColour(int sheet, int row, int column) {
  return (static_cast<uint32_t>(sheet) << 16) | (static_cast<uint32_t>(row) << 8) |
         static_cast<uint32_t>(column * 8);
}

struct tLoad {
  vtest::Outcome first;
  vtest::Outcome second;
};

tLoad& Load() {
  static tLoad load;
  return load;
}

class LoadOnce : public ::testing::Environment {
 public:
  void SetUp() override {
    vtest::ScopedChdir here(dir_.path());
    // The thicket strip: tile t is (t, t, t), but the stairs tile has one
    // white pixel at (1, 0) on a black ground.
    PutFile("packages\\skullkeep\\thicket.tileset.bmp",
            vtest::PatternBmp(256, 16, [](int x, int y) -> uint32_t {
              int t = x / 16;
              if (t == 3) return x % 16 == 1 && y == 0 ? 0xFFFFFFu : 0u;
              return t == 0 ? kThicket : static_cast<uint32_t>(t * 0x010101);
            }));
    PutFile("vrk\\tiles\\chip_unknown.bmp", vtest::ChipBmp(32, 16, 0x808080));
    PutFile("vrk\\tiles\\chip_pit_marker.bmp", vtest::ChipBmp(32, 16, 0x000080));
    PutFile("vrk\\tiles\\sk\\v2\\chip_thorn_demon.bmp", vtest::ChipBmp(128, 64, 0xFF0000));
    PutFile("vrk\\tiles\\chip_bush.bmp", vtest::ChipBmp(2, 1, 0x00FF00));
    PutFile("vrk\\tiles\\sk\\v2\\chip_drutan.bmp", vtest::ChipBmp(48, 24, 0x0000FF));
    PutFile("vrk\\tiles\\chip_ghost.bmp", vtest::ChipBmp(40, 20, 0x404040));
    PutFile("vrk\\tiles\\of_fire_pot.bmp", vtest::PatternBmp(7, 5, [](int, int) { return 0x112233u; }));
    PutFile("data\\spot.bmp", vtest::ChipBmp(16, 8, 0xFFFFFF));
    PutFile("vrk\\items\\data00043.bmp", vtest::PatternBmp(256, 32, [](int x, int y) {
              return IconColour(43, y / 16, x / 16);
            }));
    tDispDunParams params{};
    GFXAux_InitDispDunParams(&params);
    params.packageName = "skullkeep";
    params.tilesetName = "thicket";
    // A scale of 0 or below loads as 1.0: nothing is rescaled.
    params.scale = 0.0f;
    Load().first = vtest::Capture([&] { return _____LoadGFXOnce(params); });
    Load().second = vtest::Capture([&] { return _____LoadGFXOnce(params); });
  }

 private:
  vtest::TempDir dir_;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new LoadOnce);

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : vtest::SplitLines(text)) {
    if (l == line) return true;
  }
  return false;
}

void ExpectPicture(const GImage* picture, unsigned width, unsigned height, int red, int green,
                   int blue) {
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->IsValid());
  EXPECT_EQ(picture->GetWidth(), width);
  EXPECT_EQ(picture->GetHeight(), height);
  EXPECT_EQ(picture->GetRed(0, 0), red);
  EXPECT_EQ(picture->GetGreen(0, 0), green);
  EXPECT_EQ(picture->GetBlue(0, 0), blue);
}

TEST(FullLoader, LoadsOnceFromTheNamedTilesetStrip) {
  EXPECT_TRUE(Load().first.result);
  EXPECT_FALSE(Load().second.result);
  EXPECT_EQ(Load().second.err, "");
  EXPECT_FALSE(HasLine(Load().first.err, "ERROR:Can't open file packages/master/stone.tileset.bmp"));
  ExpectPicture(gFullTileset, 256, 16, 0x30, 0xA0, 0x50);
  ExpectPicture(gDefaultTileset[0], 16, 16, 0x30, 0xA0, 0x50);
  for (int i = 1; i < 16; i++) {
    if (i != 3) ExpectPicture(gDefaultTileset[i], 16, 16, i, i, i);
  }
  ExpectPicture(gPitMarker, 16, 16, 0, 0, 0x80);
  ExpectPicture(gPitMarkerMask, 16, 16, 255, 255, 255);
  ExpectPicture(gFloorDecorations[5], 7, 5, 0x11, 0x22, 0x33);
  // Missing pictures leave empty ones and are each reported.
  ASSERT_NE(gFloorDecorations[0], nullptr);
  EXPECT_FALSE(gFloorDecorations[0]->IsValid());
  EXPECT_EQ(gFloorDecorations[9], nullptr);
  EXPECT_TRUE(HasLine(Load().first.err, "ERROR:Can't open file vrk/tiles/of_square_grid.bmp"));
  EXPECT_TRUE(HasLine(Load().first.err, "ERROR:Can't open file vrk/items/data00042.bmp"));
}

TEST(FullLoader, LargeSpecialChipsAreHalvedToThirtyTwoAndSetTheChipSize) {
  // 128 x 64 is rescaled to 64 x 32: a 32 x 32 chip and mask.
  ExpectPicture(gDM2SpecialArtifacts[0], 32, 32, 255, 0, 0);
  ExpectPicture(gDM2SpecialArtifactsMask[0], 32, 32, 255, 255, 255);
  // 2 x 1 gives 1 x 1.
  ExpectPicture(gDM2SpecialArtifacts[4], 1, 1, 0, 255, 0);
  ExpectPicture(gDM2SpecialArtifactsMask[4], 1, 1, 255, 255, 255);
  // The last row, type 82: 48 x 24 gives 24 x 24.
  ExpectPicture(gDM2SpecialArtifacts[82], 24, 24, 0, 0, 255);
  // A type without a picture of its own, or whose picture is missing, keeps
  // the default chip.
  ExpectPicture(gDM2SpecialArtifacts[1], 16, 16, 0x80, 0x80, 0x80);
  ExpectPicture(gDM2SpecialArtifacts[5], 16, 16, 0x80, 0x80, 0x80);
  ExpectPicture(gDM2SpecialArtifactsMask[255], 16, 16, 255, 255, 255);
  EXPECT_NE(gDM2SpecialArtifacts[1], gDM2SpecialArtifacts[2]);
}

TEST(FullLoader, FirstGameChipsTakeTheChipSizeTheSecondGameLeft) {
  // The default chip cut at the chip size 24 that chip_drutan.bmp left: the
  // 32 x 16 picture gives 24 x 24, black where it ends.
  for (int type : {32, 100, 255}) {
    ExpectPicture(gDMCreatureChips[type], 24, 24, 0x80, 0x80, 0x80);
    ExpectPicture(gDMCreatureChipsMask[type], 24, 24, 255, 255, 255);
    EXPECT_EQ(gDMCreatureChips[type]->GetRed(0, 20), 0);
  }
  // A type with its picture: half its width, no limit.
  ExpectPicture(gDMCreatureChips[8], 20, 20, 0x40, 0x40, 0x40);
  // Missing pictures and types 27 to 31 are null.
  for (int type : {0, 7, 9, 26, 27, 31}) {
    EXPECT_EQ(gDMCreatureChips[type], nullptr) << type;
    EXPECT_EQ(gDMCreatureChipsMask[type], nullptr) << type;
  }
}

TEST(FullLoader, SpotsStairsAndItemIcons) {
  ASSERT_NE(gSpotMask, nullptr);
  ExpectPicture(gSpotMask, 8, 8, 255, 255, 255);
  ExpectPicture(gSpots[11], 8, 8, 255, 0, 0);
  ExpectPicture(gSpots[3], 8, 8, 128, 128, 128);

  // Entry 1 is entry 0 turned clockwise: the pixel at (1, 0) goes to (15, 1).
  ASSERT_NE(gStairsset[0], nullptr);
  EXPECT_EQ(gStairsset[0]->GetRed(1, 0), 255);
  for (int i = 1; i < 4; i++) {
    ASSERT_NE(gStairsset[i], nullptr);
    EXPECT_NE(gStairsset[i], gStairsset[i - 1]);
  }
  EXPECT_EQ(gStairsset[1]->GetRed(15, 1), 255);
  EXPECT_EQ(gStairsset[1]->GetRed(1, 0), 0);
  EXPECT_EQ(gStairsset[2]->GetRed(14, 15), 255);
  EXPECT_EQ(gStairsset[3]->GetRed(0, 14), 255);

  // Icon 37 is column 5 of row 0 of sheet 43.
  uint32_t c = IconColour(43, 0, 5);
  ExpectPicture(gItemsIcons[37], 16, 16, static_cast<int>(c >> 16),
                static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
  c = IconColour(43, 1, 15);
  EXPECT_EQ(gItemsIcons[63]->GetBlue(15, 15), static_cast<int>(c & 0xFF));
  EXPECT_EQ(gItemsIcons[63]->GetGreen(0, 0), 1);
  for (int n = 0; n < 224; n++) EXPECT_NE(gItemsIcons[n], nullptr) << n;
  for (int n = 224; n < 256; n++) EXPECT_EQ(gItemsIcons[n], nullptr) << n;
  EXPECT_FALSE(gItemsIcons[0]->IsValid());
}

}  // namespace
