#ifndef VORNAK_MUI_GFXFULLLOADER_H
#define VORNAK_MUI_GFXFULLLOADER_H

#include "mui/GraphicsDisplayer.h"

class GImage;

// The map view's further pictures, filled by the full picture loader from a
// tileset strip and the chip, decoration, spot and item pictures under vrk and
// data. Each table owns its pictures for the life of the program.
constexpr int kGFXChipTypes = 256;
constexpr int kGFXItemIcons = 256;

// The whole tileset strip.
extern GImage* gFullTileset;
// The pit marker chip and its mask.
extern GImage* gPitMarker;
extern GImage* gPitMarkerMask;
// Chip and mask of each Dungeon Master II creature type: the default chip
// where the type has no picture of its own.
extern GImage* gDM2SpecialArtifacts[kGFXChipTypes];
extern GImage* gDM2SpecialArtifactsMask[kGFXChipTypes];
// Chip and mask of each Dungeon Master creature type: 0 to 26 from their own
// pictures, 27 to 31 null, the others the default chip.
extern GImage* gDMCreatureChips[kGFXChipTypes];
extern GImage* gDMCreatureChipsMask[kGFXChipTypes];
// 16 x 16 item icons 0 to 223: icon n is column n mod 16 of row (n / 16) mod 2
// of sheet 42 + n / 32.
extern GImage* gItemsIcons[kGFXItemIcons];

// Fills the map view's tables again, and the ones above, from the tileset
// strip named by the record's packageName and tilesetName (the master
// package's stone strip when either is null) and the pictures under vrk and
// data, rescaled by its scale (1.0 for a scale of 0 or below). Missing or
// unreadable files leave empty pictures. Loads once: false, changing nothing,
// after a finished load; true otherwise.
bool _____LoadGFXOnce(tDispDunParams params);

// The picture files the loader reads besides the tileset strips and the spot
// picture, with the layout each must have.
enum class eGFXPictureLayout {
  kChip,    // 32 x 16: a 16 x 16 chip, then its mask
  kWhole,   // used whole
  kSheet,   // 256 x 32: two rows of sixteen 16 x 16 icons
};
struct tGFXPictureFile {
  const char* path;  // with '\' separators
  eGFXPictureLayout layout;
};
// Each file once, in the order the loader first reads it; null past the end.
int GFX_FullLoaderFileCount();
const tGFXPictureFile* GFX_FullLoaderFile(int i);

#endif
