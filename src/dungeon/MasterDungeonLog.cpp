// The dungeon log: a plain-text dump of the global header and of every map
// descriptor, each value in decimal and hexadecimal, as the model holds it.
#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"

// Returns false only for a null out, and then nothing is written. The values are printed as header
// and descriptors hold them at the time of the call. PrepareForSave is not run here, so what it
// derives, such as the map data offsets, can be older than the tiles.
bool MasterDungeon::ExportLog(ZFile* out) {
  if (out == nullptr) return false;
  const tDMGlobalHeader& h = header;
  out->WriteString("GLOBAL HEADER\n");
  out->WriteString("Random Seed         = %05d (%04x)\n", h.randomSeed, h.randomSeed);
  out->WriteString("Size Map Data       = %05d (%04x)\n", h.mapDataSize, h.mapDataSize);
  out->WriteString("Number of Maps      = %02d (%02x)\n", h.numberOfMaps, h.numberOfMaps);
  out->WriteString("Filler              = %02d (%02x)\n", h.filler, h.filler);
  out->WriteString("Size Text Data      = %05d (%04x)\n", h.textWords, h.textWords);
  // The start is taken through the accessors, not printed as the raw word. Load has by then
  // replaced the one word it treats specially: an 11-map file that says map 12, X 10 shows map 10,
  // X 0.
  out->WriteString("Starting Position   : MAP = %03d  X = %02d  Y = %02d  F = %01d\n",
                   GetStartMap(), GetStartX(), GetStartY(), GetStartFacing());
  out->WriteString("Size Ground Objects = %05d (%04x)\n", h.groundObjects, h.groundObjects);
  for (int c = 0; c < kCategories; ++c) {
    out->WriteString("DB Cat %02d = %05d (%04x)\n", c, h.objectCounts[c], h.objectCounts[c]);
  }
  out->WriteString("\n");
  for (int m = 0; m < h.numberOfMaps; ++m) {
    const tDMMapDescriptor& d = descriptors[m];
    // The accessors give tile counts, which ExportScript uses as loop bounds; the log prints one
    // less, the highest coordinate. A map 32 tiles wide shows 031 (1f).
    const int width = GetMapWidth(m) - 1;
    const int height = GetMapHeight(m) - 1;
    const int level = GetMapLevel(m);
    const int experience = d.experience >> 4;
    // One field holds both door types, the first in its low four bits: 0x21 gives type 1 for the
    // first and 2 for the second.
    const int door1 = d.doorTypes & 0x0F;
    const int door2 = d.doorTypes >> 4;
    out->WriteString("INFORMATION FOR MAP %03d\n", m);
    out->WriteString("Data Map Offset = %05d (%04x)\n", d.dataOffset, d.dataOffset);
    out->WriteString("Pos X Offset = %03d (%02x)\n", d.offsetX, d.offsetX);
    out->WriteString("Pos Y Offset = %03d (%02x)\n", d.offsetY, d.offsetY);
    out->WriteString("Pos Z Offset = %03d (%02x)\n", level, level);
    out->WriteString("X Dimension = %03d (%02x)\n", width, width);
    out->WriteString("Y Dimension = %03d (%02x)\n", height, height);
    out->WriteString("XP Level    = %02d (%02x)\n", experience, experience);
    out->WriteString("Door Type 1 = %02d (%02x)\n", door1, door1);
    out->WriteString("Door Type 2 = %02d (%02x)\n", door2, door2);
    // For walls and floors, R is what lies above the low four bits of the field.
    out->WriteString("# Walls     = %02d [R=%02x]\n", WallOrnamentCount(d), d.walls >> 4);
    out->WriteString("# Floors    = %02d [R=%02x]\n", FloorOrnamentCount(d), d.floors >> 4);
    out->WriteString("# Doors     = %02d [R=%02x]\n", DoorOrnamentCount(d), DoorOrnamentCount(d));
    out->WriteString("# Creatures = %02d [R=%02x]\n", CreatureTypeCount(d), CreatureTypeCount(d));
    out->WriteString("\n");
  }
  out->WriteString("\n");
  out->EndWrite();
  return true;
}
