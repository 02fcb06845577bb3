// The map view's pictures and the map renderer, with white marker pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MapViewTestTools.h"
#include "core/GImage.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"

namespace {

using vtest::PixelOf;
using vtest::Rgb;

// Checks the built-in tile pictures, the tinted marker pictures and the dungeon renderer by
// reading single pixels. The pictures live in global tables that are filled once and shared by the
// whole process, so the loader tests first look whether another test has already filled them. The
// renderer tests share a fixture with a 512 by 512 target and default settings; a test changes the
// settings it needs, draws a small dungeon and compares pixels with values worked out from
// 16-pixel cells. Marker files are white, which makes a marker's pixel equal to its tint.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(vtest::tMarkerFiles{}));

// Colours as they look at full brightness. A cell outside the map is darker: 32 there is half of
// the wall's 64.
const Rgb kFloor{192, 192, 192}, kWall{64, 64, 64}, kDoor{128, 128, 128}, kBlack{0, 0, 0},
    kYellow{255, 255, 0}, kCreature{220, 0, 0};

// Every pixel of the picture that the predicate picks has the colour.
template <typename Pick>
void ExpectPixels(const GImage& image, Rgb colour, Pick pick, const char* what) {
  // An ASSERT leaves just this helper, so one wrong pixel ends the scan with a single message and
  // the calling test goes on with its next check.
  for (int y = 0; y < static_cast<int>(image.GetHeight()); y++) {
    for (int x = 0; x < static_cast<int>(image.GetWidth()); x++) {
      if (pick(x, y)) {
        ASSERT_EQ(PixelOf(image, x, y), colour) << what << " at " << x << "," << y;
      }
    }
  }
}

TEST(DefaultTileset, PitPicturesHaveTheirFramesAndSquare) {
  // Has to come before the table is read, as this call is what fills it.
  EXPECT_TRUE(GFXAux_CheckDefaultTileset());
  GImage* pit = gDefaultTileset[2];
  ASSERT_NE(pit, nullptr);
  ASSERT_EQ(pit->GetWidth(), 16u);
  ASSERT_EQ(pit->GetHeight(), 16u);
  // The outermost ring of the 16 by 16 picture, coordinates 0 and 15. Checking this shape and then
  // its negation covers all 256 pixels.
  auto edge = [](int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15; };
  ExpectPixels(*pit, kFloor, edge, "pit edge");
  ExpectPixels(*pit, kBlack, [&](int x, int y) { return !edge(x, y); }, "pit inside");

  // The square runs from 1 to 13, so it is 13 pixels wide and not centred: one column of ground
  // remains on the left and two, 14 and 15, on the right.
  auto square = [](int x, int y) { return x >= 1 && x <= 13 && y >= 1 && y <= 13; };
  ExpectPixels(*gDefaultTileset[12], Rgb{224, 224, 0}, square, "imaginary pit square");
  ExpectPixels(*gDefaultTileset[12], kFloor, [&](int x, int y) { return !square(x, y); },
               "imaginary pit ground");

  // A frame one pixel thick from 1 to 14. The range checks stop its lines at the corners: (0, 1)
  // is on the row of the upper line but outside inX, so it counts as ground.
  auto outline = [](int x, int y) {
    bool inX = x >= 1 && x <= 14, inY = y >= 1 && y <= 14;
    return (inX && (y == 1 || y == 14)) || (inY && (x == 1 || x == 14));
  };
  ExpectPixels(*gDefaultTileset[10], Rgb{224, 224, 0}, outline, "hidden pit outline");
  ExpectPixels(*gDefaultTileset[10], kBlack, [&](int x, int y) { return !outline(x, y); },
               "hidden pit ground");
}

TEST(DefaultTileset, GroundsAndASecondCallThatChangesNothing) {
  GFXAux_CheckDefaultTileset();
  // Leaves out 2, 10 and 12, which the pit test compares pixel by pixel. (7, 7) gives the main
  // colour of the pictures listed.
  const struct {
    int index;
    Rgb ground;
  } kGrounds[] = {{0, kWall},          {1, kFloor},         {3, {128, 80, 16}},
                  {4, kDoor},          {5, {0, 48, 240}},   {6, {224, 224, 0}},
                  {7, {112, 48, 112}}, {8, {144, 144, 32}}, {9, {208, 208, 96}},
                  {11, kFloor},        {13, {96, 96, 96}}};
  for (const auto& g : kGrounds) {
    EXPECT_EQ(PixelOf(*gDefaultTileset[g.index], 7, 7), g.ground) << g.index;
  }
  // These two pictures have a pattern, so a second pixel is needed: in 11 a dark one at (1, 1), in
  // 13 floor colour in the corner.
  EXPECT_EQ(PixelOf(*gDefaultTileset[11], 1, 1), (Rgb{32, 32, 32}));
  EXPECT_EQ(PixelOf(*gDefaultTileset[13], 0, 0), kFloor);
  // Copies the pointers, not the pixels. Equal tables after the second call mean that no picture
  // was created again, which would leave other holders with old pointers.
  GImage* before[16];
  std::memcpy(before, gDefaultTileset, sizeof(before));
  EXPECT_TRUE(GFXAux_CheckDefaultTileset());
  EXPECT_EQ(std::memcmp(before, gDefaultTileset, sizeof(before)), 0);
  // The last two places stay null, so code that indexes the table by picture number must not use
  // 14 or 15 unchecked.
  EXPECT_EQ(gDefaultTileset[14], nullptr);
  EXPECT_EQ(gDefaultTileset[15], nullptr);
}

TEST(MarkerPictures, ArrowsAreTintedAndLoadedOnce) {
  // Another test may have drawn a map first and loaded the arrows on the way. The expected result
  // follows from that, so the test holds in any order or alone.
  bool loaded = gArrow[0] != nullptr;
  EXPECT_EQ(GFXAux_LoadStairsArrows(), !loaded);
  GImage* before[4] = {gArrow[0], gArrow[1], gArrowMask[0], gArrowMask[1]};
  // False here means that there was nothing left to load, not that loading failed. The pointers
  // must also be the same as before.
  EXPECT_FALSE(GFXAux_LoadStairsArrows());
  GImage* after[4] = {gArrow[0], gArrow[1], gArrowMask[0], gArrowMask[1]};
  EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
  for (GImage* p : after) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 16u);
    EXPECT_EQ(p->GetHeight(), 16u);
  }
  // Arrow 0 and arrow 1 come from the same white source and differ in tint. The mask is not tinted
  // and stays white.
  EXPECT_EQ(PixelOf(*gArrow[0], 3, 9), (Rgb{64, 255, 255}));
  EXPECT_EQ(PixelOf(*gArrow[1], 3, 9), (Rgb{255, 32, 96}));
  EXPECT_EQ(PixelOf(*gArrowMask[0], 3, 9), (Rgb{255, 255, 255}));
}

TEST(MarkerPictures, SpotsTakeTheirCategoryColourAndLoadOnce) {
  // As with the arrows: the first load returns true, and this test may not be the one that causes
  // it.
  bool loaded = gSpotMask != nullptr;
  EXPECT_EQ(GFXAux_LoadTinySpots(), !loaded);
  GImage* spot5 = gSpots[5];
  EXPECT_FALSE(GFXAux_LoadTinySpots());
  EXPECT_EQ(gSpots[5], spot5);
  ASSERT_NE(gSpotMask, nullptr);
  // A spot is 8 by 8, half a cell each way, so four of them fit in a cell of 16.
  EXPECT_EQ(gSpotMask->GetWidth(), 8u);
  const struct {
    int category;
    Rgb colour;
  } kSpots[] = {{5, {255, 255, 255}}, {11, {255, 0, 0}}, {3, {128, 128, 128}}, {4, kCreature}};
  for (const auto& s : kSpots) {
    ASSERT_NE(gSpots[s.category], nullptr);
    EXPECT_EQ(gSpots[s.category]->GetWidth(), 8u);
    EXPECT_EQ(gSpots[s.category]->GetHeight(), 8u);
    EXPECT_EQ(PixelOf(*gSpots[s.category], 4, 4), s.colour) << s.category;
  }
}

// --- the renderer ---

class RendererTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so tests can rely on a target of 32
  // cells by 16 pixels.
  void SetUp() override {
    ASSERT_TRUE(target_.SetDimensions(512, 512));
    GFXAux_InitDispDunParams(&params_);
  }
  // Drops the returned flag; the tests that care about it call DisplayDungeon() themselves.
  void Draw(Dungeon* d) { GraphicsDisplayer::DisplayDungeon(&target_, d, params_); }
  Rgb At(int x, int y) const { return PixelOf(target_, x, y); }

  GImage target_;
  tDispDunParams params_;
};

TEST_F(RendererTest, TheDefaultsOfARendering) {
  tDispDunParams p;
  // Filled with a non-zero pattern first, so that a field the function forgets to set would show
  // up instead of passing as zero or false.
  std::memset(&p, 0xAB, sizeof(p));
  EXPECT_TRUE(GFXAux_InitDispDunParams(&p));
  EXPECT_EQ(p.dungeon, nullptr);
  EXPECT_EQ(p.tileset, nullptr);
  EXPECT_FALSE(p.trace);
  EXPECT_EQ(p.map, 0u);
  EXPECT_FALSE(p.allMaps);
  EXPECT_TRUE(p.keepSize);
  EXPECT_EQ(p.scale, 1.0f);
  EXPECT_FALSE(p.mapSizeOnly);
  const bool flags[5] = {true, false, false, false, true};
  for (int i = 0; i < 5; i++) EXPECT_EQ(p.flags[i], flags[i]) << i;
}

TEST_F(RendererTest, AClosedWestEastDoorHasItsBarAndPosts) {
  auto d = vtest::FloorDungeon();
  d->SetTile(0, 1, 1, DM_TILE_DOOR << 5 | 0x04, false);
  Draw(d.get());
  // Cell (1, 1) starts at pixel 16. The bar takes columns 7 and 8, thus x 23 and 24. The posts
  // take columns 6 to 9, x 22 to 25, in the first and last three rows: y 17 is row 1 and y 29 is
  // row 13.
  EXPECT_EQ(At(23, 24), kYellow);
  EXPECT_EQ(At(24, 24), kYellow);
  EXPECT_EQ(At(25, 24), kDoor);
  EXPECT_EQ(At(22, 17), kBlack);
  EXPECT_EQ(At(25, 29), kBlack);
  EXPECT_EQ(At(22, 24), kDoor);
  EXPECT_EQ(At(26, 17), kDoor);
}

TEST_F(RendererTest, DoorsFollowTheScale) {
  auto d = vtest::FloorDungeon();
  d->SetTile(0, 1, 1, DM_TILE_DOOR << 5 | 0x04, false);
  // All measures double: the bar runs from 32 + 14 = 46 to 49, the posts from 32 + 12 = 44 to 51,
  // and each post is 6 pixels deep.
  params_.scale = 2.0f;
  Draw(d.get());
  // The cell is (32, 32) to (63, 63); the door picture keeps 16 pixels, so
  // the cell is black beyond x 47 where nothing else is drawn.
  for (int x = 44; x <= 51; x++) {
    Rgb other = x < 48 ? kDoor : kBlack;
    // Row 40 is below the upper post, which ends at y 37, so the bar shows. Row 62 is in the lower
    // post, which starts at 64 - 6 = 58 and covers the bar.
    EXPECT_EQ(At(x, 40), x >= 46 && x <= 49 ? kYellow : other) << x;
    EXPECT_EQ(At(x, 62), x <= 51 ? kBlack : other) << x;
  }
  EXPECT_EQ(At(49, 63), kBlack);
  // The first row below the upper post, where the bar appears again; (45, 38) is one pixel left of
  // the bar.
  EXPECT_EQ(At(49, 38), kYellow);
  EXPECT_EQ(At(52, 36), kBlack);  // right of the post: the cell beyond the picture
  EXPECT_EQ(At(45, 38), kDoor);

  GImage atZero, atOne;
  for (auto* image : {&atZero, &atOne}) {
    ASSERT_TRUE(image->SetDimensions(512, 512));
    // A scale of 0 stands for the normal size and must give the same picture as 1. The comparison
    // takes in all pixels at three bytes each.
    params_.scale = image == &atZero ? 0.0f : 1.0f;
    GraphicsDisplayer::DisplayDungeon(image, d.get(), params_);
  }
  EXPECT_EQ(std::memcmp(atZero.GetPixels(), atOne.GetPixels(), 512 * 512 * 3), 0);
}

TEST_F(RendererTest, DoorsAtAFractionalScaleTruncateEachMeasure) {
  // A closed door on cell (0, 0): the bar covers 7s to 9s across the cell,
  // the posts 6s to 10s along it and 3s deep from both edges, each measure
  // truncated. At 0.5 the cell is 8 pixels: bar column 3, posts columns 3
  // and 4 in rows 0 and 7. At 1.5 it is 24: bar columns 10 to 12, posts
  // columns 9 to 14 in rows 0 to 3 and 20 to 23 (the door picture keeps its
  // 16 pixels; beyond it the cell is black).
  const struct {
    // The truncation worked out: at 0.5 the bar goes from 3.5 to 4.5, cut to 3 and 4, the end not
    // included, so one column. At 1.5 it goes from 10.5 to 13.5, cut to 10 and 13, giving three
    // columns. The post depth of 4.5 becomes 4.
    float scale;
    int x, y;  // along the bar, across it, for a west-east door
    Rgb colour;
  } kPixels[] = {
      {0.5f, 3, 4, kYellow}, {0.5f, 2, 4, kDoor},   {0.5f, 4, 4, kDoor},   {0.5f, 3, 0, kBlack},
      {0.5f, 4, 0, kBlack},  {0.5f, 5, 0, kDoor},   {0.5f, 2, 0, kDoor},   {0.5f, 4, 7, kBlack},
      {0.5f, 4, 6, kDoor},   {0.5f, 2, 7, kDoor},   {1.5f, 10, 8, kYellow}, {1.5f, 12, 8, kYellow},
      {1.5f, 9, 8, kDoor},   {1.5f, 13, 8, kDoor},  {1.5f, 12, 19, kYellow}, {1.5f, 12, 20, kBlack},
      {1.5f, 9, 0, kBlack},  {1.5f, 14, 3, kBlack}, {1.5f, 15, 3, kDoor},  {1.5f, 14, 4, kDoor},
      {1.5f, 8, 0, kDoor},   {1.5f, 9, 23, kBlack},
  };
  for (bool northSouth : {false, true}) {
    auto d = vtest::FloorDungeon();
    // Flag 0x08 turns the door north-south, and 0x04 keeps it closed in both rounds so that the
    // bar is drawn.
    d->SetTile(0, 0, 0, DM_TILE_DOOR << 5 | 0x04 | (northSouth ? 0x08 : 0), false);
    for (float scale : {0.5f, 1.5f}) {
      GImage picture;
      ASSERT_TRUE(picture.SetDimensions(512, 512));
      params_.scale = scale;
      GraphicsDisplayer::DisplayDungeon(&picture, d.get(), params_);
      for (const auto& p : kPixels) {
        // The table holds both scales; rows for the other one are skipped.
        if (p.scale != scale) continue;
        // A north-south door is the same drawing turned on its diagonal.
        const int x = northSouth ? p.y : p.x, y = northSouth ? p.x : p.y;
        EXPECT_EQ(PixelOf(picture, x, y), p.colour)
            << "scale " << scale << (northSouth ? ", north-south" : ", west-east") << " at " << x
            << "," << y;
      }
    }
  }
}

TEST_F(RendererTest, MarksTintFloorsAndWallsKeepNone) {
  auto d = vtest::FloorDungeon();
  // Five marked cells side by side in row 0. Their test pixels are 16 * cell + 5, from x 5 to x
  // 69. Mark 5 has no colour of its own and darkens evenly, 192 to 144.
  d->SetMarkOnTile(0, 0, 0, 1);
  d->SetMarkOnTile(0, 1, 0, 2);
  d->SetMarkOnTile(0, 2, 0, 5);
  d->SetMarkOnTile(0, 3, 0, 3);
  d->SetMarkOnTile(0, 4, 0, 4);
  d->SetTile(0, 2, 2, DM_TILE_WALL << 5, false);
  // The mark is set on a wall, and the pixel of cell (2, 2) must still be plain wall.
  d->SetMarkOnTile(0, 2, 2, 1);
  Draw(d.get());
  EXPECT_EQ(At(5, 5), (Rgb{225, 225, 112}));
  EXPECT_EQ(At(21, 5), (Rgb{112, 225, 112}));
  EXPECT_EQ(At(37, 5), (Rgb{144, 144, 144}));
  EXPECT_EQ(At(53, 5), (Rgb{225, 112, 112}));
  EXPECT_EQ(At(69, 5), (Rgb{112, 225, 225}));
  EXPECT_EQ(At(37, 37), kWall);
  EXPECT_EQ(At(5, 21), kFloor);
}

TEST_F(RendererTest, CellsOutsideTheMapAreDarkened) {
  auto d = vtest::FloorDungeon();
  Draw(d.get());
  // The map ends with cell 4, whose last pixel is 4 * 16 + 15 = 79. From pixel 80 on the cells are
  // darkened, right up to the last corner of the grid at 511.
  EXPECT_EQ(At(160, 160), (Rgb{32, 32, 32}));
  EXPECT_EQ(At(80 + 8, 8), (Rgb{32, 32, 32}));  // cell (4, 0) is the last of the map
  EXPECT_EQ(At(79, 8), kFloor);
  EXPECT_EQ(At(8, 80 + 8), (Rgb{32, 32, 32}));
  EXPECT_EQ(At(511, 511), (Rgb{32, 32, 32}));
}

TEST_F(RendererTest, ACreatureGroupTakesAQuarterEachInTheFirstGameAndOneCentredSpotInTheSecond) {
  for (bool second : {false, true}) {
    auto d = vtest::FloorDungeon(5, 5, 1, second);
    // The value 2 in the upper bits gives three spots in the first game, so the group's size is
    // that value plus one.
    vtest::PutObject(*d, 0, 3, 3, 4, 0, {{4, 9}, {14, 2 << 5}});
    ASSERT_TRUE(target_.SetDimensions(512, 512));
    Draw(d.get());
    if (!second) {
      // The cell starts at 48 and its quarters split at 56. Three are filled and the fourth,
      // bottom left, stays floor.
      EXPECT_EQ(At(50, 50), kCreature);
      EXPECT_EQ(At(58, 50), kCreature);
      EXPECT_EQ(At(58, 58), kCreature);
      EXPECT_EQ(At(50, 58), kFloor);
    } else {
      // A single 8-pixel spot is centred by leaving 4 pixels on each side: it covers 52 to 59, so
      // 50 and 60 are floor.
      EXPECT_EQ(At(55, 55), kCreature);
      EXPECT_EQ(At(52, 52), kCreature);
      EXPECT_EQ(At(50, 50), kFloor);
      EXPECT_EQ(At(60, 60), kFloor);
    }
  }
}

TEST_F(RendererTest, ObjectsByTileAndCell) {
  auto d = vtest::FloorDungeon();
  // A weapon in cell 2 of a floor: the bottom-right quarter.
  vtest::PutObject(*d, 0, 1, 1, 5, 0, {}, 2);
  // An actuator on a floor is centred; on a wall it sits at the side of its cell.
  vtest::PutObject(*d, 0, 2, 1, 3, 0, {}, 3);
  d->SetTile(0, 3, 1, DM_TILE_WALL << 5 | 0x10, false);
  vtest::PutObject(*d, 0, 3, 1, 3, 1, {}, 1);
  // A weapon on a pit is not drawn; a door object is centred on any tile.
  d->SetTile(0, 4, 1, DM_TILE_PIT << 5 | 0x08, false);
  vtest::PutObject(*d, 0, 4, 1, 5, 1);
  Draw(d.get());
  const Rgb kWhite{255, 255, 255}, kGrey{128, 128, 128};
  // The quarter starts at 16 + 8 = 24 and so contains 26, while 18 lies in the opposite quarter.
  EXPECT_EQ(At(16 + 10, 16 + 10), kWhite);
  EXPECT_EQ(At(16 + 2, 16 + 2), kFloor);
  // A centred spot starts 4 pixels in, at (36, 20). The cell number 3 given to the object has no
  // effect on a floor.
  EXPECT_EQ(At(32 + 6, 16 + 6), kGrey);
  EXPECT_EQ(At(32 + 1, 16 + 1), kFloor);
  // With q a quarter of the cell, 4 pixels, side 1 starts at (56, 20): against the right edge and
  // halfway down.
  EXPECT_EQ(At(48 + 10, 16 + 6), kGrey);  // side 1: (x0 + 2q, y0 + q)
  EXPECT_EQ(At(48 + 2, 16 + 6), kWall);
  EXPECT_EQ(At(64 + 6, 16 + 6), kBlack);  // the open pit's inside
}

TEST_F(RendererTest, StairsShowTheirArrow) {
  // Bit 0x04 chooses the arrow: set, it is the cyan one of stairs leading up; clear, the red one.
  // Pixel 40 is the middle of cell 2, 2 * 16 + 8.
  const struct {
    int flags;
    Rgb arrow;
  } kCases[] = {{0x08 | 0x04, {64, 255, 255}}, {0x08, {255, 32, 96}}};
  for (const auto& c : kCases) {
    auto d = vtest::FloorDungeon();
    d->SetTile(0, 2, 2, static_cast<DM_TILE>(DM_TILE_STAIRS << 5 | c.flags), false);
    d->SetTile(0, 1, 2, DM_TILE_WALL << 5, false);
    d->SetTile(0, 3, 2, DM_TILE_WALL << 5, false);
    Draw(d.get());
    EXPECT_EQ(At(40, 40), c.arrow) << c.flags;
  }
}

TEST_F(RendererTest, MapSizeOnlyLeavesExternCellsAndTheRestOfTheGrid) {
  auto d = vtest::FloorDungeon();
  d->SetTile(0, 1, 1, DM_TILE_EXTERN << 5, false);
  // A background that none of the tiles here has, so a cell that was skipped can be told from one
  // that was painted.
  target_.Fill(MakeColor4(255, 0, 255, 0));
  params_.mapSizeOnly = true;
  Draw(d.get());
  const Rgb kMagenta{255, 0, 255};
  // Cell (1, 1) is inside the map but extern, so it is skipped as well as the cells outside. The
  // last cell of the map, (4, 4), is still drawn.
  EXPECT_EQ(At(24, 24), kMagenta);
  EXPECT_EQ(At(6 * 16 + 8, 6 * 16 + 8), kMagenta);
  EXPECT_EQ(At(5 * 16 + 8, 8), kMagenta);
  EXPECT_EQ(At(8, 8), kFloor);
  EXPECT_EQ(At(4 * 16 + 8, 4 * 16 + 8), kFloor);
}

TEST_F(RendererTest, NothingIsDrawnWithoutSomethingToDrawOrSomewhereToDrawIt) {
  auto d = vtest::FloorDungeon(5, 5, 2);
  // An unusual colour that stands for an untouched target. It stays valid for all the refusals
  // below because none of them may draw.
  target_.Fill(MakeColor4(1, 2, 3, 0));
  const Rgb kUntouched{1, 2, 3};
  Draw(nullptr);
  EXPECT_EQ(At(8, 8), kUntouched);
  params_.scale = -1.0f;
  Draw(d.get());
  EXPECT_EQ(At(8, 8), kUntouched);
  // Put back so that the map number is the one remaining reason to refuse.
  params_.scale = 1.0f;
  params_.map = 2;  // the dungeon has maps 0 and 1
  Draw(d.get());
  EXPECT_EQ(At(8, 8), kUntouched);
  // The largest unsigned number would be -1 if read as signed and could then slip under a check
  // against the number of maps.
  params_.map = 0xFFFFFFFFu;
  Draw(d.get());
  EXPECT_EQ(At(8, 8), kUntouched);
  EXPECT_FALSE(GraphicsDisplayer::DisplayDungeon(nullptr, d.get(), params_));
  params_.map = 1;
  // Returns false although the map was drawn, as the next line shows. The flag is no sign of
  // success, so callers have to look at the picture.
  EXPECT_FALSE(GraphicsDisplayer::DisplayDungeon(&target_, d.get(), params_));
  EXPECT_EQ(At(8, 8), kFloor);
}

TEST_F(RendererTest, AProjectTilesetIsUsedWhenItsFirstPictureIsValid) {
  auto d = vtest::FloorDungeon();
  // The settings hold just the pointers, so the pictures and the array have to live until the last
  // drawing.
  GImage tiles[16];
  GImage* tileset[16];
  for (int i = 0; i < 16; i++) {
    tiles[i].SetDimensions(16, 16);
    tiles[i].Fill(MakeColor4(10 * i, 0, 0, 0));
    tileset[i] = &tiles[i];
  }
  params_.tileset = tileset;
  Draw(d.get());
  // Floor uses picture 1, hence red 10 * 1.
  EXPECT_EQ(At(8, 8), (Rgb{10, 0, 0}));
  // Empties picture 0 alone. Picture 1, which the floor needs, is still good, but the whole set is
  // turned down and the default floor returns.
  tiles[0].Flush();
  Draw(d.get());
  EXPECT_EQ(At(8, 8), kFloor);
}

TEST_F(RendererTest, ResizingAndTracing) {
  auto d = vtest::FloorDungeon();
  d->PrepareMap(1, 3, 3);
  d->descriptors[1].offsetX = 4;
  d->descriptors[1].offsetY = 2;
  // Lets the renderer change the target's size, which the fixture had set to 512 by 512.
  params_.keepSize = false;
  params_.allMaps = true;
  params_.map = 1;
  params_.trace = true;
  testing::internal::CaptureStdout();
  Draw(d.get());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(") MAP(001)...\n"), std::string::npos) << out;
  // Searching backwards from position 0 can match at the very start alone, so this tests that the
  // output begins with these words.
  EXPECT_EQ(out.rfind("Displaying D(", 0), 0u) << out;
  // The offset plus the full grid of 32 cells: 4 + 32 = 36 across and 2 + 32 = 34 down, although
  // map 1 itself is just 3 by 3.
  EXPECT_EQ(target_.GetWidth(), 36u * 16);
  EXPECT_EQ(target_.GetHeight(), 34u * 16);
  // Map 1 sits at its offsets: its cell (0, 0) is at (64, 32).
  EXPECT_EQ(At(64 + 8, 32 + 8), kWall);
  // Pixel (8, 8) lies before the offsets of map 1, where the resized picture stays black.
  EXPECT_EQ(At(8, 8), kBlack);
}

TEST_F(RendererTest, AnObjectThatLinksToItselfIsDrawnOnce) {
  auto d = vtest::FloorDungeon();
  dm_Reference ref = vtest::PutObject(*d, 0, 1, 1, 5, 0);
  uint8_t* record = d->GetItemPointer(5, 0);
  // The first two bytes of the record are its link, low byte first; pointing it at itself makes an
  // endless chain, so the test reaches its last check just when the renderer stops following it.
  record[0] = static_cast<uint8_t>(ref & 0xFF);
  record[1] = static_cast<uint8_t>(ref >> 8);
  Draw(d.get());
  EXPECT_EQ(At(16 + 2, 16 + 2), (Rgb{255, 255, 255}));
}

}  // namespace
