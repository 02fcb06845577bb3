/*
 * Fills six tables of picture pointers from lists of names, where the position of a name is its
 * slot. One list of files, built on first use, joins each name with its table, slot and path; the
 * loading and the public listing both follow it, so their order agrees. A load first empties the
 * tables, then reads and halves the pictures one by one. The tables own the pictures, so a pointer
 * taken from one is dead after the next load.
 */
#include "mui/GDDoorPictures.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZPrintf.h"

// All slots start null, so the first load can clear the tables like any later one, and a slot
// without a file stays null.
GImage* gDoors[kGDDoorSlots] = {};
GImage* gDM2Doors[kGDDM2DoorSlots] = {};
GImage* gCreatures[kGDCreatureSlots] = {};
GImage* gDM2Creatures[kGDDM2CreatureSlots] = {};
GImage* gDM2DoorsOrnates[kGDDoorOrnateSlots] = {};
GImage* gDM2FloorOrnates[kGDFloorOrnateSlots] = {};

namespace {

// The position is the door type and the name is part of the file name: type 2 is read from "Metal
// D1.bmp".
const char* const kDoorNames[] = {"Iron Grate", "Wooden", "Metal", "Force Field"};

// Slots 0, 8 and 11 show the same door, as do 4 and 10.
const char* const kDM2DoorNames[] = {
    "Iron Grate",      "Wooden Door", "Metal",    "Porticullis", "Clan Stone Door",  "Skull Grate",
    "Thorn Roots",     "Web Door",    "Iron Grate", "Demon Gate", "Clan Stone Door", "Iron Grate"};

// The order matters: a name put in or taken out moves all later creatures to another type.
const char* const kCreatureNames[] = {
    "Giant Scorpion", "Swamp Slime",     "Giggler",       "Wizards Eye", "Pain Rat",
    "Ruster",         "Screamer",        "Rockpile",      "Ghost",       "Stone Golem",
    "Mummy",          "Black Flame",     "Skeleton",      "Couatl",      "Jawa",
    "Magenta Worm",   "Trolin",          "Giant Wasp",    "Animated Armour", "Materializer",
    "Water Elemental", "Oitu",           "Demon",         "Lord Chaos",  "Red Dragon",
    "Evil Lord",      "Grey Lord"};

// A name that begins with '[' is one of the editor's own pictures under
// vrk\dm2\creatures, named by the type in hexadecimal; the others are the
// front views under packages\skullkeep\creatures.
const char* const kDM2CreatureNames[] = {
    "Thorn Demon", "Cavern Table", "Vortex", "Amplifier", "Bush", "Pillar", "Stalagmite",
    "Boulder", "Face Pillar", "Glop", "Laboratory Table", "Stone Altar", "Rocky", "Giggler",
    "Thicket Thief", "Tiger Striped Worm", "Spectre", "Power Crystal", "Tree Gorgon", "Fountain",
    "Tree", "Obelisk (Marks)", "Skull Brazier", "Lord Dragoth", "Cave In", "Wood Table",
    "Magik Cauldron", "[Evil Attack Minion", "Tower Bat", "Archer-Guard", "...", "Vexirk King",
    "Dark Vexirk", "[Pit Ghost", "[Merchant", "Cavern Bat", "Spiked Capstan", "Evil Fountain",
    "Mummy", "Pipe Shaft", "...", "Lightning Rod", "[SarDes Minion", "[Evil Scout Minion",
    "Merchant Guard", "Barrel", "Magik Reflector", "Boiler", "[Scout Minion", "[Attack Minion",
    "[Carry Minion", "[Fetch Minion", "[Guard Minion", "[U-Haul Minion", "Pulse Rod", "Flame Orb",
    "Veg Mouth", "[Tombstone", "[Merchant Tombstone", "Trading Table (Sells)",
    "Trading Table (Buys)", "[Obelisk", "[Obelisk", "[Obelisk", "Wood Directions", "Skeleton",
    "Axeman", "[Bad Merchant", "[Magik Merchant", "[Evil Scout Minion", "Void Door",
    "Steam Engine", "Axeman Thief", "Ghost", "Wolf", "Cavern Table", "[Dragoth Attack Minion",
    "Stone Table", "[Door Ghost", "Stone Table", "Floorspikes", "Spiked Wall", "Dru Tan",
    "Cavern Table", "Flying Chest", "Pedistal", "...", "[Evil Attack Minion"};

// The number is part of the file name too: entry 2 is "02 - Square Grid.bmp". Moving a name
// therefore changes both its slot and the file that is looked for.
const char* const kDoorOrnateNames[] = {
    "", "", "Square Grid", "Metal Bars", "Jeweled Decoration", "Wood Ven", "Arched Grid",
    "Square Lock", "Metal Block", "Golden Dragons", "Red Triangle Lock", "Triangle Lock",
    "Force Field Yellow", "Damaged Metal", "", "Copper Circle"};

// Entries 0 to 69; entry 80 follows them in the table.
const char* const kFloorOrnateNames[] = {
    "", "Rock", "Arch Cave to Forest", "", "Hexagonal Pad", "Swamp", "Arch Cave to Cave",
    "Flowers", "Fire Rift", "Grid", "Cauldron Top", "Rounded Grid", "Pad", "",
    "Arch Forest to Village", "Arch Village to Forest", "", "Cave Hexagonal Pad", ".", "", "", "",
    "", "Arch Forest to Crypt", "Teleporter Pad", "", "Arch Angel", "Arch Crypt to Fog",
    "Arch Stone to Stone", "Arch Forest to Forest", "Dirt", "Arch Wood", "Arch Forest to Fog", "",
    "Arch Portal to Void", "Power Pad", "Arch Void to Portal", "", "", "", "Void Tile", "", "",
    "Spirit Circle", "", "Cave Pit Filled", "", "", "", "", "Arch Forest", "", "", "",
    "Arch Forest to Keep", "Arch Keep to Forest", "", "Wooden Pit Trap", "Swamp", "",
    "Zo Mountain", "Bush Cut", "Vi Altar", "Ghost Merchant", "Cave Circle", "Zo Portal",
    "Lightning Rod Engine", "", "", ""};
// Kept apart from the list, which would otherwise need fillers for 70 to 79; those slots get no
// file and stay null.
const int kFloorOrnateLast = 80;
const char* const kFloorOrnateLastName = "Floorspikes";

// A comma lost between two names would join them into one string and shift the rest by one slot;
// the counts catch that when compiling.
static_assert(sizeof(kDM2CreatureNames) / sizeof(kDM2CreatureNames[0]) == 88, "88 types");
static_assert(sizeof(kFloorOrnateNames) / sizeof(kFloorOrnateNames[0]) == 70, "entries 0-69");
static_assert(sizeof(kCreatureNames) / sizeof(kCreatureNames[0]) == 27, "27 types");

// One picture to load: it goes to table[slot], while tableName is the same table in words for the
// public list.
struct tFile {
  GImage** table;
  int slot;
  const char* tableName;
  std::string path;
};

std::string Format(const char* format, ...) Z_PRINTF_FORMAT(1, 2);
// Text beyond 255 characters is cut, not overrun: vsnprintf keeps room for the terminating zero.
// The result is copied into a string before the buffer goes.
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

// Makes 218 entries: 4 + 12 + 27 + 88 + 16 + 71. Slots aren't checked against the table sizes here
// or at loading, so a longer name list needs a table that holds it.
std::vector<tFile> MakeFiles() {
  std::vector<tFile> files;
  int i = 0;
  for (const char* name : kDoorNames) {
    files.push_back({gDoors, i++, "gDoors", Format("packages\\master\\doors\\%s D1.bmp", name)});
  }
  i = 0;
  for (const char* name : kDM2DoorNames) {
    files.push_back(
        {gDM2Doors, i++, "gDM2Doors", Format("packages\\skullkeep\\doors\\%s D1.bmp", name)});
  }
  i = 0;
  for (const char* name : kCreatureNames) {
    files.push_back({gCreatures, i++, "gCreatures",
                     Format("packages\\master\\creatures\\%s - Front.bmp", name)});
  }
  i = 0;
  for (const char* name : kDM2CreatureNames) {
    // The path is made before the i++ below, as it needs the same number as the slot. Type 27,
    // "[Evil Attack Minion", gives "1B - Evil Attack Minion.bmp": name + 1 drops the bracket.
    std::string path = name[0] == '['
                           ? Format("vrk\\dm2\\creatures\\%02X - %s.bmp", i, name + 1)
                           : Format("packages\\skullkeep\\creatures\\%s - Front.bmp", name);
    files.push_back({gDM2Creatures, i++, "gDM2Creatures", path});
  }
  i = 0;
  for (const char* name : kDoorOrnateNames) {
    // Here i serves slot and path, so it is raised afterwards. A braced list is evaluated from
    // left to right: i++ for the slot would give the path the next number.
    files.push_back({gDM2DoorsOrnates, i, "gDM2DoorsOrnates",
                     Format("vrk\\dm2\\door ornates\\%02d - %s.bmp", i, name)});
    i++;
  }
  i = 0;
  for (const char* name : kFloorOrnateNames) {
    files.push_back({gDM2FloorOrnates, i, "gDM2FloorOrnates",
                     Format("vrk\\dm2\\floor ornates\\%02d - %s.bmp", i, name)});
    i++;
  }
  files.push_back({gDM2FloorOrnates, kFloorOrnateLast, "gDM2FloorOrnates",
                   Format("vrk\\dm2\\floor ornates\\%02d - %s.bmp", kFloorOrnateLast,
                          kFloorOrnateLastName)});
  return files;
}

const std::vector<tFile>& Files() {
  static const std::vector<tFile> files = MakeFiles();
  return files;
}

// The public view of the list, made with it.
const std::vector<tGDPictureFile>& PublicFiles() {
  // The entries point into the strings of Files(), which must therefore never change. That list is
  // complete before this one, so at exit it is also destroyed after it.
  static const std::vector<tGDPictureFile> list = [] {
    std::vector<tGDPictureFile> out;
    for (const tFile& f : Files()) out.push_back({f.tableName, f.slot, f.path.c_str()});
    return out;
  }();
  return list;
}

// Taking the array by reference lets the compiler find N, so the whole table is covered, unused
// slots included; deleting a null pointer does nothing.
template <size_t N>
void Clear(GImage* (&table)[N]) {
  for (GImage*& picture : table) {
    delete picture;
    picture = nullptr;
  }
}

}  // namespace

bool GD_LoadDoors() {
  Clear(gDoors);
  Clear(gDM2Doors);
  Clear(gCreatures);
  Clear(gDM2Creatures);
  Clear(gDM2DoorsOrnates);
  Clear(gDM2FloorOrnates);
  for (const tFile& file : Files()) {
    GImage* picture = new GImage(file.path.c_str(), IMGFORMAT_BMP);
    // A picture that is not valid stays empty: there is nothing to halve.
    if (picture->IsValid()) picture->Rescale(0.5f, false);
    // Stored even when not valid, so a null slot means that no file is named, not that reading
    // failed.
    file.table[file.slot] = picture;
  }
  return true;
}

int GD_DoorPictureFileCount() { return static_cast<int>(PublicFiles().size()); }

// i counts files across the tables and is not a slot: file 4 is slot 0 of gDM2Doors, and file 217,
// the last, is slot 80 of gDM2FloorOrnates. A negative i gives null too.
const tGDPictureFile* GD_DoorPictureFile(int i) {
  const std::vector<tGDPictureFile>& list = PublicFiles();
  return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}
