#ifndef VORNAK_MUI_GFXAUX_H
#define VORNAK_MUI_GFXAUX_H

#include <cstdint>

class GImage;

// The pictures of the map view, kept in program-wide tables. Each table owns
// the pictures it points to for the life of the program; an empty slot is
// null or holds a picture that is not valid, and draws nothing.
//
// Tile picture index of gDefaultTileset (and of a project tileset): 0 wall,
// 1 floor, 2 open pit, 3 stairs, 4 door, 5 teleporter, 6 imaginary trick
// wall, 7 extern, 8 closed trick wall, 9 open trick wall, 10 hidden and
// imaginary pit, 11 hidden pit, 12 imaginary pit, 13 closed pit.
constexpr int kGFXTilesetSize = 16;
constexpr int kGFXCategories = 16;

extern GImage* gDefaultTileset[kGFXTilesetSize];
// The stairs tile turned 0, 90, 180 and 270 degrees clockwise.
extern GImage* gStairsset[4];
// 0 the up arrow (cyan), 1 the down arrow (red, drawn flipped).
extern GImage* gArrow[2];
extern GImage* gArrowMask[2];
// One 8 x 8 spot per object category, tinted with the category's colour.
extern GImage* gSpots[kGFXCategories];
extern GImage* gSpotMask;
extern GImage* gFloorDecorations[16];

// The colour (red, green, blue) of each object category: the spots and the
// map panel's texts and bars.
extern const uint32_t VRKX_Colors_iDMDBColorMark[kGFXCategories][3];

// The files the loaders read, relative to the data directory.
extern const char* const kGFXArrowFile;
extern const char* const kGFXSpotFile;

// Makes the two arrows and their masks from the arrow picture: false when
// they were made before (nothing changes), else true. A missing or unreadable
// picture leaves empty pictures and is not tried again.
bool GFXAux_LoadStairsArrows();
// Makes the spot mask and the 16 spots from the spot picture; false when they
// were made before, else true. Missing pictures as for the arrows.
bool GFXAux_LoadTinySpots();
// Draws the default tileset's pictures 0 to 13 unless they exist; true.
bool GFXAux_CheckDefaultTileset();

#endif
