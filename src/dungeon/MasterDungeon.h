#ifndef VORNAK_DUNGEON_MASTERDUNGEON_H
#define VORNAK_DUNGEON_MASTERDUNGEON_H

#include "core/ZFile.h"
#include "dungeon/Dungeon.h"

// The dungeon.dat of Dungeon Master and Chaos Strikes Back: little-endian on
// the PC, big-endian on the other machines, standalone or as the dungeon part
// of a savegame (continued). Written in the byte order of the file it goes
// into (ZFile::SetEndianess; little-endian unless set otherwise): a savegame
// keeps the order it was read in.
class MasterDungeon : public Dungeon {
 public:
  MasterDungeon();
  ~MasterDungeon() override;

  bool Load(ZFile* file, bool continued) override;
  bool Save(ZFile* file, bool continued);
  // The length of the dungeon that begins at the cursor, its closing word
  // included, from its header and descriptors alone: false when the bytes
  // there can't be a dungeon's header (no map, an object count above a list's
  // capacity in both byte orders, descriptors cut off). The cursor stays.
  static bool MeasureFile(ZFile* file, uint64_t* length);
  // Reads the file whole, after its size check, and loads it.
  bool LoadFromFile(const char* path);
  // For ZFile::ReadFile: the file's size checked against what its header and
  // descriptors declare before the rest is read.
  static const ZFile::tHeadCheck kSizeCheck;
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
