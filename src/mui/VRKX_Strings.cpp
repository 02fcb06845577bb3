/*
 * Holds the name tables of the map panel and turns an object's category and subtype into a text.
 * VRKX_ObjectName picks the table by category and uses the subtype as its row, with a bounds check
 * on each path, so that an unknown object gives an empty text and never null. The tables are
 * constant except the creature names, which are filled at run time. A row's position is its
 * meaning, so inserting or sorting rows renames every object after the change.
 */
#include "mui/VRKX_Strings.h"

const char* const VRKX_Strings_sDMTiles[8] = {"Wall", "Floor",      "Pit",       "Stairs",
                                              "Door", "Teleporter", "Fake wall", "Extern"};
// Row for row with the tile names above: tile 5, "Teleporter", is printed in red 64, green 128,
// blue 255. A change of order in one table must be made in the other.
const uint32_t VRKX_Colors_iDMTiles[8][3] = {{128, 128, 128}, {192, 192, 192}, {128, 96, 96},
                                             {192, 128, 64},  {220, 220, 220}, {64, 128, 255},
                                             {255, 192, 0},   {255, 0, 255}};
const char* const VRKX_Strings_sDMStairsLead[2] = {"Down", "Up"};
const char* const VRKX_Strings_sDMDirection[2] = {"West/East", "North/South"};
const char* const VRKX_Strings_sDMContainer[1] = {"Chest"};

// Shifted by one against the subtype: subtype 7 reads row 8, "Actuator 7", and subtype 18 reads
// the last row, "The End".
const char* const VRKX_Strings_sWallActuators[20] = {
    "Champion Prison", "None",        "Something",          "Alcove Item",
    "Item",            "Item Eater",  "Trigger",            "Counter",
    "Actuator 7",      "Spell Shooter", "Weapon Shooter",   "Double Spell Shooter",
    "Item Eater Toggler", "Mouse Toggler", "Item Removal Toggler", "Actuator 14",
    "General Shooter", "Item Exchanger", "Item Eater Disappear", "The End"};
// Not shifted, unlike the wall table: subtype 2 reads row 2, "Actuator 2".
const char* const VRKX_Strings_sFloorActuators[9] = {
    "None",  "Everything", "Actuator 2",         "Party",       "Pad Item",
    "Act 5", "Creature Generator", "Creature", "Carried Item"};

// Category 5. The declared size must equal the number of names here and in the tables below: Row
// takes its limit from it, and a row without a name would be a null pointer. Subtype 8 is
// "Dagger", 45 is the last name and 46 gives an empty text.
const char* const wpStrings[46] = {
    "Eye of Time", "StormRing", "Torch", "Flamitt", "Staff of Claws", "Bolt Blade", "Fury",
    "The Firestaff", "Dagger", "Falchion", "Sword", "Rapier", "Sabre", "Samourai Sword", "Delta",
    "Diamond Edge", "Vorpal Blade", "The Inquisitor", "Axe", "Hard Cleave", "Mace",
    "Mace of Order", "Morningstar", "Club", "Stone Club", "Bow", "Crossbow", "Arrow", "Slayer",
    "Sling", "Rock", "Poison Dart", "Throwing Star", "Stick", "Staff", "Wand", "Teowand",
    "Yew Staff", "Staff of Manar", "Snake Staff", "The Conduit", "Dragon Spit", "Sceptre of Lyf",
    "Horn of Fear", "Speedbow", "The Firestaff Powered"};
// Category 6, subtypes 0 to 57.
const char* const cloStrings[58] = {
    "Cape", "Cloak of Night", "Barbarian Hide", "Sandals", "Leather Boots", "Robe Top",
    "Robe Bottom", "Fine Robe Top", "Fine Robe Bottom", "Kirtle", "Silk Shirt", "Tabard", "Gunna",
    "Elven Doublet", "Elven Huke", "Elven Boots", "Leather Jerkin", "Leather Pants",
    "Suede Boots", "Blue Pants", "Tunic", "Ghi", "Ghi Trousers", "Calista", "Crown of Nerra",
    "Bezertker Helm", "Helmet", "Basinet", "Buckler", "Hide Shield", "Wooden Shield",
    "Small Shield", "Mail Aketon", "Leg Mail", "Mithral Aketon", "Mithral Mail", "Casque n Coif",
    "Hosen", "Armet", "Torso Plate", "Leg Plate", "Foot Plate", "Large Shield", "Helm of Lyte",
    "Plate of Lyte", "Poleyn of Lyte", "Greaves of Lyte", "Shield of Lyte", "Helm of Darc",
    "Plate of Darc", "Poleyn of Darc", "Greaves of Darc", "Shield of Darc", "Dexhelm",
    "Flamebain", "Power Towers", "Boots of Speed", "Halter"};
// Category 10, subtypes 0 to 52. "Bones of Hero" (5) and "Bones" (52) are separate subtypes.
const char* const miscStrings[53] = {
    "Compass", "Waterskin", "Jewel Symal", "Illumulet", "Ashes", "Bones of Hero", "Copper Coin",
    "Silver Coin", "Gold Coin", "Iron Key", "Key of B", "Solid Key", "Square Key",
    "Tourquoise Key", "Cross Key", "Onyx Key", "Skeleton Key", "Gold Key", "Winged Key",
    "Topaz Key", "Sapphire Key", "Emerald Key", "Ruby Key", "Ra Key", "Master Key", "Boulder",
    "Blue Gem", "Orange Gem", "Green Gem", "Apple", "Corn", "Bread", "Cheese", "Screamer Slice",
    "Worm Round", "Drumstick", "Dragon Steak", "Gem of Ages", "Ekkhard Cross", "Moonstone",
    "The Hellion", "Pendant Feral", "Magical Box Blue", "Magical Box Green", "Mirror of Dawn",
    "Rope", "Rabbits Foot", "Corbamite", "Choker", "Lock Picks", "Magnifier", "Zokathra Spell",
    "Bones"};
// Category 8, subtypes 0 to 20; bombs and flasks share the table with the potions, "Water Flask"
// being 15 and "Empty Flask" 20.
const char* const poStrings[21] = {
    "Mon Potion", "Um Potion", "Des Potion", "Ven Potion", "Sar Potion", "Zo Potion",
    "Ros Potion", "Ku Potion", "Dane Potion", "Neta Potion", "Anti Venin", "Ma Potion",
    "Ya Potion", "Ee Potion", "Vi Potion", "Water Flask", "Kath Bomb", "Pew Bomb", "Ra Bomb",
    "Ful Bomb", "Empty Flask"};

// Each row holds up to 31 characters and the closing zero. A row not yet written reads as an empty
// text, the same answer as for a subtype out of range.
char VRKX_Strings_sCreaturesName[256][32] = {};

namespace {

// The table is passed by reference to keep its length in the type, so N follows the declaration
// and no call has to state a size. The test for a negative subtype comes before the table is read.
template <int N>
const char* Row(const char* const (&table)[N], int subtype) {
  return subtype >= 0 && subtype < N ? table[subtype] : "";
}

}  // namespace

// The result points into the tables and must not be freed. For a creature it points at the
// writable row, so its text changes when new names are loaded.
const char* VRKX_ObjectName(int category, int subtype, bool onWall) {
  switch (category) {
    case 3:
      // Only this category looks at onWall. The limit is 18 and not 19 because of the added 1: row
      // 19 is the last.
      if (onWall) return subtype >= 0 && subtype <= 18 ? VRKX_Strings_sWallActuators[subtype + 1] : "";
      return Row(VRKX_Strings_sFloorActuators, subtype);
    case 4:
      return subtype >= 0 && subtype < 256 ? VRKX_Strings_sCreaturesName[subtype] : "";
    case 5:
      return Row(wpStrings, subtype);
    case 6:
      return Row(cloStrings, subtype);
    case 8:
      return Row(poStrings, subtype);
    case 9:
      return Row(VRKX_Strings_sDMContainer, subtype);
    // Only subtype 0, "Chest", has a name here.
    case 10:
      return Row(miscStrings, subtype);
    default:
      return "";
  }
}
