#ifndef VORNAK_EXPORT_DSBPROJECT_H
#define VORNAK_EXPORT_DSBPROJECT_H

#include <cstdint>
#include <memory>
#include <vector>

#include "dungeon/Dungeon.h"

class DSBObject;
class ZFile;
class ZTableData;

// The source game of an export: it picks the engine that loads the dungeon
// and the column of the mapping tables that holds the names for that game.
enum eDSBGameMode : int {
  eDSBGameDM = 0,   // engine 0, "DSB-DM"
  eDSBGameCSB = 1,  // engine 0, "DSB-CSB"
  eDSBGameSK = 2,   // engine 3, "DSB-SK"
  eDSBGameEOB = 3,  // engine 4, no mapping column
  eDSBGameLOL = 4,  // engine 7, no mapping column
};

// A dungeon exported as a Lua dungeon for the Dungeon Strikes Back engine
// (dungeon format 0.43): a text map per level, 24 placeholder champions, one
// burst of spawned objects with their exvar table, and the party's place.
// The type names come from ';'-separated mapping tables under vrk, one row
// per type number of the source game.
class DSBProject {
 public:
  static constexpr int kObjectSlots = 65535;
  static constexpr int kChampions = 24;

  DSBProject();
  virtual ~DSBProject();
  DSBProject(const DSBProject&) = delete;
  DSBProject& operator=(const DSBProject&) = delete;

  // Keeps a non-null dungeon (not owned); false for null.
  bool SetDungeon(Dungeon* dungeon);
  // Writes the Lua dungeon into out (an empty file open for writing; the
  // caller ends and saves it). False, writing nothing, without a dungeon.
  bool ExportDungeon(ZFile* out, eDSBGameMode mode);

  // Loads the dungeon file with the engine of the mode and saves its Lua
  // dungeon to out; false when the dungeon can't be loaded or the file can't
  // be saved.
  static bool ExportDSB(const char* in, const char* out, eDSBGameMode mode);
  // Writes the object definitions of "vrk\DSB_ObjDef.csv" (rows of "SK") as
  // Lua to out; false when the file can't be saved.
  static bool ExportDSBObjects(const char* out, eDSBGameMode mode);

  // The engine number and the mapping column (null: none) of a mode.
  static int GetEngine(eDSBGameMode mode);
  static const char* GetMappingColumn(eDSBGameMode mode);

  int GetObjectCount() const { return static_cast<int>(xObjects.size()); }
  DSBObject* GetObject(int slot) const;

 private:
  // The mapping tables of one export, in the order they are loaded.
  enum eTable { kMonsters, kWeapons, kClothes, kPotions, kMisc, kDoor, kDoorGFX, kTableCount };

  void ReleaseObjects();
  void CollectObjects(eDSBGameMode mode);
  // Puts the object into the next slot (taking it); false, destroying it,
  // when the table is full (said once per export).
  bool PlaceObject(DSBObject* object);
  bool IsFull() const { return static_cast<int>(xObjects.size()) >= kObjectSlots; }
  // Copies a cell of the table under the mode's column; false when there is
  // none or it is blank. Text is cleared first.
  bool LookUp(eTable table, int row, const char* column, std::string* text);
  // Calls visit(map, x, y) for the 32 x 32 corner of every map.
  template <typename Visit>
  void ScanTiles(Visit visit);
  // Names an object, places it at tile (x, y) of the map in world
  // coordinates and puts it into the table.
  void PlaceAt(DSBObject* object, const char* name, int map, int x, int y, int cell);
  // Calls visit(map, x, y, byte 2 of the record) for every door record on a
  // door tile that has objects.
  template <typename Visit>
  void ForEachDoor(Visit visit);
  void CollectDoorFrames();
  void CollectDoors(const char* column);
  void CollectDoorButtons();
  void CollectItems(int category, eDSBGameMode mode, const char* column);
  void CollectStairsAndTeleporters();
  void WriteTextMaps(ZFile* out);

  Dungeon* xDungeon = nullptr;
  std::vector<std::unique_ptr<DSBObject>> xObjects;
  std::unique_ptr<ZTableData> xTables[kTableCount];
  bool bTableFullReported = false;
};

#endif
