#ifndef VORNAK_DUNGEON_MASTERDUNGEON_H
#define VORNAK_DUNGEON_MASTERDUNGEON_H

#include "dungeon/Dungeon.h"

// The dungeon.dat of Dungeon Master and Chaos Strikes Back: little-endian on
// the PC, big-endian on the other machines, standalone or as the dungeon part
// of a savegame (continued). Always written little-endian.
class MasterDungeon : public Dungeon {
 public:
  MasterDungeon();
  ~MasterDungeon() override;

  bool Load(ZFile* file, bool continued) override;
  bool Save(ZFile* file, bool continued);
  bool LoadFromFile(const char* path);
  bool ExportLog(ZFile* out) override;
  // Writes the dungeon as a description text and ends the write.
  bool ExportScript(ZFile* out) override;
  // The description reader lives in the shell; this one reads nothing.
  bool ImportScript(ZFile* file);

  int Flush();
  int Init();
  int SwapGlobalHeader();

 private:
  bool ReadObjectLists(ZFile* file);
  bool ReadChecksum(ZFile* file, bool continued);
  // Recomputes what the file derives from the tiles and lists: map data
  // offsets and size, ground list, column index, object counts.
  bool PrepareForSave();
};

// Writes the DEFINE lines that open a dungeon description; 0 for a null out.
bool Core_MasterExportDefine(ZFile* out);

#endif
