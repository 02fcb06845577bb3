// The tilesets the repository carries under packages, and their generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "mui/GDDoorPictures.h"
#include "mui/GFXFullLoader.h"
#include "shell/VRKProject.h"
#include "support/MediaFiles.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

// Each name is a path below packages without its ".tileset.bmp" ending, which PathOf adds. The
// format, generator and wall-and-floor tests loop over this list, so a set that isn't in it is
// checked by none of them.
const char* const kTilesets[] = {
    "master/stone",         "skullkeep/void",        "skullkeep/thicket",   "skullkeep/cave",
    "skullkeep/stone",      "skullkeep/stone.roof",  "skullkeep/thicket.fog",
    "beholder/brick",       "beholder/blue",         "beholder/green",      "beholder/drow",
    "beholder/xanatha",     "lore/keep",             "lore/forest1",        "lore/cave1",
    "lore/manor",           "lore/swamp",            "lore/urbish",         "lore/mine1",
    "lore/tower1",          "lore/yvel1",            "lore/catwalk",        "lore/ruin",
    "lore/cimmeria"};

std::string PathOf(const std::string& root, const char* set) {
  return root + "/" + set + ".tileset.bmp";
}

TEST(Tilesets, EachIsA256By16TrueColourBitmap) {
  for (const char* set : kTilesets) {
    std::string bytes = vtest::ReadWholeFile(PathOf(VORNAK_PACKAGES, set));
    // The size follows from the format: 54 bytes of headers and 256 x 16 pixels of 3 bytes (12288)
    // make 12342. A row takes 768 bytes, a multiple of 4, so it needs no padding. This must hold
    // before the substr calls below, which throw when they start past the end.
    ASSERT_EQ(bytes.size(), 12342u) << set;
    EXPECT_EQ(bytes.substr(0, 2), "BM") << set;
    EXPECT_EQ(bytes.substr(10, 4), vtest::Le32(54)) << set;      // pixels after the headers
    EXPECT_EQ(bytes.substr(14, 4), vtest::Le32(40)) << set;      // Windows 3.x header
    // Width and height stand side by side, four bytes each with the low byte first, so one
    // comparison covers both.
    EXPECT_EQ(bytes.substr(18, 8), vtest::Le32(256) + vtest::Le32(16)) << set;
    EXPECT_EQ(bytes.substr(28, 2), vtest::Le16(24)) << set;
  }
  const char* file = "/usr/bin/file";
  // The skip leaves the test only here, so the byte checks above have run even on a machine
  // without the command.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no file command";
  vtest::ProgramResult r = vtest::RunProgram(file, {PathOf(VORNAK_PACKAGES, "master/stone")}, ".");
  EXPECT_NE(r.out.find("PC bitmap, Windows 3.x format, 256 x 16 x 24"), std::string::npos) << r.out;
}

TEST(Tilesets, TheGeneratorWritesTheSameBytes) {
  vtest::TempDir dir;
  vtest::ProgramResult r = vtest::RunProgram(MAKE_TILESETS, {dir / "packages"}, dir.path());
  // A failed run stops the test here; otherwise each set below would add a mismatch of its own.
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* set : kTilesets) {
    EXPECT_EQ(vtest::ReadWholeFile(PathOf(dir / "packages", set)),
              vtest::ReadWholeFile(PathOf(VORNAK_PACKAGES, set)))
        << set;
  }
}

// The marker pictures of the map view, beside packages, are the generator's
// too: the white picture in the left square and the same shape as its mask in
// the right one.
TEST(Tilesets, TheGeneratorWritesTheMarkerPictures) {
  vtest::TempDir dir;
  vtest::ProgramResult r = vtest::RunProgram(MAKE_TILESETS, {dir / "packages"}, dir.path());
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string repository = std::string(VORNAK_PACKAGES) + "/..";
  // The width is that of the whole picture: 32 means two squares of 16 x 16, hence the expected
  // height of width / 2. The inside point lies within the shape in the left square.
  const struct {
    const char* name;
    unsigned int width;
    int insideX, insideY;
  } kMarkers[] = {{"vrkdata/arrow.bmp", 32, 7, 2}, {"vrkdata/spot.bmp", 16, 3, 4},
                  {"data/spot.bmp", 16, 3, 4}};
  for (const auto& m : kMarkers) {
    const std::string mine = repository + "/" + m.name;
    EXPECT_EQ(vtest::ReadWholeFile(dir / m.name), vtest::ReadWholeFile(mine)) << m.name;
    GImage picture(mine.c_str(), IMGFORMAT_BMP);
    ASSERT_TRUE(picture.IsValid()) << m.name;
    ASSERT_EQ(picture.GetWidth(), m.width);
    ASSERT_EQ(picture.GetHeight(), m.width / 2);
    const int half = static_cast<int>(m.width / 2);
    for (int y = 0; y < half; y++) {
      // x stays in the left square and x + half is the same point of the mask: in the arrow, (7,
      // 2) is compared with (23, 2). Red must be 0 or 255, so the shape has no shades at its edge.
      for (int x = 0; x < half; x++) {
        ASSERT_EQ(picture.GetRed(x, y), picture.GetRed(x + half, y)) << m.name << x << "," << y;
        ASSERT_TRUE(picture.GetRed(x, y) == 0 || picture.GetRed(x, y) == 255);
      }
    }
    EXPECT_EQ(picture.GetRed(m.insideX, m.insideY), 255) << m.name;
    EXPECT_EQ(picture.GetBlue(m.insideX, m.insideY), 255) << m.name;
    // The corner lies outside the shape. With the white point above, this rules out a picture that
    // is one colour all over.
    EXPECT_EQ(picture.GetRed(0, 0), 0) << m.name;
  }
}

// The editor's further pictures are the generator's too: every file the help
// view's tables and the full picture loader read, in its layout, each in a
// colour of its own.
TEST(Tilesets, TheGeneratorWritesEveryPictureOfTheEditor) {
  vtest::TempDir dir;
  vtest::ProgramResult r = vtest::RunProgram(MAKE_TILESETS, {dir / "packages"}, dir.path());
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // This count and the number of colours at the end of the test go together: a picture added to
  // the generator changes both.
  EXPECT_NE(r.out.find("282 editor pictures written"), std::string::npos) << r.out;
  const std::string repository = std::string(VORNAK_PACKAGES) + "/..";
  std::vector<std::string> files;
  for (int i = 0; i < GD_DoorPictureFileCount(); i++) files.push_back(GD_DoorPictureFile(i)->path);
  for (int i = 0; i < GFX_FullLoaderFileCount(); i++) files.push_back(GFX_FullLoaderFile(i)->path);
  std::set<uint32_t> colours;
  // The path is taken by value, so turning backslashes into slashes for the file system leaves the
  // list as the tables gave it.
  for (std::string file : files) {
    for (char& c : file) {
      if (c == '\\') c = '/';
    }
    const std::string mine = repository + "/" + file;
    ASSERT_TRUE(vtest::FileExists(mine)) << file;
    EXPECT_EQ(vtest::ReadWholeFile(dir / file), vtest::ReadWholeFile(mine)) << file;
    GImage picture(mine.c_str(), IMGFORMAT_BMP);
    ASSERT_TRUE(picture.IsValid()) << file;
    EXPECT_EQ(picture.GetRed(0, 0), 255) << file;  // the frame
    // The pixel at (1, 1) is the first one inside the frame. Its three channels are packed into
    // one number so that the set counts distinct colours. A path that both tables name adds its
    // colour once, while two different files of one colour would make the total fall short.
    colours.insert(static_cast<uint32_t>(picture.GetRed(1, 1)) << 16 |
                   static_cast<uint32_t>(picture.GetGreen(1, 1)) << 8 |
                   static_cast<uint32_t>(picture.GetBlue(1, 1)));
  }
  // Shared files are written once: 282 different pictures.
  EXPECT_EQ(colours.size(), 282u);
}

// The pixel at (x, y) of tile t as 0xRRGGBB.
uint32_t Pixel(GImage** tiles, int t, int x, int y) {
  return static_cast<uint32_t>(tiles[t]->GetRed(x, y)) << 16 |
         static_cast<uint32_t>(tiles[t]->GetGreen(x, y)) << 8 |
         static_cast<uint32_t>(tiles[t]->GetBlue(x, y));
}

TEST(Tilesets, TheMasterStoneSetDrawsTheMapViewsOwnTiles) {
  ZFile file;
  ASSERT_TRUE(file.ReadFile(PathOf(VORNAK_PACKAGES, "master/stone").c_str()));
  VRKProject project;
  // The slot has to be prepared before a set is loaded into it: one slot, then index 0. The tiles
  // are reached through the project, which therefore stays in scope while they are read.
  project.PrepareTilesets(1);
  ASSERT_TRUE(project.LoadTileset(&file, 0));
  GImage** tiles = project.GetTileset(0);
  struct Centre {
    int tile;
    uint32_t rgb;
  };
  // Tiles 2, 10 and 11 are left out because the loop below checks them pixel by pixel.
  const Centre centres[] = {{0, 0x404040}, {1, 0xC0C0C0}, {3, 0x805010}, {4, 0x808080},
                            {5, 0x0030F0}, {6, 0xE0E000}, {7, 0x703070}, {8, 0x909020},
                            {9, 0xD0D060}, {12, 0xE0E000}, {13, 0x606060}, {14, 0},
                            {15, 0}};
  for (const Centre& c : centres) EXPECT_EQ(Pixel(tiles, c.tile, 8, 8), c.rgb) << c.tile;
  // Tile 2: a frame of (192, 192, 192) on black; tiles 10 and 11 a frame one in.
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) {
      bool outer = x == 0 || y == 0 || x == 15 || y == 15;
      // Without !outer, border pixels such as (1, 0) would count as part of the inner ring too,
      // since their x is 1.
      bool inner = !outer && (x == 1 || y == 1 || x == 14 || y == 14);
      EXPECT_EQ(Pixel(tiles, 2, x, y), outer ? 0xC0C0C0u : 0u) << x << "," << y;
      EXPECT_EQ(Pixel(tiles, 10, x, y), inner ? 0xE0E000u : 0u) << x << "," << y;
      EXPECT_EQ(Pixel(tiles, 11, x, y), inner ? 0x202020u : 0xC0C0C0u) << x << "," << y;
      // The square is 13 pixels wide and sits off centre: one pixel of border at the left and top,
      // two at the right and bottom.
      bool square = x >= 1 && x <= 13 && y >= 1 && y <= 13;
      EXPECT_EQ(Pixel(tiles, 12, x, y), square ? 0xE0E000u : 0xC0C0C0u) << x << "," << y;
    }
  }
}

TEST(Tilesets, EveryOtherSetHasAWallAndFloorOfItsOwn) {
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  for (const char* set : kTilesets) {
    ZFile file;
    ASSERT_TRUE(file.ReadFile(PathOf(VORNAK_PACKAGES, set).c_str())) << set;
    VRKProject project;
    project.PrepareTilesets(1);
    ASSERT_TRUE(project.LoadTileset(&file, 0));
    GImage** tiles = project.GetTileset(0);
    // The centres of tiles 0 and 1 are compared as a pair, so two sets may share one of the
    // colours but not both. For master/stone the pair is 0x404040 and 0xC0C0C0.
    std::pair<uint32_t, uint32_t> pair{Pixel(tiles, 0, 8, 8), Pixel(tiles, 1, 8, 8)};
    // The comparison comes before push_back, or the pair would meet itself and fail.
    for (const auto& other : seen) EXPECT_NE(pair, other) << set;
    seen.push_back(pair);
    // The centre of tile 5 is the exception: it has the same colour in every set of the list.
    EXPECT_EQ(Pixel(tiles, 5, 8, 8), 0x0030F0u) << set;
  }
}

}  // namespace
