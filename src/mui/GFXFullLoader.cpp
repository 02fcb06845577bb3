/*
 * Reads the map view's pictures from BMP files once and stores them, cut and in part rescaled, in
 * program-wide tables. _____LoadGFXOnce drives the load: a source is opened, its tiles, chips or
 * icons are cut into pictures the tables own, and the source is deleted unless a table keeps it
 * whole. Order matters: old tiles and stairs are released before new ones are assigned, the stairs
 * are copied from the finished tile, and the creature chips take over the size the special chips
 * end with. Separately, MakeFileList turns the same path constants into a list served by index.
 */
#include "mui/GFXFullLoader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZText.h"
#include "mui/GFXAux.h"

GImage* gFullTileset = nullptr;
GImage* gPitMarker = nullptr;
GImage* gPitMarkerMask = nullptr;
GImage* gDM2SpecialArtifacts[kGFXChipTypes] = {};
GImage* gDM2SpecialArtifactsMask[kGFXChipTypes] = {};
GImage* gDMCreatureChips[kGFXChipTypes] = {};
GImage* gDMCreatureChipsMask[kGFXChipTypes] = {};
GImage* gItemsIcons[kGFXItemIcons] = {};

namespace {

const char* const kDefaultStrip = "packages\\master\\stone.tileset.bmp";
const char* const kStripFormat = "packages\\%s\\%s.tileset.bmp";
const char* const kPitMarkerFile = "vrk\\tiles\\chip_pit_marker.bmp";
const char* const kDefaultChipFile = "vrk\\tiles\\chip_unknown.bmp";
const char* const kSpotFile = "data\\spot.bmp";
const char* const kItemSheetFormat = "vrk\\items\\data%05d.bmp";

const int kTile = 16;
const int kStripTiles = 16;
const int kStairsTile = 3;
const int kChipSize = 16;
const int kLargestSpecialChip = 32;
const int kSpotSize = 8;
const int kFirstItemSheet = 42;
const int kItemSheets = 7;
const int kIconsPerRow = 16;
const int kIconRows = 2;
const int kCreatureChipTypes = 32;

// A file's position here is its slot in gFloorDecorations, so reordering the list changes which
// decoration a slot shows. The nine files fill slots 0 to 8; the loader leaves the other slots as
// they were.
const char* const kFloorDecorationFiles[] = {
    "vrk\\tiles\\of_square_grid.bmp",    "vrk\\tiles\\of_square_pad.bmp",
    "vrk\\tiles\\of_poison_puddle.bmp",  "vrk\\tiles\\of_round_grid.bmp",
    "vrk\\tiles\\of_hexagonal_pad.bmp",  "vrk\\tiles\\of_fire_pot.bmp",
    "vrk\\tiles\\of_grey_mark.bmp",      "vrk\\tiles\\of_tiny_pad.bmp",
    "vrk\\tiles\\of_water_puddle.bmp"};

struct tChipFile {
  int type;
  const char* path;
};

// Dungeon Master II creature types with a chip of their own; several share
// a picture.
const tChipFile kSpecialChips[] = {
    {0, "vrk\\tiles\\sk\\v2\\chip_thorn_demon.bmp"},
    {4, "vrk\\tiles\\chip_bush.bmp"},
    {5, "vrk\\tiles\\chip_pillar.bmp"},
    {6, "vrk\\tiles\\chip_stalagmite.bmp"},
    {7, "vrk\\tiles\\chip_boulder.bmp"},
    {8, "vrk\\tiles\\chip_face_pillar.bmp"},
    {14, "vrk\\tiles\\chip_thicket_thief.bmp"},
    {15, "vrk\\tiles\\sk\\v2\\chip_striped_worm.bmp"},
    {19, "vrk\\tiles\\chip_fountain.bmp"},
    {20, "vrk\\tiles\\chip_tree.bmp"},
    {22, "vrk\\tiles\\chip_brazier.bmp"},
    {23, "vrk\\tiles\\sk\\v2\\chip_dragoth.bmp"},
    {25, "vrk\\tiles\\chip_wood_table.bmp"},
    {26, "vrk\\tiles\\chip_cauldron.bmp"},
    {28, "vrk\\tiles\\sk\\v2\\chip_bat.bmp"},
    {31, "vrk\\tiles\\sk\\v2\\chip_dark_vexirk.bmp"},
    {32, "vrk\\tiles\\sk\\v2\\chip_dark_vexirk.bmp"},
    {34, "vrk\\tiles\\chip_merchant.bmp"},
    {35, "vrk\\tiles\\sk\\v2\\chip_bat.bmp"},
    {36, "vrk\\tiles\\chip_spiked_capstan.bmp"},
    {37, "vrk\\tiles\\chip_evil_fountain.bmp"},
    {39, "vrk\\tiles\\chip_pipe_shaft.bmp"},
    {44, "vrk\\tiles\\chip_merchant_guard.bmp"},
    {46, "vrk\\tiles\\chip_reflector.bmp"},
    {56, "vrk\\tiles\\sk\\v2\\chip_vegmouth.bmp"},
    {59, "vrk\\tiles\\chip_wood_table.bmp"},
    {60, "vrk\\tiles\\chip_wood_table.bmp"},
    {67, "vrk\\tiles\\sk\\v2\\chip_bad_merchant.bmp"},
    {68, "vrk\\tiles\\chip_merchant.bmp"},
    {74, "vrk\\tiles\\chip_wolf.bmp"},
    {77, "vrk\\tiles\\chip_stone_table.bmp"},
    {82, "vrk\\tiles\\sk\\v2\\chip_drutan.bmp"},
};

// Dungeon Master creature types 0 to 26, in type order.
const char* const kCreatureChipFiles[] = {
    "vrk\\tiles\\chip_scorpion.bmp",     "vrk\\tiles\\chip_slime.bmp",
    "vrk\\tiles\\chip_giggler.bmp",      "vrk\\tiles\\chip_beholder.bmp",
    "vrk\\tiles\\chip_rat.bmp",          "vrk\\tiles\\chip_ruster.bmp",
    "vrk\\tiles\\chip_screamer.bmp",     "vrk\\tiles\\chip_rockpile.bmp",
    "vrk\\tiles\\chip_ghost.bmp",        "vrk\\tiles\\chip_golem.bmp",
    "vrk\\tiles\\chip_mummy.bmp",        "vrk\\tiles\\chip_blackflame.bmp",
    "vrk\\tiles\\chip_sketelon.bmp",     "vrk\\tiles\\chip_couatl.bmp",
    "vrk\\tiles\\chip_vexirk.bmp",       "vrk\\tiles\\chip_worm.bmp",
    "vrk\\tiles\\chip_trolin.bmp",       "vrk\\tiles\\chip_wasp.bmp",
    "vrk\\tiles\\chip_knight.bmp",       "vrk\\tiles\\chip_materializer.bmp",
    "vrk\\tiles\\chip_waterelemental.bmp", "vrk\\tiles\\chip_oitu.bmp",
    "vrk\\tiles\\chip_demon.bmp",        "vrk\\tiles\\chip_lordchaos.bmp",
    "vrk\\tiles\\chip_dragon.bmp",       "vrk\\tiles\\chip_evillord.bmp",
    "vrk\\tiles\\chip_greylord.bmp"};

// Set at the end of a load even when files were missing, so an incomplete load is not tried again.
bool loaded = false;

// A slot owns its picture: the old one is deleted before the new one takes its place, so the new
// one must not be the picture already there. Deleting a null slot does nothing.
void Replace(GImage*& slot, GImage* picture) {
  delete slot;
  slot = picture;
}

template <size_t N>
void Release(GImage* (&table)[N]) {
  for (GImage*& picture : table) Replace(picture, nullptr);
}

GImage* Load(const char* path) { return new GImage(path, IMGFORMAT_BMP); }

// The picture between the corners; what lies outside the source stays black.
GImage* Cut(const GImage* source, int x1, int y1, int x2, int y2) {
  return new GImage(source, tRectangleDef{x1, y1, x2, y2});
}

// The chip in the left c x c square, its mask in the right one.
void CutChip(const GImage* source, int c, GImage*& chip, GImage*& mask) {
  Replace(chip, Cut(source, 0, 0, c, c));
  Replace(mask, Cut(source, c, 0, 2 * c, c));
}

void Rescale(GImage* picture, float scale) {
  if (picture != nullptr && scale != 1.0f && picture->IsValid()) picture->Rescale(scale, false);
}

void LoadTiles(const tDispDunParams& params, float scale) {
  std::string strip = kDefaultStrip;
  if (params.packageName != nullptr && params.tilesetName != nullptr) {
    strip = ZFormat(kStripFormat, params.packageName, params.tilesetName);
  }
  Replace(gFullTileset, Load(strip.c_str()));
  for (int i = 0; i < kStripTiles; i++) {
    // This assignment deletes nothing, so the slots must have been released beforehand or their
    // old pictures would leak. Tile 3, for example, is cut from x 48 to 64. The whole strip in
    // gFullTileset stays unscaled.
    gDefaultTileset[i] = Cut(gFullTileset, kTile * i, 0, kTile * (i + 1), kTile);
    Rescale(gDefaultTileset[i], scale);
  }
}

// The default chip for every second-game type, then the types' own chips;
// the chip size of the last picture read is given back.
int LoadSpecialChips(float scale) {
  GImage* unknown = Load(kDefaultChipFile);
  for (int t = 0; t < kGFXChipTypes; t++) {
    CutChip(unknown, kChipSize, gDM2SpecialArtifacts[t], gDM2SpecialArtifactsMask[t]);
  }
  delete unknown;
  int c = kChipSize;
  for (const tChipFile& row : kSpecialChips) {
    GImage* picture = Load(row.path);
    int half = static_cast<int>(picture->GetWidth() / 2);
    // A picture that can't be read, or is too narrow for a chip, leaves the
    // type its default chip.
    if (picture->IsValid() && half > 0) {
      // Since c changes only for a usable picture, a failed last row hands back the size of an
      // earlier one, and 16 comes back when no row could be read. The order of the rows therefore
      // matters.
      c = half;
      if (c > kLargestSpecialChip) {
        // A half width of 48 gives a factor of 32 / 48, bringing the picture from 96 to about 64
        // wide, so the cut at c = 32 still has the chip left and the mask right.
        picture->Rescale(static_cast<float>(kLargestSpecialChip) / static_cast<float>(c), false);
        c = kLargestSpecialChip;
      }
      CutChip(picture, c, gDM2SpecialArtifacts[row.type], gDM2SpecialArtifactsMask[row.type]);
    }
    delete picture;
  }
  // Scaling waits until the types' own chips are in place, so the half widths above are measured
  // on unscaled pictures. The returned c is unscaled too.
  for (int t = 0; t < kGFXChipTypes; t++) {
    Rescale(gDM2SpecialArtifacts[t], scale);
    Rescale(gDM2SpecialArtifactsMask[t], scale);
  }
  return c;
}

void LoadCreatureChips(int c, float scale) {
  GImage* unknown = Load(kDefaultChipFile);
  for (int t = 0; t < kGFXChipTypes; t++) {
    CutChip(unknown, c, gDMCreatureChips[t], gDMCreatureChipsMask[t]);
  }
  delete unknown;
  const int named = static_cast<int>(sizeof(kCreatureChipFiles) / sizeof(kCreatureChipFiles[0]));
  for (int t = 0; t < kCreatureChipTypes; t++) {
    // Types 0 to 31 give up the default chip first. A missing or too narrow picture thus leaves
    // null in both slots, unlike the special chips, which keep the default.
    Replace(gDMCreatureChips[t], nullptr);
    Replace(gDMCreatureChipsMask[t], nullptr);
    // Types 27 to 31 have no file; without this test the index would run past the end of the 27
    // paths.
    if (t >= named) continue;
    GImage* picture = Load(kCreatureChipFiles[t]);
    int half = static_cast<int>(picture->GetWidth() / 2);
    if (picture->IsValid() && half > 0) {
      CutChip(picture, half, gDMCreatureChips[t], gDMCreatureChipsMask[t]);
      Rescale(gDMCreatureChips[t], scale);
      Rescale(gDMCreatureChipsMask[t], scale);
    }
    delete picture;
  }
}

void LoadSpots(float scale) {
  GImage* source = Load(kSpotFile);
  int size = kSpotSize;
  if (scale != 1.0f) {
    // The source is scaled before it is cut, so the cutting size must follow: a scale of 1.5 gives
    // 12, and the mask is taken from x 12 to 24. Fractions are dropped.
    Rescale(source, scale);
    size = static_cast<int>(kSpotSize * scale);
  }
  Replace(gSpotMask, Cut(source, size, 0, 2 * size, size));
  for (int i = 0; i < kGFXCategories; i++) {
    // Each category starts from a fresh cut, since the tint changes the picture in place and a
    // shared one would gather the colours of earlier categories.
    GImage* spot = Cut(source, 0, 0, size, size);
    const uint32_t* colour = VRKX_Colors_iDMDBColorMark[i];
    spot->ColorFilter(0, 0, static_cast<int>(spot->GetWidth()),
                      static_cast<int>(spot->GetHeight()),
                      MakeColor4(colour[0], colour[1], colour[2], 0), 1.0f);
    Replace(gSpots[i], spot);
  }
  delete source;
}

// The stairs tile turned a quarter clockwise each step.
void MakeStairs() {
  // LoadTiles has already scaled this tile, so the stairs need no scaling. The slots are assigned
  // without a delete and rely on the earlier release.
  gStairsset[0] = new GImage(gDefaultTileset[kStairsTile]);
  for (int i = 1; i < 4; i++) {
    gStairsset[i] = new GImage(gStairsset[i - 1]);
    if (gStairsset[i]->IsValid()) gStairsset[i]->RotateRight(-1, -1, -1, -1);
  }
}

void LoadItemIcons() {
  Release(gItemsIcons);
  // n runs on across the sheets, and an unreadable sheet still uses up its 32 slots, so later
  // icons keep their numbers: icon 50 comes from sheet 43, row 1, column 2. Seven sheets fill 224
  // slots; the rest stay null.
  int n = 0;
  for (int k = 0; k < kItemSheets; k++) {
    char path[64];
    std::snprintf(path, sizeof(path), kItemSheetFormat, kFirstItemSheet + k);
    GImage* sheet = Load(path);
    for (int r = 0; r < kIconRows; r++) {
      for (int j = 0; j < kIconsPerRow; j++) {
        gItemsIcons[n++] = Cut(sheet, kTile * j, kTile * r, kTile * (j + 1), kTile * (r + 1));
      }
    }
    delete sheet;
  }
}

std::vector<tGFXPictureFile> MakeFileList() {
  std::vector<tGFXPictureFile> files;
  auto add = [&](const char* path, eGFXPictureLayout layout) {
    // Paths are compared by text, not by pointer, so a picture that several types share, such as
    // the wood table, is listed once, at its first place.
    for (const tGFXPictureFile& f : files) {
      if (std::string(f.path) == path) return;
    }
    files.push_back({path, layout});
  };
  add(kPitMarkerFile, eGFXPictureLayout::kChip);
  for (const char* path : kFloorDecorationFiles) add(path, eGFXPictureLayout::kWhole);
  add(kDefaultChipFile, eGFXPictureLayout::kChip);
  for (const tChipFile& row : kSpecialChips) add(row.path, eGFXPictureLayout::kChip);
  for (const char* path : kCreatureChipFiles) add(path, eGFXPictureLayout::kChip);
  // The list entries hold bare character pointers, so the strings built here must live as long as
  // the list does; the other paths are literals.
  static std::vector<std::string> sheets;
  for (int k = 0; k < kItemSheets; k++) {
    char path[64];
    std::snprintf(path, sizeof(path), kItemSheetFormat, kFirstItemSheet + k);
    sheets.emplace_back(path);
  }
  // Pointers are taken only after the vector has stopped growing, since growth may move the
  // strings and leave earlier pointers dangling.
  for (const std::string& sheet : sheets) add(sheet.c_str(), eGFXPictureLayout::kSheet);
  return files;
}

const std::vector<tGFXPictureFile>& FileList() {
  // Built on the first call and not changed afterwards, so the pointers that GFX_FullLoaderFile
  // hands out stay valid.
  static const std::vector<tGFXPictureFile> files = MakeFileList();
  return files;
}

}  // namespace

bool _____LoadGFXOnce(tDispDunParams params) {
  if (loaded) return false;
  float scale = params.scale > 0.0f ? params.scale : 1.0f;
  Release(gDefaultTileset);
  Release(gStairsset);
  LoadTiles(params, scale);

  GImage* pit = Load(kPitMarkerFile);
  CutChip(pit, kChipSize, gPitMarker, gPitMarkerMask);
  delete pit;

  for (size_t i = 0; i < sizeof(kFloorDecorationFiles) / sizeof(kFloorDecorationFiles[0]); i++) {
    Replace(gFloorDecorations[i], Load(kFloorDecorationFiles[i]));
    Rescale(gFloorDecorations[i], scale);
  }

  int c = LoadSpecialChips(scale);
  LoadCreatureChips(c, scale);
  LoadSpots(scale);
  MakeStairs();
  LoadItemIcons();
  loaded = true;
  return true;
}

int GFX_FullLoaderFileCount() { return static_cast<int>(FileList().size()); }

const tGFXPictureFile* GFX_FullLoaderFile(int i) {
  const std::vector<tGFXPictureFile>& files = FileList();
  return i >= 0 && static_cast<size_t>(i) < files.size() ? &files[static_cast<size_t>(i)] : nullptr;
}
