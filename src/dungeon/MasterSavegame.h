#ifndef VORNAK_DUNGEON_MASTERSAVEGAME_H
#define VORNAK_DUNGEON_MASTERSAVEGAME_H

#include <cstdint>
#include <memory>
#include <vector>

#include "dungeon/MasterDungeon.h"

class ZFile;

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
  // Writes the savegame back as it was read: the same block, the dungeon in
  // the same byte order; false before a successful load.
  bool Save(ZFile* file);
  int Init() { return 0; }
  int Flush() { return 0; }

  MasterDungeon* GetDungeon() const { return dungeon.get(); }

  std::vector<uint8_t> gameState;  // empty until loaded; its size is the block's
  std::unique_ptr<MasterDungeon> dungeon;

 private:
  // The block size whose dungeon ends exactly at the end of the file, or 0.
  static uint32_t FindLayout(ZFile* file);

  bool loaded;
};

#endif
