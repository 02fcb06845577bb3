#ifndef VORNAK_GDAT_DMPALETTES_H
#define VORNAK_GDAT_DMPALETTES_H

// Colour tables of the picture items.
//
// The 16-colour tables hold rows of (red, green, blue, 0) with 4-bit
// components (0 to 15); a component becomes 8 bits by multiplying it by 17.
// The Dungeon Master II table holds 8-bit components stored in the order
// blue, green, red, 0.

// Alternate colour of a first-game picture: 1 to 7 replace palette entries 9
// and 10 by a pair of rows of cPaletteReplacement; 0, and any value above 7,
// leave the palette as it is.
typedef int tDMAlternateColor;

constexpr int kDMPaletteSize = 16;
constexpr int kDM2PaletteSize = 256;
constexpr int kHighestAlternateColor = 7;

// Palette entries that an alternate colour replaces.
constexpr int kAlternateEntryA = 9;
constexpr int kAlternateEntryB = 10;

extern const int cDMStandardPalette[kDMPaletteSize][4];
extern const int cPaletteReplacement[kDMPaletteSize][4];
extern const int cIMG7Palette[kDMPaletteSize][4];
extern const int cDM2Palette[kDM2PaletteSize][4];

// For alternate colour 1 to 7 (index 0 unused): the rows of
// cPaletteReplacement that entries 9 and 10 take.
extern const int cAlternateColorRows[kHighestAlternateColor + 1][2];

// Component (index mod 256, component mod 4) of cDM2Palette: 0 blue, 1 green,
// 2 red, 3 always 0. Negative arguments wrap the same way, so the table is
// never read outside.
int GetDM2PaletteColor(int index, int component);

// Packed colour (MakeColor4) of a 16-colour table row, components scaled to
// 8 bits.
unsigned long DMPaletteColor(const int row[4]);

// Packed colour of cDM2Palette entry index (0 to 255).
unsigned long DM2PaletteColor(int index);

#endif
