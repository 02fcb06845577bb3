// The dungeon description text written from a first-game dungeon: the
// starting point, then per map its lists, every tile and every object on a
// tile, with the objects' field lines.
#include <cstdint>

#include "core/ZBytes.h"
#include "core/ZFile.h"
#include "dungeon/DungeonNames.h"
#include "dungeon/MasterDungeon.h"

namespace {

// Load has already swapped the records of a big-endian file, so reading them low byte first suits
// dungeons of both byte orders.
uint16_t Word(const uint8_t* record, int offset) { return ZBytes::GetLE16(record + offset); }

// The actuator's fields come from its record; every other category writes
// its field lines with zeros.
void WriteActuatorFields(ZFile* out, const uint8_t* record) {
  // Stands in for a null record, so that every field prints as 0 instead of the pointer being
  // read.
  static const uint8_t kEmpty[8] = {};
  const uint8_t* r = record != nullptr ? record : kEmpty;
  // Type is the low 7 bits of the word at byte 2 and value the 9 bits above them. Bytes 83 02 make
  // the word 0x0283, which gives type 3 and value 5.
  out->WriteString("SET TYPE %d VALUE %d\n", r[2] & 0x7F, Word(r, 2) >> 7);
  out->WriteString("SET GRAPHICS %d ONCE %d EFFECT %d SOUND %d CYCLE %d DELAY %d OFF %d\n", r[5] >> 4,
                   (r[4] >> 2) & 1, (r[4] >> 3) & 7, (r[4] >> 6) & 1, r[4] >> 7, r[5] & 7, (r[5] >> 3) & 1);
  out->WriteString("SET TARGET_X %d TARGET_Y %d TARGET_F %d\n", (Word(r, 4) >> 6) & 0x1F, r[5] >> 3,
                   (r[4] >> 4) & 3);
}

// The record is used by category 3 alone and may be null for the others, which write fixed text.
// Categories 11 to 13 have no field line at all, and 14 and 15 write the word "unknown" where the
// others have numbers.
void WriteObjectFields(ZFile* out, int category, const uint8_t* record) {
  switch (category) {
    case 0:
      out->WriteString("SET TYPE 0 ORNATE 0 VERTICAL 0 BUTTON 0 DESTROYABLE 0 BASHABLE 0\n");
      break;
    case 1:
      out->WriteString("SET TARGET_X 0 TARGET_Y 0 TARGET_F 0 ROTATION 0 ABSOLUTE 0 SCOPE 0 SOUND 0\n");
      break;
    case 2:
      out->WriteString("SET OFFSET 0 ACTIVE 0\n");
      break;
    case 3:
      WriteActuatorFields(out, record);
      break;
    case 4:
      out->WriteString("SET TYPE 0 NUMBER 0 HEALTH 0 0 0 0 POSITION 0\n");
      break;
    case 5:
      out->WriteString("SET TYPE 0 KEEP 0 CURSED 0 BROKEN 0 POISONED 0 CHARGES 0\n");
      break;
    case 6:
      out->WriteString("SET TYPE 0 KEEP 0 CURSED 0 BROKEN 0\n");
      break;
    case 7:
      out->WriteString("SET TEXT 0 KEEP 0\n");
      break;
    case 8:
      out->WriteString("SET TYPE 0 POWER 0\n");
      break;
    case 9:
      out->WriteString("SET HOLD 0\n");
      break;
    case 10:
      out->WriteString("SET TYPE 0 KEEP 0 CAPACITY 0\n");
      break;
    case 14:
    case 15:
      out->WriteString("SET SPELL %s POWER %s\n", "unknown", "unknown");
      break;
    default:
      break;
  }
}

// The heading is written even when count is 0, so an empty list still shows in the text. The list
// must hold at least count bytes; nothing here checks it.
void WriteList(ZFile* out, const char* heading, const char* kind, const uint8_t* list, int count) {
  out->WriteString("%s", heading);
  for (int i = 0; i < count; i++) out->WriteString("LIST ADD %s #%d\n", kind, list[i]);
}

}  // namespace

// Returns false only for a null out. The order of the lines carries meaning: tile and item lines
// name no map, so they belong to the nearest CHANGE MAP line above them. The write is ended here,
// so a caller can't add to the text afterwards as part of the same write.
bool MasterDungeon::ExportScript(ZFile* out) {
  if (out == nullptr) return false;
  out->WriteString("SET MODE DUNGEON_MASTER RESTRICTED SYSTEM PC\n");
  Core_MasterExportDefine(out);
  out->WriteString("SET STARTING_POINT X %d Y %d F %d M %d\n", GetStartX(), GetStartY(), GetStartFacing(),
                   GetStartMap());
  for (int m = 0; m < GetNumberOfMaps(); m++) {
    const tDMMapDescriptor& d = descriptors[m];
    const tDMMapBlock& block = maps[m];
    out->WriteString("REM\nREM\nREM\n");
    out->WriteString("CHANGE MAP %d\n", m);
    WriteList(out, "REM CREATURE LIST\n", "CREATURE", block.creatureTypes, CreatureTypeCount(d));
    WriteList(out, "REM WALL DECORATIONS LIST\n", "WALL_DECORATION", block.wallOrnaments, WallOrnamentCount(d));
    WriteList(out, "REM CREATURE LIST\n", "FLOOR_DECORATION", block.floorOrnaments, FloorOrnamentCount(d));
    WriteList(out, "REM CREATURE LIST\n", "DOOR_ORNATE", block.doorOrnaments, DoorOrnamentCount(d));
    const int width = GetMapWidth(m);
    const int height = GetMapHeight(m);
    for (int x = 0; x < width; x++) {
      for (int y = 0; y < height; y++) {
        // The tiles of a block lie column by column with a fixed stride of 256, whatever the map's
        // height: X 3, Y 5 is element 773. The top three bits of a tile select its name, so 0x20
        // takes entry 1.
        const DM_TILE tile = block.tiles[x * 256 + y];
        out->WriteString("TILE %s X %d Y %d\n", ____tilename[tile >> 5], x, y);
        for (dm_Reference ref : GetTileObjects(m, x, y)) {
          const int category = ReferenceCategory(ref);
          const int index = ReferenceIndex(ref);
          out->WriteString("ITEM %s # %d P %d X %d Y %d\n", ____category[category], index, ReferenceCell(ref), x, y);
          // The index counts within the category's own list, so both are needed to find a record.
          // Only category 3 has its record looked up, since no other case of WriteObjectFields
          // reads one.
          WriteObjectFields(out, category, category == 3 ? GetItemPointer(category, index) : nullptr);
        }
      }
    }
  }
  out->EndWrite();
  return true;
}
