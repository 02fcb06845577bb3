#ifndef VORNAK_DUNGEON_SKULLKEEPDUNGEON_H
#define VORNAK_DUNGEON_SKULLKEEPDUNGEON_H

#include "dungeon/Dungeon.h"

class ZFile;

// The dungeon.dat of Dungeon Master II, standalone or as the dungeon part of
// a savegame. It shares the container of the first game's file, with these
// differences: every word is little-endian, the map descriptors are the
// model's extended descriptors (whole-byte ornament counts), and a dungeon
// inside a savegame carries no checksum word.
class SkullkeepDungeon : public Dungeon {
 public:
  SkullkeepDungeon();
  ~SkullkeepDungeon() override;

  // Reads a dungeon from the start of the file, or from the cursor when
  // continued (a savegame's dungeon part: no checksum, the end not tested).
  bool Load(ZFile* file, bool continued) override;
  // Writes the dungeon from the start of the file, or at the cursor when
  // continued (then without checksum, and the write is left open).
  bool Save(ZFile* file, bool continued);

  // Data bytes of a map as the file lays them out: its tiles and its four
  // lists, with the sizes and counts of the plain descriptor.
  static uint32_t MapDataSize(const tDMMapDescriptor& descriptor);

 private:
  void Reset();
  bool ReadMaps(ZFile* file);
  bool LinkGroundObjects();
  // Copies each map's size and list counts from the plain descriptor into the
  // extended one and sets the data offsets; false when the total overflows.
  bool LayOutMaps();
  void RebuildGroundList();
  void RebuildColumnIndex();
  bool WriteBody(ZFile* file);
};

#endif
