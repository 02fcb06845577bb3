/*
 * Checks a project object that holds numbered tileset slots and a pointer to a dungeon.
 * PrepareTilesets has to create the slots before LoadTileset can fill one, and calling it again
 * empties them. A load cuts a strip picture into sixteen tiles of 16 x 16 pixels; the helpers
 * build such strips as BMP files in memory and compare the resulting tiles pixel by pixel.
 */
#include "shell/VRKProject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "dungeon/MasterDungeon.h"
#include "support/Capture.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"

namespace {

// A 24-bit BMP strip whose column x has the colour colourAt(x) (0xRRGGBB).
std::string Strip(int width, int height, const std::function<uint32_t(int)>& colourAt) {
  // One row is built and repeated for the whole height, so a colour depends on its column alone.
  std::vector<uint32_t> row;
  for (int x = 0; x < width; x++) row.push_back(colourAt(x));
  vtest::BmpSpec spec;
  spec.width = width;
  spec.height = height;
  return vtest::MakeBmp(spec, vtest::BmpRows(24, std::vector<std::vector<uint32_t>>(height, row)));
}

// Packs the channels as 0xRRGGBB: red 0x20, green 0xC0 and blue 0x40 give 0x20C040. The casts
// widen each channel before it is shifted.
uint32_t RGB(const GImage* image, int x, int y) {
  return static_cast<uint32_t>(image->GetRed(x, y)) << 16 |
         static_cast<uint32_t>(image->GetGreen(x, y)) << 8 |
         static_cast<uint32_t>(image->GetBlue(x, y));
}

// Every pixel of the tile, row by row, has the colour colourAt(x).
void ExpectTile(const GImage* tile, const std::function<uint32_t(int)>& colourAt, int t) {
  // A failed ASSERT leaves this helper but not the test that called it. The number t only labels
  // the messages, and x counts from the tile's own left edge.
  ASSERT_NE(tile, nullptr) << t;
  ASSERT_TRUE(tile->IsValid()) << t;
  ASSERT_EQ(tile->GetWidth(), 16u) << t;
  ASSERT_EQ(tile->GetHeight(), 16u) << t;
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) ASSERT_EQ(RGB(tile, x, y), colourAt(x)) << t << " " << x << "," << y;
  }
}

TEST(VRKProject, ANewProjectHasNoTilesetAndNoDungeon) {
  VRKProject project;
  EXPECT_EQ(project.GetTileset(0), nullptr);
  EXPECT_EQ(project.GetTilesetCount(), 0u);
  EXPECT_EQ(project.GetDungeon(), nullptr);
  auto file = vtest::FileOf(Strip(256, 16, [](int) { return 0xFF0000u; }));
  EXPECT_FALSE(project.LoadTileset(file.get(), 0));
}

TEST(VRKProject, SlotsAreFilledOnlyWhereTheyExistAndPreparedAnew) {
  VRKProject project;
  auto file = vtest::FileOf(Strip(256, 16, [](int x) { return x < 16 ? 0xFF0000u : 0x0000FFu; }));
  EXPECT_TRUE(project.PrepareTilesets(16));
  // One file object serves all six loads, so a load can't depend on where the one before it left
  // the read position.
  for (unsigned int slot = 0; slot < 6; slot++) EXPECT_TRUE(project.LoadTileset(file.get(), slot));
  ASSERT_NE(project.GetTileset(5), nullptr);
  ExpectTile(project.GetTileset(5)[0], [](int) { return 0xFF0000u; }, 0);
  // Slots 6 to 15 exist but are empty, and slot 16 is one past the end; both read as null.
  for (unsigned int slot = 6; slot <= 16; slot++) EXPECT_EQ(project.GetTileset(slot), nullptr) << slot;

  EXPECT_TRUE(project.PrepareTilesets(5));
  for (unsigned int slot = 0; slot < 5; slot++) EXPECT_EQ(project.GetTileset(slot), nullptr) << slot;
  EXPECT_TRUE(project.LoadTileset(file.get(), 4));
  GImage** before = project.GetTileset(4);
  // Slot 5 is one past the last of five. The refusal must leave the neighbouring slot's tiles in
  // place, hence the pointer comparison.
  EXPECT_FALSE(project.LoadTileset(file.get(), 5));
  EXPECT_EQ(project.GetTileset(4), before);
  EXPECT_EQ(project.GetTileset(5), nullptr);
  EXPECT_EQ(project.GetTilesetCount(), 5u);
  EXPECT_TRUE(project.PrepareTilesets(0));
  EXPECT_EQ(project.GetTileset(0), nullptr);
}

TEST(VRKProject, TheStripIsCutIntoSixteenTilesFromTheLeft) {
  VRKProject project;
  project.PrepareTilesets(1);
  // Tile 0 red, tile 15 blue, and each tile between of a colour of its own.
  auto colour = [](int x) {
    // Column 50 lies in tile 50 / 16 = 3 and gets 0x303030, so a tile cut from the wrong place
    // shows a wrong colour.
    int t = x / 16;
    return t == 0 ? 0xFF0000u : t == 15 ? 0x0000FFu : static_cast<uint32_t>(t * 0x101010);
  };
  auto file = vtest::FileOf(Strip(256, 16, colour));
  ASSERT_TRUE(project.LoadTileset(file.get(), 0));
  GImage** tiles = project.GetTileset(0);
  for (int t = 0; t < 16; t++) ExpectTile(tiles[t], [&](int) { return colour(16 * t); }, t);
}

TEST(VRKProject, WhatLiesOutsideANarrowStripIsBlack) {
  VRKProject project;
  project.PrepareTilesets(1);
  auto file = vtest::FileOf(Strip(100, 16, [](int) { return 0x20C040u; }));
  ASSERT_TRUE(project.LoadTileset(file.get(), 0));
  GImage** tiles = project.GetTileset(0);
  // Tile 6 covers strip columns 96 to 111: four of them are in the strip.
  ExpectTile(tiles[6], [](int x) { return x < 4 ? 0x20C040u : 0u; }, 6);
  // Tile 7 starts at strip column 112, beyond the width of 100, so nothing of the strip is left
  // for it or the tiles after it.
  for (int t = 7; t < 16; t++) ExpectTile(tiles[t], [](int) { return 0u; }, t);
}

TEST(VRKProject, AFileThatIsNoPictureGivesEmptyTiles) {
  VRKProject project;
  project.PrepareTilesets(1);
  auto file = vtest::FileOf("this is a text, not a picture\n");
  vtest::Outcome o = vtest::Capture([&] { return project.LoadTileset(file.get(), 0); });
  // The load still succeeds and fills the slot with sixteen image objects, so a user of the tiles
  // has to ask IsValid for each.
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err.rfind("ERROR:", 0), 0u) << o.err;
  // The first line break is also the last character, which means exactly one line was reported.
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  GImage** tiles = project.GetTileset(0);
  ASSERT_NE(tiles, nullptr);
  for (int t = 0; t < 16; t++) {
    ASSERT_NE(tiles[t], nullptr);
    EXPECT_FALSE(tiles[t]->IsValid()) << t;
  }
}

TEST(VRKProject, TheDungeonIsStoredAsGiven) {
  VRKProject project;
  auto dungeon = std::make_unique<MasterDungeon>();
  EXPECT_TRUE(project.AssociateDungeon(dungeon.get()));
  EXPECT_EQ(project.GetDungeon(), dungeon.get());
  // The null is stored although the result is false, so this call also detaches a dungeon. The
  // project doesn't own it: the unique_ptr here still does.
  EXPECT_FALSE(project.AssociateDungeon(nullptr));
  EXPECT_EQ(project.GetDungeon(), nullptr);
}

}  // namespace
