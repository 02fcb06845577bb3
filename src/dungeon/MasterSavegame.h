#ifndef VORNAK_DUNGEON_MASTERSAVEGAME_H
#define VORNAK_DUNGEON_MASTERSAVEGAME_H

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"


// A Dungeon Master or Chaos Strikes Back savegame: a game-state block kept
// unread, the dungeon in its dungeon.dat form without checksum, and a u16 sum
// of the dungeon part, in the dungeon's byte order. The block is 11264 bytes
// long, or 10160 in the big-endian Chaos Strikes Back saves; the block whose
// dungeon ends exactly at the end of the file is the one taken.
class MasterSavegame {
 public:
  static constexpr uint32_t kGameStateSize = 0x2C00;
  static constexpr uint32_t kChaosGameStateSize = 10160;

  MasterSavegame();
  virtual ~MasterSavegame();
  MasterSavegame(const MasterSavegame&) = delete;
  MasterSavegame& operator=(const MasterSavegame&) = delete;

  bool Load(ZFile* file);
  // Reads the file whole, after its size check, and loads it.
  bool LoadFromFile(const char* path);
  // For ZFile::ReadFile: the file's size checked against what its block and
  // its dungeon's header and descriptors declare before the rest is read. A
  // file whose size is not the one they declare, and a large one that is no
  // savegame of these layouts, is refused with one line naming it and the
  // sizes; so is another program's extended format, by its name.
  static const ZFile::tHeadCheck kSizeCheck;
  // Writes the savegame back as it was read: the same block, the dungeon in
  // the same byte order; false before a successful load.
  bool Save(ZFile* file);
  int Init() { return 0; }
  int Flush() { return 0; }

  MasterDungeon* GetDungeon() const { return dungeon.get(); }

  std::vector<uint8_t> gameState;  // empty until loaded; its size is the block's
  std::unique_ptr<MasterDungeon> dungeon;

 private:
  // The block size whose dungeon ends exactly at size bytes (the file's
  // length unless given), or 0; declared gets the length the first block
  // whose dungeon can be measured declares, or 0.
  static uint32_t FindLayout(ZFile* file, uint64_t size, uint64_t* declared = nullptr);
  static bool HeadFitsSize(ZFile* head, uint64_t size);

  bool loaded;
};

#endif
