/*
 * Turns a loaded dungeon into a Lua script and, separately, a table of object definitions into Lua
 * blocks. ExportDSB loads the dungeon and lends it to a project, whose ExportDungeon reads the
 * mapping tables, writes maps and champions, gathers objects from the tiles in one pass per kind,
 * and then writes them. Gathering comes before the burst because its opening line carries the
 * object count. Object numbers come from a global counter that restarts with each gathering, so
 * two exports must not be interleaved.
 */
#include "export/DSBProject.h"

#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZTableData.h"
#include "export/DSBExVar.h"
#include "export/DSBObject.h"
#include "export/DSBObjectCreature.h"
#include "export/ExportHooks.h"

namespace {

// In the order of eTable, since ExportDungeon loads entry t into xTables[t]; reordering one list
// alone would give objects names from the wrong table.
const char* const kTableFiles[] = {
    "vrk\\DSB_Monsters.csv", "vrk\\DSB_Weapons.csv", "vrk\\DSB_Clothes.csv",
    "vrk\\DSB_Potions.csv",  "vrk\\DSB_Misc.csv",    "vrk\\DSB_Door.csv",
    "vrk\\DSB_DoorGFX.csv"};
const char* const kObjectDefinitions = "vrk\\DSB_ObjDef.csv";

const int kCellOfTile = 4;        // the cell of objects that stand for the whole tile

// Object categories and the record bytes read from them.
const int kCategoryDoor = 0;
const int kCategoryTeleporter = 1;
const int kCategoryCreature = 4;
const int kCategoryWeapon = 5;
const int kCategoryClothing = 6;
const int kCategoryPotion = 8;
const int kCategoryMisc = 10;
const int kLastItemCategory = 14;

// Tile byte: bits 5-7 type, bit 4 objects on the tile; bit 2 of stairs set
// for up; bit 3 of a teleporter set when it is open, bit 2 when visible; bit
// 2 of a trick wall set when open, bit 0 when imaginary.
const uint8_t kObjectsBit = 0x10;
const uint8_t kStairsUpBit = 0x04;
const uint8_t kTeleporterOpenBit = 0x08;
const uint8_t kTeleporterVisibleBit = 0x04;
const uint8_t kTrickWallPassable = 0x05;
const int kDoorButtonBit = 0x40;  // of a door record's byte 2

// The top three bits: tile 0x98 has type 4, and its low bits 0x18 are flags.
int TileType(DM_TILE tile) { return tile >> 5; }

// The byte at offset of the reference's record, when the record has it.
bool RecordByte(const Dungeon& d, dm_Reference ref, uint32_t offset, int* value) {
  int category = Dungeon::ReferenceCategory(ref);
  const uint8_t* record = d.GetItemPointer(category, Dungeon::ReferenceIndex(ref));
  // The category indexes objectLists only after a record was found for it. An offset equal to
  // recordSize is already past the end.
  if (record == nullptr || offset >= d.objectLists[category].recordSize) return false;
  *value = record[offset];
  return true;
}

// Low byte first: bytes 0x2C, 0x01 give 0x012C, which is 300. On false the value keeps what the
// caller put there.
bool RecordWord(const Dungeon& d, dm_Reference ref, uint32_t offset, int* value) {
  int low = 0;
  int high = 0;
  if (!RecordByte(d, ref, offset, &low) || !RecordByte(d, ref, offset + 1, &high)) return false;
  *value = low | (high << 8);
  return true;
}

// '1' where the party can stand or walk through: floor, pit, stairs, door,
// teleporter, and a trick wall that is open or imaginary.
char TextMapCell(DM_TILE tile) {
  int type = TileType(tile);
  // Relies on the types from floor to teleporter having consecutive numbers.
  if (type >= DM_TILE_FLOOR && type <= DM_TILE_TELEPORTER) return '1';
  if (type == DM_TILE_TRICKWALL && (tile & kTrickWallPassable) != 0) return '1';
  return '0';
}

// An empty table, after a line naming the file, when it can't be read.
std::unique_ptr<ZTableData> LoadTable(const char* path) {
  auto table = std::make_unique<ZTableData>();
  // The result is not tested: callers get a table in either case and use it without a null check.
  table->LoadFile(path, true);
  return table;
}

bool SaveFile(ZFile& file, const char* path) {
  file.EndWrite();
  if (path != nullptr) return file.WriteFile(path);
  ZConsole::Error("Can't write file (no path)\n");
  return false;
}

}  // namespace

DSBProject::DSBProject() {}

DSBProject::~DSBProject() { ReleaseObjects(); }

// Destroys the objects, and with them their exvars, then asks for the vector's storage back, which
// can be large after a full export.
void DSBProject::ReleaseObjects() {
  xObjects.clear();
  xObjects.shrink_to_fit();
}

DSBObject* DSBProject::GetObject(int slot) const {
  if (slot < 0 || slot >= GetObjectCount()) return nullptr;
  return xObjects[slot].get();
}

// Null leaves an earlier dungeon in place. The dungeon must outlive its use by the project.
bool DSBProject::SetDungeon(Dungeon* dungeon) {
  if (dungeon == nullptr) return false;
  xDungeon = dungeon;
  return true;
}

// DM and CSB reach engine 0 through the default.
int DSBProject::GetEngine(eDSBGameMode mode) {
  switch (mode) {
    case eDSBGameSK:
      return 3;
    case eDSBGameEOB:
      return 4;
    case eDSBGameLOL:
      return 7;
    default:
      return 0;
  }
}

// With a null column LookUp fails, so items keep the name they were made with and a plain door
// becomes "door_".
const char* DSBProject::GetMappingColumn(eDSBGameMode mode) {
  switch (mode) {
    case eDSBGameDM:
      return "DSB-DM";
    case eDSBGameCSB:
      return "DSB-CSB";
    case eDSBGameSK:
      return "DSB-SK";
    default:
      return nullptr;
  }
}

// Ownership is taken on entry, so a refused object is destroyed on return; callers must not touch
// the pointer after this call.
bool DSBProject::PlaceObject(DSBObject* object) {
  std::unique_ptr<DSBObject> owned(object);
  if (IsFull()) {
    if (!bTableFullReported) {
      ZConsole::Error("DSB: the export holds at most %d objects; the rest is left out\n", kObjectSlots);
    }
    bTableFullReported = true;
    return false;
  }
  // The collectors place each object before making the next, so slot s holds object number s + 1.
  xObjects.push_back(std::move(owned));
  return true;
}

bool DSBProject::LookUp(eTable table, int row, const char* column, std::string* text) {
  text->clear();
  // The tables are loaded only while ExportDungeon runs.
  if (column == nullptr || !xTables[table]) return false;
  if (!xTables[table]->GetString(row, column, text)) return false;
  // An empty cell reads as one blank: the table has no name for that game.
  if (text->find_first_not_of(' ') != std::string::npos) return true;
  text->clear();
  return false;
}

// Goes map by map and row by row, whatever the size of the map. This order decides the order of
// the objects within a pass, and so their numbers.
template <typename Visit>
void DSBProject::ScanTiles(Visit visit) {
  for (int map = 0; map < xDungeon->GetNumberOfMaps(); ++map) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) visit(map, x, y);
    }
  }
}

// Adds the map's offset: tile (3, 5) of a map at (10, 2) lands at (13, 7). A null name keeps the
// object's default. The object belongs to the table afterwards, or is gone if that was full.
void DSBProject::PlaceAt(DSBObject* object, const char* name, int map, int x, int y, int cell) {
  const tDMMapDescriptor& d = xDungeon->descriptors[map];
  if (name != nullptr) object->SetName(name);
  object->SetPosition(map, d.offsetX + x, d.offsetY + y, cell);
  PlaceObject(object);
}

template <typename Visit>
void DSBProject::ForEachDoor(Visit visit) {
  ScanTiles([&](int map, int x, int y) {
    DM_TILE tile = xDungeon->maps[map].tiles[x * 256 + y];
    if (TileType(tile) != DM_TILE_DOOR || (tile & kObjectsBit) == 0) return;
    // Tiles are stored 256 to a column but first objects 32 to a column: tile (2, 3) is at 515 in
    // one array and at 67 in the other.
    xDungeon->WalkChain(xDungeon->maps[map].firstObject[x * 32 + y], [&](dm_Reference ref) {
      int flags = 0;
      if (Dungeon::ReferenceCategory(ref) == kCategoryDoor && RecordByte(*xDungeon, ref, 2, &flags)) {
        visit(map, x, y, flags);
      }
      return true;
    });
  });
}

// Goes by the tile type alone, so a door tile without a door record still gets its frame.
void DSBProject::CollectDoorFrames() {
  ScanTiles([&](int map, int x, int y) {
    if (TileType(xDungeon->maps[map].tiles[x * 256 + y]) != DM_TILE_DOOR) return;
    PlaceAt(new DSBObject(), "doorframe", map, x, y, kCellOfTile);
  });
}

void DSBProject::CollectDoors(const char* column) {
  // Record byte 2: bit 0 picks one of the map's two door types, bits 1-4 the
  // ornament (0 none, n the map's door ornament n - 1).
  ForEachDoor([&](int map, int x, int y, int flags) {
    int types = xDungeon->descriptors[map].doorTypes;
    // With types 0x52, bit 0 set picks door type 5 and bit 0 clear picks 2.
    int doorType = (flags & 1) != 0 ? types >> 4 : types & 0x0F;
    int ornament = (flags >> 1) & 0x0F;
    std::string kind;
    std::string ornamentText;
    std::string absolute;
    // A failed lookup leaves the text empty; the door is still placed, under a shorter name.
    LookUp(kDoor, doorType, column, &kind);
    std::string name = "door_" + kind;
    if (ornament > 0) {
      int graphic = xDungeon->maps[map].doorOrnaments[ornament - 1];
      LookUp(kDoorGFX, graphic, column, &ornamentText);
      // An absolute ornament replaces the kind in the name: kind "a" with ornament "b" gives
      // "door_a_b", or "door_b" when absolute.
      bool isAbsolute = LookUp(kDoorGFX, graphic, "ABSOLUTE", &absolute) && absolute == "yes";
      name = isAbsolute ? "door_" + ornamentText : "door_" + kind + "_" + ornamentText;
    }
    PlaceAt(new DSBObject(), name.c_str(), map, x, y, kCellOfTile);
  });
}

void DSBProject::CollectDoorButtons() {
  ForEachDoor([&](int map, int x, int y, int flags) {
    if ((flags & kDoorButtonBit) != 0) PlaceAt(new DSBObject(), "doorbutton", map, x, y, kCellOfTile);
  });
}

void DSBProject::CollectItems(int category, eDSBGameMode mode, const char* column) {
  eTable table;
  switch (category) {
    case kCategoryCreature:
      table = kMonsters;
      break;
    case kCategoryWeapon:
      table = kWeapons;
      break;
    case kCategoryClothing:
      table = kClothes;
      break;
    case kCategoryPotion:
      table = kPotions;
      break;
    case kCategoryMisc:
      table = kMisc;
      break;
    default:
      return;  // scrolls, containers and the rest are not exported
  }
  ScanTiles([&](int map, int x, int y) {
    if ((xDungeon->maps[map].tiles[x * 256 + y] & kObjectsBit) == 0) return;
    xDungeon->WalkChain(xDungeon->maps[map].firstObject[x * 32 + y], [&](dm_Reference ref) {
      if (Dungeon::ReferenceCategory(ref) != category) return true;
      std::string name;
      int type = 0;
      if (category == kCategoryCreature) {
        int group = 0;
        // Byte 4 is the creature type, byte 14 holds the size of the group. A record without
        // either is skipped whole.
        if (!RecordByte(*xDungeon, ref, 4, &type) || !RecordByte(*xDungeon, ref, 14, &group)) return true;
        bool found = LookUp(table, type, column, &name);
        // Bits 5-6 hold the count less one: 0x40 gives 2 + 1 = 3 creatures.
        int count = ((group >> 5) & 3) + 1;
        for (int i = 0; i < count; ++i) {
          int hp = 0;
          // The hit points are words at bytes 6, 8, 10 and 12. Byte 14 was found inside the record
          // above, so these reads stay inside it too.
          RecordWord(*xDungeon, ref, 6 + 2 * i, &hp);
          DSBObjectCreature* creature = new DSBObjectCreature();
          creature->SetHP(static_cast<unsigned int>(hp));
          // Creature i takes cell i, which keeps the members of a group apart.
          PlaceAt(creature, found ? name.c_str() : nullptr, map, x, y, i);
        }
        return true;
      }
      int raw = 0;
      if (!RecordByte(*xDungeon, ref, category == kCategoryPotion ? 3 : 2, &raw)) return true;
      // The bits above the type are dropped: 0xA3 gives potion type 3, but type 35 for the other
      // categories.
      type = category == kCategoryPotion ? raw & 0x1F : raw & 0x7F;
      bool found = LookUp(table, type, column, &name);
      std::string text = name;
      // The suffix goes only on a name that was found; otherwise the object keeps its default
      // name.
      if (found && category == kCategoryMisc &&
          ((type == 0 && (mode == eDSBGameDM || mode == eDSBGameCSB)) || (type == 5 && mode == eDSBGameSK))) {
        text += "_n";
      }
      PlaceAt(new DSBObject(), found ? text.c_str() : nullptr, map, x, y, Dungeon::ReferenceCell(ref));
      return true;
    });
  });
}

void DSBProject::CollectStairsAndTeleporters() {
  ScanTiles([&](int map, int x, int y) {
    DM_TILE tile = xDungeon->maps[map].tiles[x * 256 + y];
    if (TileType(tile) == DM_TILE_STAIRS) {
      const char* name = (tile & kStairsUpBit) != 0 ? "stairsup" : "stairsdown";
      PlaceAt(new DSBObject(), name, map, x, y, kCellOfTile);
      return;
    }
    if (TileType(tile) != DM_TILE_TELEPORTER) return;
    DSBObject* teleporter = new DSBObject();
    if ((tile & kTeleporterOpenBit) == 0) teleporter->SetActive(false);
    // The destination is written in the world frame of the destination map.
    xDungeon->WalkChain(xDungeon->maps[map].firstObject[x * 32 + y], [&](dm_Reference ref) {
      int place = 0;
      int target = 0;
      if (Dungeon::ReferenceCategory(ref) != kCategoryTeleporter || !RecordWord(*xDungeon, ref, 2, &place) ||
          !RecordByte(*xDungeon, ref, 5, &target)) {
        return true;
      }
      int level = target & 0x0F;
      const tDMMapDescriptor& to = xDungeon->descriptors[level];
      // The place word packs x in bits 0-4 and y in bits 5-9: 0x00A3 is tile (3, 5) before the
      // offsets are added.
      const std::string values[4] = {std::to_string(level), std::to_string((place & 0x1F) + to.offsetX),
                                     std::to_string(((place >> 5) & 0x1F) + to.offsetY), "true"};
      const char* names[4] = {"lev", "x", "y", "opby_party"};
      for (int i = 0; i < 4; ++i) {
        DSBExVar* exvar = new DSBExVar(names[i], values[i].c_str());
        // A refused exvar still belongs to this loop.
        if (!teleporter->PutExVar(exvar)) delete exvar;
      }
      return true;
    });
    // Placed after its exvars are in, because PlaceAt gives the object away and may destroy it.
    PlaceAt(teleporter, "teleporter", map, x, y, kCellOfTile);
    if ((tile & kTeleporterVisibleBit) != 0) PlaceAt(new DSBObject(), "bluehaze", map, x, y, kCellOfTile);
  });
}

void DSBProject::CollectObjects(eDSBGameMode mode) {
  const char* column = GetMappingColumn(mode);
  // Restarted before the first object is made, so that each export numbers its objects from 1.
  iDSBObjectCountID = 0;
  ReleaseObjects();
  bTableFullReported = false;
  CollectDoorFrames();
  CollectDoors(column);
  CollectDoorButtons();
  // One full scan per category. CollectItems returns at once for the numbers in this range that
  // have no table.
  for (int category = kCategoryCreature; category <= kLastItemCategory; ++category) {
    CollectItems(category, mode, column);
  }
  CollectStairsAndTeleporters();
}

void DSBProject::WriteTextMaps(ZFile* out) {
  for (int map = 0; map < xDungeon->GetNumberOfMaps(); ++map) {
    const tDMMapDescriptor& d = xDungeon->descriptors[map];
    int offsetX = d.offsetX;
    int offsetY = d.offsetY;
    int width = xDungeon->GetMapWidth(map);
    int height = xDungeon->GetMapHeight(map);
    // The size includes the offset: a 20 x 15 map at (10, 2) is declared as 30 x 17, matching the
    // rows written below.
    out->WriteString("dsb_text2map(%d, %d, %d, 100, %d, {\n", map, offsetX + width, offsetY + height,
                     d.experience >> 4);
    // The text map covers the offsets too, so that the map's own tiles stand
    // at the world coordinates the objects use.
    for (int row = 0; row < offsetY + height; ++row) {
      std::string text(offsetX + width, '0');
      int y = row - offsetY;
      if (y >= 0) {
        for (int x = 0; x < width; ++x) text[offsetX + x] = TextMapCell(xDungeon->maps[map].tiles[x * 256 + y]);
      }
      // The comma goes before each row but the first, so none trails the last.
      out->WriteString("%s\"%s\"", row > 0 ? ",\n" : "", text.c_str());
    }
    out->WriteString("} )\n");
    out->WriteString("--- SAVE ERROR - making default\n");
    out->WriteString("dsb_level_wallset(%d, wallset.default)\n", map);
  }
}

bool DSBProject::ExportDungeon(ZFile* out, eDSBGameMode mode) {
  if (xDungeon == nullptr || out == nullptr) return false;
  for (int t = 0; t < kTableCount; ++t) xTables[t] = LoadTable(kTableFiles[t]);
  tExportCoreInfo info = Export_GetCoreInfo();
  out->WriteString("---LUA DUNGEON FOR DSB 0.43---\n");
  out->WriteString("--[[ Autogenerated by Vornak %d.%d.%s.\n", info.iVersionMajor, info.iVersionMinor,
                   info.sRevision != nullptr ? info.sRevision : "");
  out->WriteString(" Trying to edit this file by hand may give you\n particularly bad results.\n");
  out->WriteString("]]\n");
  WriteTextMaps(out);
  for (int n = 1; n <= kChampions; ++n) {
    out->WriteString(
        "dsb_add_champion(%d, \"%s%02d\", \"%s\", \"%s\", \"%s\", %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, "
        "%d, %d, %d, %d)\n",
        n, "IAIDO_", n, "port_iaido", "IAIDO", "RUYITO CHIBURI", 500, 600, 150, 500, 500, 500, 500, 500,
        500, 500, 1, 1, 1, 1);
  }
  out->WriteString("ch_exvar = {\n}\n");
  CollectObjects(mode);
  out->WriteString("dsb_spawnburst_begin(%d)\n", GetObjectCount());
  for (const auto& object : xObjects) object->ExportSpawn(out);
  out->WriteString("exvar = {\n");
  // A second walk, since the exvar table must follow the spawn lines as one block.
  for (const auto& object : xObjects) object->ExportExvar(out);
  out->WriteString("}\n");
  out->WriteString("dsb_spawnburst_end()\n");
  out->WriteString("EDITOR_FLAGS = 255\n");
  int start = xDungeon->GetStartMap();
  const tDMMapDescriptor& s = xDungeon->descriptors[start];
  // Shifted by the start map's offset, like the objects.
  out->WriteString("dsb_party_place(%d, %d, %d, %d)\n", start, xDungeon->GetStartX() + s.offsetX,
                   xDungeon->GetStartY() + s.offsetY, xDungeon->GetStartFacing());
  // Only the tables are dropped; the objects stay readable through GetObject until the next
  // export.
  for (auto& table : xTables) table.reset();
  return true;
}

bool DSBProject::ExportDSB(const char* in, const char* out, eDSBGameMode mode) {
  std::unique_ptr<Dungeon> dungeon(Export_LoadDungeon(in, GetEngine(mode)));
  if (!dungeon) return false;
  ZFile file;
  {
    // The project borrows the dungeon, so it lives in an inner scope; its objects are freed before
    // the file is saved.
    DSBProject project;
    project.SetDungeon(dungeon.get());
    project.ExportDungeon(&file, mode);
  }
  return SaveFile(file, out);
}

bool DSBProject::ExportDSBObjects(const char* out, eDSBGameMode) {
  std::unique_ptr<ZTableData> table = LoadTable(kObjectDefinitions);
  ZFile file;
  for (int row = 0; row < table->GetRowCount(); ++row) {
    std::string game;
    if (!table->GetString(row, "STD_GAME", &game) || game != "SK") continue;
    std::string cells[4];
    const char* columns[4] = {"OBJ_NAME", "NAME", "TYPE", "CLASS"};
    for (int c = 0; c < 4; ++c) table->GetString(row, columns[c], &cells[c]);
    // The name is written bare after "obj.", where only an identifier is valid Lua. A bad row is
    // reported, counted from 1, and the export goes on.
    if (!DSB_IsLuaIdentifier(cells[0].c_str())) {
      ZConsole::Error("DSB: object name \"%s\" of row %d is not a Lua name\n", cells[0].c_str(), row + 1);
      continue;
    }
    std::string block = "obj." + cells[0] + " = {\n";
    block += "\tname=\"" + DSB_LuaStringText(cells[1].c_str()) + "\",\n";
    block += "\ttype=\"" + DSB_LuaStringText(cells[2].c_str()) + "\",\n";
    block += "\tclass=\"" + DSB_LuaStringText(cells[3].c_str()) + "\",\n";
    block += "\ticon=gfx.icons[198],\n";
    block += "\tdungeon=gfx.bones,\n";
    block += "\tmass=1";
    // The mass line ends without a comma, so the extra fields bring their own.
    if (cells[2] == "MONSTER") block += ",\n\thp=1,\n\tact_rate=10";
    block += "\n}\n\n";
    // Passed as an argument, so that a percent sign in a cell is not read as a format.
    file.WriteString("%s", block.c_str());
  }
  return SaveFile(file, out);
}
