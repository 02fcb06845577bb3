#ifndef VORNAK_DUNGEON_SKULLKEEPSAVEGAME_H
#define VORNAK_DUNGEON_SKULLKEEPSAVEGAME_H

#include <cstdint>
#include <vector>

#include "core/ZFile.h"

class SkullkeepDungeon;

// A Dungeon Master II savegame: a 42-byte header, the dungeon without its
// checksum word, a 6949-byte game-state block and a 16-bit byte sum of
// everything before it. Header and block are kept as read; only the dungeon
// is interpreted.
class SkullkeepSavegame {
 public:
  static const uint32_t kHeaderSize = 42;
  static const uint32_t kBlockSize = 6949;
  // For ZFile::ReadFile: the file's size checked against what its header,
  // the dungeon's header and descriptors and the block declare before the
  // rest is read.
  static const ZFile::tHeadCheck kSizeCheck;

  SkullkeepSavegame();
  virtual ~SkullkeepSavegame();
  SkullkeepSavegame(const SkullkeepSavegame&) = delete;
  SkullkeepSavegame& operator=(const SkullkeepSavegame&) = delete;

  // Accepts the file with or without the trailing sum (which is kept, not
  // verified); any other number of bytes after the block is refused.
  bool Load(ZFile* file);
  // Writes header, dungeon, block and sum; 0 before a successful Load.
  bool Save(ZFile* file);
  bool Init() { return false; }
  bool Flush() { return false; }

  SkullkeepDungeon* GetDungeon() const { return dungeon_; }
  const uint8_t* GetHeader() const { return header_; }
  const std::vector<uint8_t>& GetBlock() const { return block_; }
  uint16_t GetCheckSum() const { return checksum_; }

 private:
  uint8_t loaded_;  // set by a successful Load
  uint8_t header_[kHeaderSize];
  std::vector<uint8_t> block_;
  SkullkeepDungeon* dungeon_;
  uint16_t checksum_;
};

#endif
