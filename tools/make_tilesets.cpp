// Writes the map view's tilesets under a directory (packages by default):
// packages/<game>/<name>.tileset.bmp, each a 256 x 16 strip of sixteen 16 x 16
// tiles in the order the map view indexes them (wall, floor, pit, stairs,
// door, teleporter, imaginary trick wall, extern, closed and open trick wall,
// four pit states; 14 and 15 unused, black). The tiles are the map view's
// default tileset; the master stone set is that tileset as it is, every other
// set has a wall and floor colour of its own.
//
// Beside the packages directory it also writes the map view's marker
// pictures, each the white picture in its left square and its mask (white
// where the picture shows) in the right one: vrkdata/arrow.bmp (32 x 16, an
// up-arrow), vrkdata/spot.bmp and data/spot.bmp (16 x 8, a disc).
//
// And the editor's further pictures, every file the help view's tables and
// the full picture loader read, each in a colour of its own inside a white
// frame: the door, creature and ornament pictures (16 x 16) under packages and
// vrk/dm2, the chips (a 16 x 16 chip and its mask, 32 x 16), the floor
// decorations (16 x 16) and the item sheets (two rows of sixteen 16 x 16
// icons, 256 x 32) under vrk.
// Usage: make_tilesets [packages directory]
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "mui/GDDoorPictures.h"
#include "mui/GFXAux.h"
#include "mui/GFXFullLoader.h"
#include "platform/ZPlatform.h"

namespace {

const int kTile = 16;
const int kTiles = 16;
// Tiles 0 to 13 are drawn; 14 and 15 stay black.
const int kDrawnTiles = 14;

struct tRGB {
  unsigned int r, g, b;
};

struct tTileset {
  const char* game;
  const char* name;
  tRGB wall;
  tRGB floor;
};

const tRGB kStoneWall = {64, 64, 64};
const tRGB kStoneFloor = {192, 192, 192};

const tTileset kTilesets[] = {
    {"master", "stone", kStoneWall, kStoneFloor},
    {"skullkeep", "void", {32, 32, 48}, {96, 96, 112}},
    {"skullkeep", "thicket", {24, 64, 24}, {120, 168, 96}},
    {"skullkeep", "cave", {72, 56, 40}, {160, 136, 104}},
    {"skullkeep", "stone", {80, 80, 88}, {176, 176, 184}},
    {"skullkeep", "stone.roof", {96, 72, 64}, {184, 168, 152}},
    {"skullkeep", "thicket.fog", {88, 104, 88}, {176, 192, 176}},
    {"beholder", "brick", {112, 48, 32}, {200, 168, 136}},
    {"beholder", "blue", {32, 48, 112}, {144, 160, 208}},
    {"beholder", "green", {32, 96, 48}, {152, 200, 152}},
    {"beholder", "drow", {64, 32, 80}, {160, 128, 176}},
    {"beholder", "xanatha", {96, 80, 24}, {208, 192, 128}},
    {"lore", "keep", {88, 72, 56}, {192, 176, 152}},
    {"lore", "forest1", {40, 80, 32}, {136, 176, 96}},
    {"lore", "cave1", {64, 48, 40}, {152, 128, 112}},
    {"lore", "manor", {104, 56, 40}, {208, 176, 128}},
    {"lore", "swamp", {48, 64, 40}, {128, 144, 96}},
    {"lore", "urbish", {96, 96, 80}, {184, 184, 160}},
    {"lore", "mine1", {56, 48, 48}, {144, 120, 96}},
    {"lore", "tower1", {72, 72, 104}, {168, 168, 200}},
    {"lore", "yvel1", {104, 88, 64}, {200, 184, 152}},
    {"lore", "catwalk", {80, 64, 48}, {176, 152, 120}},
    {"lore", "ruin", {88, 88, 72}, {168, 160, 136}},
    {"lore", "cimmeria", {48, 72, 96}, {160, 184, 208}},
};

unsigned long Colour(tRGB c) { return MakeColor4(c.r, c.g, c.b, 0); }

bool WriteTileset(const std::string& root, const tTileset& set) {
  GImage strip;
  if (!strip.SetDimensions(kTile * kTiles, kTile)) return false;
  strip.Fill(Colour({0, 0, 0}));
  // The map view's own tiles, with the set's wall and floor.
  GFXAux_CheckDefaultTileset();
  for (int t = 0; t < kDrawnTiles; t++) strip.Paste(gDefaultTileset[t], t * kTile, 0);
  strip.FillRect(Colour(set.wall), 0, 0, kTile, kTile);
  strip.FillRect(Colour(set.floor), kTile, 0, 2 * kTile, kTile);
  std::string dir = root + "/" + set.game;
  if (!ZSystem::CreateDirectory(dir.c_str())) return false;
  std::string path = dir + "/" + set.name + ".tileset.bmp";
  ZFile file;
  if (!strip.Save(&file, IMGFORMAT_BMP) || !file.WriteFile(path.c_str())) {
    ZConsole::Error("Can't write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WritePicture(const GImage& picture, const std::string& dir, const char* name) {
  if (!ZSystem::CreateDirectory(dir.c_str())) return false;
  std::string path = dir + "/" + name;
  ZFile file;
  if (!picture.Save(&file, IMGFORMAT_BMP) || !file.WriteFile(path.c_str())) {
    ZConsole::Error("Can't write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A marker picture n high and 2n wide: the shape in white on black in the
// left square, and again as the mask in the right one.
template <typename Shape>
void DrawMarker(GImage& picture, int n, Shape inside) {
  picture.SetDimensions(static_cast<unsigned int>(2 * n), static_cast<unsigned int>(n));
  const unsigned long white = Colour({255, 255, 255});
  for (int y = 0; y < n; y++) {
    for (int x = 0; x < n; x++) {
      if (!inside(x, y)) continue;
      picture.SetPixel(static_cast<unsigned int>(x), static_cast<unsigned int>(y), white);
      picture.SetPixel(static_cast<unsigned int>(x + n), static_cast<unsigned int>(y), white);
    }
  }
}

// An up-arrow in a 16 x 16 square: a head from row 1 to row 7 widening by one
// pixel each side a row, on a shaft four pixels wide down to row 14.
bool UpArrow(int x, int y) {
  if (y >= 1 && y <= 7) return x >= 8 - y && x <= 7 + y;
  return y >= 8 && y <= 14 && x >= 6 && x <= 9;
}

// A disc filling an 8 x 8 square.
bool Disc(int x, int y) {
  int dx = 2 * x - 7, dy = 2 * y - 7;
  return dx * dx + dy * dy <= 58;
}

bool WriteMarkers(const std::string& base) {
  GImage arrow, spot;
  DrawMarker(arrow, 16, UpArrow);
  DrawMarker(spot, 8, Disc);
  bool ok = WritePicture(arrow, base + "/vrkdata", "arrow.bmp");
  ok = WritePicture(spot, base + "/vrkdata", "spot.bmp") && ok;
  return WritePicture(spot, base + "/data", "spot.bmp") && ok;
}

// The colour of the n-th editor picture: no two alike for n below 1024.
tRGB PictureColour(int n) {
  return {static_cast<unsigned int>(n % 256), static_cast<unsigned int>(64 + 48 * (n / 256)),
          static_cast<unsigned int>(255 - n % 256)};
}

// An n x n square at (x0, y0) of the colour inside a white frame.
void FramedSquare(GImage& picture, int x0, int y0, int n, tRGB colour) {
  const unsigned long white = Colour({255, 255, 255});
  picture.FillRect(white, x0, y0, x0 + n, y0 + n);
  picture.FillRect(Colour(colour), x0 + 1, y0 + 1, x0 + n - 1, y0 + n - 1);
}

// One editor picture, the n-th written, in the layout its readers cut.
void DrawEditorPicture(GImage& picture, eGFXPictureLayout layout, int n) {
  switch (layout) {
    case eGFXPictureLayout::kChip:
      picture.SetDimensions(2 * kTile, kTile);
      FramedSquare(picture, 0, 0, kTile, PictureColour(n));
      // The mask: white where the chip shows.
      picture.FillRect(Colour({255, 255, 255}), kTile + 1, 1, 2 * kTile - 1, kTile - 1);
      break;
    case eGFXPictureLayout::kSheet:
      picture.SetDimensions(kTiles * kTile, 2 * kTile);
      for (int icon = 0; icon < 2 * kTiles; icon++) {
        FramedSquare(picture, kTile * (icon % kTiles), kTile * (icon / kTiles), kTile,
                     PictureColour(n * 2 * kTiles + icon));
      }
      break;
    case eGFXPictureLayout::kWhole:
      picture.SetDimensions(kTile, kTile);
      FramedSquare(picture, 0, 0, kTile, PictureColour(n));
      break;
  }
}

// Writes the picture at the path under base, the path given with '\'.
bool WriteEditorPicture(const GImage& picture, const std::string& base, const char* path) {
  std::filesystem::path file = std::filesystem::path(base) / ZPlatform::NativePath(path);
  return WritePicture(picture, file.parent_path().string(), file.filename().string().c_str());
}

// Each file once, however many slots read it.
bool WriteEditorPictures(const std::string& base, int* count) {
  bool ok = true;
  std::set<std::string> written;
  int n = 0;
  for (int i = 0; i < GD_DoorPictureFileCount(); i++) {
    const char* path = GD_DoorPictureFile(i)->path;
    if (!written.insert(path).second) continue;
    GImage picture;
    DrawEditorPicture(picture, eGFXPictureLayout::kWhole, n++);
    ok = WriteEditorPicture(picture, base, path) && ok;
  }
  for (int i = 0; i < GFX_FullLoaderFileCount(); i++) {
    const tGFXPictureFile* file = GFX_FullLoaderFile(i);
    if (!written.insert(file->path).second) continue;
    GImage picture;
    DrawEditorPicture(picture, file->layout, n++);
    ok = WriteEditorPicture(picture, base, file->path) && ok;
  }
  *count = n;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "packages";
  int written = 0;
  for (const tTileset& set : kTilesets) {
    if (WriteTileset(root, set)) written++;
  }
  std::printf("%d tilesets written under %s\n", written, root.c_str());
  std::string base = std::filesystem::path(root).parent_path().string();
  if (base.empty()) base = ".";
  bool markers = WriteMarkers(base);
  if (markers) std::printf("marker pictures written under %s\n", base.c_str());
  int pictures = 0;
  bool editor = WriteEditorPictures(base, &pictures);
  if (editor) std::printf("%d editor pictures written under %s\n", pictures, base.c_str());
  return markers && editor && written == static_cast<int>(sizeof(kTilesets) / sizeof(kTilesets[0])) ? 0 : 1;
}
