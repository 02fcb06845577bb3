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

 private:
  void Reset();
  // Copies each map's size and list counts from the plain descriptor into
  // the extended one, which the file holds.
  void CopyPlainLayout();
};

#endif
