#ifndef VORNAK_MUI_VRKX_STRINGS_H
#define VORNAK_MUI_VRKX_STRINGS_H

#include <cstdint>

// VRKX_Strings_sDatabases, the names of the object categories.
#include "dungeon/DungeonNames.h"

// The names the map panel prints: tile types with their text colours, object
// categories, stairs and door attributes, actuators, items and creatures.

extern const char* const VRKX_Strings_sDMTiles[8];
extern const uint32_t VRKX_Colors_iDMTiles[8][3];
extern const char* const VRKX_Strings_sDMStairsLead[2];
extern const char* const VRKX_Strings_sDMDirection[2];
extern const char* const VRKX_Strings_sDMContainer[1];
// Row 0 is "Champion Prison", which no subtype reaches; subtype n is row n + 1.
extern const char* const VRKX_Strings_sWallActuators[20];
extern const char* const VRKX_Strings_sFloorActuators[9];
extern const char* const wpStrings[46];
extern const char* const cloStrings[58];
extern const char* const miscStrings[53];
extern const char* const poStrings[21];
// Empty until a dungeon loader writes its creature names here.
extern char VRKX_Strings_sCreaturesName[256][32];

// The name of an object's subtype as the map panel lists it: by category
// (actuators by whether they lie on a wall), or "" when the category has no
// names or the subtype is outside its table.
const char* VRKX_ObjectName(int category, int subtype, bool onWall);

#endif
