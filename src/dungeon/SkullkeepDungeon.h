#ifndef VORNAK_DUNGEON_SKULLKEEPDUNGEON_H
#define VORNAK_DUNGEON_SKULLKEEPDUNGEON_H

#include "core/ZFile.h"
#include "dungeon/Dungeon.h"

class LoreDungeon;
class MasterDungeon;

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
  // For ZFile::ReadFile: a standalone file's size checked against what its
  // header and descriptors declare before the rest is read.
  static const ZFile::tHeadCheck kSizeCheck;

  // Fills this freshly constructed dungeon from a loaded Dungeon Master or
  // Chaos Strikes Back dungeon and rewrites what differs between the games:
  // map descriptors, creature-type lists, wall actuator types (item
  // actuators through vrk/DM_ActivationList.csv), door buttons, and a text
  // object behind each wall-ornament actuator. The source is not changed.
  // Prints "Converted Creature = %d" and a line end (creatures met); false for a null
  // source, and for a source with an item actuator when the activation list
  // can't be read (a line names it).
  bool ConvertFrom(MasterDungeon* source);
  // The same for a Lands of Lore dungeon, with fewer rules; defined beside
  // LoreDungeon. The source's header counts are set from its lists.
  bool ConvertFrom(LoreDungeon* source);
  // The Lands of Lore rules on the model such a dungeon holds.
  bool ConvertLoreModel(Dungeon* source);

 private:
  void Reset();
  // Copies each map's size and list counts from the plain descriptor into
  // the extended one, which the file holds.
  void CopyPlainLayout();
  // The model of the source as the conversions take it: header, plain and
  // Dungeon Master II descriptors, ground list, text, object lists and the
  // maps' lists, tile corners and grids.
  void CopyModel(const Dungeon& source, bool lore);
  // Map 0's two new wall ornaments and the emptied creature-type lists of
  // the other maps.
  void PrepareConvertedLists();
};

#endif
