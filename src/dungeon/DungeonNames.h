#ifndef VORNAK_DUNGEON_DUNGEONNAMES_H
#define VORNAK_DUNGEON_DUNGEONNAMES_H

#include <cstdint>

// Record sizes in bytes of the 16 object categories.
extern const uint32_t _dms_ItemRawSize[16];
const uint32_t* Get_DMS_ItemRawSize();

// Upper-case category names written and read by the dungeon description.
// Rows 7 and 8 read "POTION" and "SCROLL" although category 7 holds scrolls
// and 8 potions: the description reads them back with this same numbering.
extern const char* const ____category[16];

// The editor's mixed-case category names, which follow the real contents.
extern const char* const VRKX_Strings_sDatabases[16];

#endif
