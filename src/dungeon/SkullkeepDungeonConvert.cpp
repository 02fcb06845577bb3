#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZMem.h"
#include "core/ZTableData.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"

// A first-game dungeon becomes a Dungeon Master II dungeon: the model is
// copied, the descriptors get the second game's form, each map's creature
// list is made anew from the creatures standing on it, and the objects whose
// meaning differs between the games are rewritten.

namespace {

// The activation list: row r describes the first-game item whose activation
// value is r, by its class ("CATEGORY") and its number within the class in
// the second game ("INDEX").
const char* const kActivationListPath = "vrk\\DM_ActivationList.csv";

struct tActivationClass {
  const char* word;
  int base;
};
const tActivationClass kActivationClasses[] = {
    {"Weapon", 0},      {"Clothing", 128},  {"Misc", 256},  {"Potion", 384},
    {"Creatures", 432}, {"Container", 480}, {"Scroll", 508}};

// Object categories the conversion rewrites.
const int kCategoryDoor = 0;
const int kCategoryText = 2;
const int kCategoryActuator = 3;
const int kCategoryCreature = 4;

const uint8_t kObjectsBit = 0x10;
const uint8_t kDoorButton = 0x40;  // bit 6 of a door's word at byte 2

// Actuator record: byte 2 bits 0-6 the type, the word at byte 2 bits 7-15 a
// 9-bit value; byte 4 bit 2 and bit 7 and byte 5 bits 4-7 are flags and the
// ornament of the second game.
const int kItemActuator = 4;  // first game: opened by an item
const int kItemActuatorDM2 = 3;
const int kOrnamentActuator = 127;  // first game: a wall ornament
const int kOrnamentActuatorDM2 = 126;
const uint8_t kByte4Set = 0x04;
const uint8_t kByte4Cleared = 0x80;
const int kValueMask = 0x1FF;

// The two wall ornaments added to map 0; the text behind an ornament
// actuator shows the second (bits 0-2 = 2, bits 3-9 = 92).
const int kAddedWallOrnament = 91;
const int kTextWallOrnament = 92;
const uint16_t kOrnamentText = 0x02E2;

// Bytes of a Dungeon Master II map descriptor that a converted map gets.
const uint8_t kDescriptorFlags[4] = {0x80, 0x01, 0x00, 0x00};  // bytes 2-5: u16 0x0180
const uint8_t kDescriptorByte14 = 0x30;
const uint16_t kKeptLayoutBits = 0xFFCF;  // level, width and height; bits 4-5 cleared

// A Lands of Lore creature is listed as this type, whatever its own.
const int kLoreCreatureType = 9;
const int kLoreDoorOrnamentShift = 2;
const int kLoreValueMask = 0x0F;

int WallActuatorType(int type) {
  switch (type) {
    case 1:
      return 24;
    case 2:
      return 42;
    case 3:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
      return 0;
    case 4:
      return kItemActuatorDM2;
    case 5:
      return 32;
    case 6:
      return 29;
    case 15:
      return 14;
    case kOrnamentActuator:
      return kOrnamentActuatorDM2;
    default:  // 0, 7, 10, 14, 18, 19 to 126 keep their type
      return type;
  }
}

int ActuatorType(const uint8_t* r) { return r[2] & 0x7F; }
void SetActuatorType(uint8_t* r, int type) {
  r[2] = static_cast<uint8_t>((r[2] & 0x80) | (type & 0x7F));
}
int ActuatorValue(const uint8_t* r) { return (r[2] >> 7) | (r[3] << 1); }
void SetActuatorValue(uint8_t* r, int value) {
  r[2] = static_cast<uint8_t>((r[2] & 0x7F) | ((value & 1) << 7));
  r[3] = static_cast<uint8_t>((value & kValueMask) >> 1);
}

dm_Reference NextLink(const uint8_t* r) { return static_cast<dm_Reference>(ZBytes::GetLE16(r)); }
void SetNextLink(uint8_t* r, dm_Reference ref) { ZBytes::PutLE16(r, ref); }

// The second game's value of activation row r, or -1 when the list has no
// such row or lacks one of its two cells.
int ActivationValue(ZTableData& list, int row) {
  const char* index = list.GetRowData(row, "INDEX");
  const char* category = list.GetRowData(row, "CATEGORY");
  if (index == nullptr || category == nullptr) return -1;
  int base = 0;
  for (const tActivationClass& c : kActivationClasses) {
    if (std::strcmp(category, c.word) == 0) base = c.base;
  }
  // strtol, not atoi: a number too long for an int stays defined.
  const unsigned long number = static_cast<unsigned long>(std::strtol(index, nullptr, 10));
  return static_cast<int>((number + static_cast<unsigned long>(base)) & kValueMask);
}

// The byte 4 and byte 5 of an actuator that shows a wall ornament of the
// second game: ornament position (in map 0's list) in byte 5 bits 4-7.
void MarkOrnamentActuator(uint8_t* r, int ornamentPosition) {
  SetActuatorType(r, kOrnamentActuatorDM2);
  r[5] = static_cast<uint8_t>((r[5] & 0x0F) | ((ornamentPosition & 0x0F) << 4));
  r[4] = static_cast<uint8_t>((r[4] | kByte4Set) & ~kByte4Cleared);
}

// Visits every object lying on the maps of the dungeon, maps in order, then
// x and y over the 32 x 32 corner, each tile's chain from its grid entry:
// gives every door its button, lists every creature on its map (as its own
// type, or as listedType when that is not negative) and hands each actuator
// with its tile type to convertActuator. An object is visited once: a chain
// that meets an object already visited (a cycle, or a chain that joins
// another tile's) ends there, so hostile links cost no more than the objects
// there are. The next link is read after the visit, so an object chained in
// by the visit is walked too. Returns the number of creatures met.
int ConvertMapObjects(
    SkullkeepDungeon& d, int listedType,
    const std::function<void(int tileType, dm_Reference ref, uint8_t* r)>& convertActuator) {
  std::bitset<Dungeon::kCategories * 1024> met;
  int creatures = 0;
  for (int m = 0; m < d.header.numberOfMaps; ++m) {
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) {
        const int tileType = d.maps[m].tiles[x * 256 + y] >> 5;
        d.WalkChain(d.maps[m].firstObject[x * 32 + y], [&](dm_Reference ref) {
          const int category = Dungeon::ReferenceCategory(ref);
          const size_t key = category * 1024 + Dungeon::ReferenceIndex(ref);
          if (met[key]) return false;
          met[key] = true;
          uint8_t* r = d.GetItemPointer(category, Dungeon::ReferenceIndex(ref));
          if (category == kCategoryDoor) {
            r[2] |= kDoorButton;
          } else if (category == kCategoryCreature) {
            d.AddMapCreature(m, listedType >= 0 ? listedType : r[4]);
            ++creatures;
          } else if (category == kCategoryActuator) {
            convertActuator(tileType, ref, r);
          }
          return true;
        });
      }
    }
  }
  return creatures;
}

}  // namespace

void SkullkeepDungeon::CopyModel(const Dungeon& source, bool lore) {
  initialised = 0;
  header = source.header;
  for (int m = 0; m < kMaxMaps; ++m) {
    const tDMMapDescriptor& plain = source.descriptors[m];
    descriptors[m] = plain;
    tDMMapDescriptor& ext = extDescriptors[m];
    ext = tDMMapDescriptor();
    std::memcpy(ext.unknown, kDescriptorFlags, sizeof(ext.unknown));
    ext.offsetX = plain.offsetX;
    ext.offsetY = plain.offsetY;
    ext.layout = static_cast<uint16_t>(plain.layout & kKeptLayoutBits);
    // The random-ornament counts have no place in the second game's file.
    ext.walls = static_cast<uint8_t>(WallOrnamentCount(plain));
    ext.floors = static_cast<uint8_t>(FloorOrnamentCount(plain));
    ext.doorsCreatures = plain.doorsCreatures;
    ext.experience = lore ? 0 : static_cast<uint8_t>(plain.experience & 0xF0);
    ext.byte14 = kDescriptorByte14;
    ext.doorTypes = plain.doorTypes;
  }

  columnIndex.clear();
  groundObjects.clear();
  if (lore) {
    // Save builds the list from the grids, and counts it anew.
    header.groundObjects = 0;
  } else {
    const size_t count = source.groundObjects.size() < header.groundObjects
                             ? source.groundObjects.size()
                             : header.groundObjects;
    groundObjects.assign(source.groundObjects.begin(), source.groundObjects.begin() + count);
  }
  // Text words the source counts but does not hold are written as 0, as the
  // first game's writer does.
  textWordCount = header.textWords;
  textWords.assign(header.textWords, 0);
  const size_t heldWords =
      source.textWords.size() < textWords.size() ? source.textWords.size() : textWords.size();
  std::copy(source.textWords.begin(), source.textWords.begin() + heldWords, textWords.begin());
  for (int c = 0; c < kCategories; ++c) objectLists[c] = source.objectLists[c];

  for (int m = 0; m < kMaxMaps; ++m) {
    const tDMMapBlock& from = source.maps[m];
    tDMMapBlock& to = maps[m];
    std::memcpy(to.creatureTypes, from.creatureTypes, sizeof(to.creatureTypes));
    std::memcpy(to.wallOrnaments, from.wallOrnaments, sizeof(to.wallOrnaments));
    std::memcpy(to.floorOrnaments, from.floorOrnaments, sizeof(to.floorOrnaments));
    std::memcpy(to.doorOrnaments, from.doorOrnaments, sizeof(to.doorOrnaments));
    for (int x = 0; x < 32; ++x) std::memcpy(&to.tiles[x * 256], &from.tiles[x * 256], 32);
    std::memcpy(to.firstObject, from.firstObject, sizeof(to.firstObject));
    if (!lore) continue;
    for (int i = 0; i < DoorOrnamentCount(descriptors[m]); ++i) {
      to.doorOrnaments[i] = static_cast<uint8_t>(to.doorOrnaments[i] + kLoreDoorOrnamentShift);
    }
    // The loader fills the grids; the tiles learn from them that they carry
    // objects.
    for (int i = 0; i < 32 * 32; ++i) {
      if (!IsNullReference(to.firstObject[i])) to.tiles[(i / 32) * 256 + i % 32] |= kObjectsBit;
    }
  }
}

void SkullkeepDungeon::PrepareConvertedLists() {
  for (int m = 0; m < header.numberOfMaps; ++m) {
    if (m == 0) {
      AddMapWallGraphics(0, kAddedWallOrnament);
      AddMapWallGraphics(0, kTextWallOrnament);
      continue;
    }
    descriptors[m].doorsCreatures &= 0x0F;
    extDescriptors[m].doorsCreatures &= 0x0F;
  }
}

bool SkullkeepDungeon::ConvertFrom(MasterDungeon* source) {
  if (!ZMem::IsValid(source)) return false;
  // The list is read when the first item actuator asks for it, so that a
  // dungeon without one converts without it; one that can't be read fails
  // the conversion.
  ZTableData activations;
  enum class tList { kUnread, kRead, kUnreadable } list = tList::kUnread;
  CopyModel(*source, false);
  PrepareConvertedLists();

  int keptItemActuators = 0;
  const int ornamentPosition = GetMapWallIndex(0, kAddedWallOrnament);
  const int creatures =
      ConvertMapObjects(*this, -1, [&](int tileType, dm_Reference ref, uint8_t* r) {
        if (tileType != DM_TILE_WALL) return;
        const int type = ActuatorType(r);
        if (type == kItemActuator) {
          if (list == tList::kUnread) {
            list = activations.LoadFile(kActivationListPath, true) ? tList::kRead : tList::kUnreadable;
          }
          if (list == tList::kUnreadable) return;
          // An activation value with no row leaves the actuator as it was.
          const int value = ActivationValue(activations, ActuatorValue(r));
          if (value < 0) {
            ++keptItemActuators;
            return;
          }
          SetActuatorType(r, kItemActuatorDM2);
          SetActuatorValue(r, value);
          r[4] |= kByte4Set;
        } else if (type == kOrnamentActuator) {
          MarkOrnamentActuator(r, ornamentPosition);
          // The text object that shows the ornament follows the actuator on its
          // tile and cell; with the text list full the actuator goes on without
          // one.
          const dm_Reference text = CreateNewReference(kCategoryText);
          uint8_t* t = GetItemPointer(kCategoryText, ReferenceIndex(text));
          if (IsNullReference(text) || t == nullptr) return;
          t[2] = static_cast<uint8_t>(kOrnamentText & 0xFF);
          t[3] = static_cast<uint8_t>(kOrnamentText >> 8);
          SetNextLink(t, NextLink(r));
          SetNextLink(r, static_cast<dm_Reference>((text & 0x3FFF) | (ref & 0xC000)));
        } else {
          SetActuatorType(r, WallActuatorType(type));
        }
      });

  if (list == tList::kUnreadable) return false;
  ZConsole::Print("Converted Creature = %d\n", creatures);
  if (keptItemActuators > 0) {
    ZConsole::Print("Conversion: %d item actuators kept (no activation row)\n", keptItemActuators);
  }
  return true;
}

bool SkullkeepDungeon::ConvertLoreModel(Dungeon* source) {
  if (!ZMem::IsValid(source)) return false;
  source->CheckItemsCount();
  CopyModel(*source, true);
  PrepareConvertedLists();

  const int ornamentPosition = GetMapWallIndex(0, kAddedWallOrnament);
  // Ornament actuators change on any tile, and get no text object.
  const int creatures =
      ConvertMapObjects(*this, kLoreCreatureType, [&](int, dm_Reference, uint8_t* r) {
        if (ActuatorType(r) != kOrnamentActuator) return;
        MarkOrnamentActuator(r, ornamentPosition);
        SetActuatorValue(r, ActuatorValue(r) & kLoreValueMask);
      });

  ZConsole::Print("Converted Creature = %d\n", creatures);
  return true;
}
