#ifndef VORNAK_MUI_GDINFOPANELS_H
#define VORNAK_MUI_GDINFOPANELS_H

class Dungeon;

// The help view of a map, drawn from y on: the door, creature and ornament
// pictures the map uses (in rows 50 pixels apart), its number, the cursor
// cell with its tile and the objects lying on it. Nothing at all without a
// dungeon or for a map number outside 0 to 255. True.
bool GD_DisplayHelpText(Dungeon* dungeon, int map, int y);

// Stand-alone forms: the first two draw nothing; DisplayTest blits a framed
// 448 x 272 test picture in the middle of the screen. True.
bool DisplayVRKVersion();
bool DisplayWelcome();
bool DisplayTest();

#endif
