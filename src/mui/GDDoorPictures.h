#ifndef VORNAK_MUI_GDDOORPICTURES_H
#define VORNAK_MUI_GDDOORPICTURES_H

class GImage;

// The door, creature and ornament pictures of the editor's help view, each
// halved after loading. Each table owns its pictures for the life of the
// program; a slot is null where no file is named, and holds a picture that is
// not valid where the file was missing or unreadable.
constexpr int kGDDoorSlots = 8;
constexpr int kGDDM2DoorSlots = 16;
constexpr int kGDCreatureSlots = 32;
constexpr int kGDDM2CreatureSlots = 256;
constexpr int kGDDoorOrnateSlots = 16;
constexpr int kGDFloorOrnateSlots = 256;

// Dungeon Master door types 0 to 3 (from packages\master\doors).
extern GImage* gDoors[kGDDoorSlots];
// Dungeon Master II door types 0 to 11 (from packages\skullkeep\doors).
extern GImage* gDM2Doors[kGDDM2DoorSlots];
// Dungeon Master creature types 0 to 26 (front views, packages\master\creatures).
extern GImage* gCreatures[kGDCreatureSlots];
// Dungeon Master II creature types 0 to 87 (front views from
// packages\skullkeep\creatures, some from vrk\dm2\creatures).
extern GImage* gDM2Creatures[kGDDM2CreatureSlots];
// Dungeon Master II door ornaments 0 to 15 (vrk\dm2\door ornates).
extern GImage* gDM2DoorsOrnates[kGDDoorOrnateSlots];
// Dungeon Master II floor ornaments 0 to 69 and 80 (vrk\dm2\floor ornates).
extern GImage* gDM2FloorOrnates[kGDFloorOrnateSlots];

// Loads every picture of the six tables again, in table order, and halves it
// (nearest neighbour, sizes rounded down); pictures of an earlier call are
// released. A missing file is reported by the image loader and leaves a
// picture that is not valid. True.
bool GD_LoadDoors();

// The file of each filled slot, in the order GD_LoadDoors reads them, with
// '\' separators: table name and slot, then the path.
struct tGDPictureFile {
  const char* table;
  int slot;
  const char* path;
};
// The number of files and file i (null past the end). The names are built
// once, on the first call.
int GD_DoorPictureFileCount();
const tGDPictureFile* GD_DoorPictureFile(int i);

#endif
