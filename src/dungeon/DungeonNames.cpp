/*
 * Holds constant tables indexed by object category, 0 to 15, with record sizes and two sets of
 * names, besides eight tile names. The dungeon file code multiplies counts by these sizes: 3
 * creatures of 16 bytes add 48 bytes.
 */
#include "dungeon/DungeonNames.h"

#include "dungeon/Dungeon.h"

const uint32_t _dms_ItemRawSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 2, 2, 2, 8, 4};

const uint32_t* Get_DMS_ItemRawSize() { return _dms_ItemRawSize; }

const char* const ____category[16] = {
    "DOOR",   "TELEPORTER", "TEXT",  "ACTUATOR", "CREATURE", "WEAPON", "CLOTHING", "POTION",
    "SCROLL", "CHEST",      "MISC",  "null",     "null",     "null",   "MISSILE",  "CLOUD"};

const char* const VRKX_Strings_sDatabases[16] = {
    "Door",   "Teleporter", "Text", "Actuator", "Creature", "Weapon", "Clothing", "Scroll",
    "Potion", "Container",  "Misc", "U1",       "U2",       "U3",     "Missile",  "Cloud"};

const char* const ____tilename[8] = {"WALL", "FLOOR",      "PIT",       "STAIRS",
                                     "DOOR", "TELEPORTER", "TRICKWALL", "EXTERN"};
