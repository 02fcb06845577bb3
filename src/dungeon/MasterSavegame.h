#ifndef VORNAK_DUNGEON_MASTERSAVEGAME_H
#define VORNAK_DUNGEON_MASTERSAVEGAME_H

#include <cstdint>
#include <memory>
#include <vector>

#include "dungeon/MasterDungeon.h"

class ZFile;

// A Dungeon Master or Chaos Strikes Back savegame: an 11264-byte game-state
// block kept unread, the dungeon in its dungeon.dat form without checksum, and
// a u16 sum of the dungeon part.
class MasterSavegame {
 public:
  static constexpr uint32_t kGameStateSize = 0x2C00;

  MasterSavegame();
  virtual ~MasterSavegame();
  MasterSavegame(const MasterSavegame&) = delete;
  MasterSavegame& operator=(const MasterSavegame&) = delete;

  bool Load(ZFile* file);
  // Writes the savegame back; only a savegame loaded little-endian can be.
  bool Save(ZFile* file);
  int Init() { return 0; }
  int Flush() { return 0; }

  MasterDungeon* GetDungeon() const { return dungeon.get(); }

  std::vector<uint8_t> gameState;  // empty until loaded
  std::unique_ptr<MasterDungeon> dungeon;

 private:
  bool loaded;
};

#endif
