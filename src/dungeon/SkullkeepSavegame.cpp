#include "dungeon/SkullkeepSavegame.h"

#include <cstring>

#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"
#include "dungeon/SkullkeepDungeon.h"

namespace {

const uint32_t kSumSize = 2;

}  // namespace

SkullkeepSavegame::SkullkeepSavegame() : loaded_(0), dungeon_(nullptr), checksum_(0) {
  std::memset(header_, 0, sizeof(header_));
}

SkullkeepSavegame::~SkullkeepSavegame() { delete dungeon_; }

bool SkullkeepSavegame::Load(ZFile* file) {
  loaded_ = 0;
  if (file == nullptr) return false;
  file->Rewind();
  if (dungeon_ == nullptr) dungeon_ = new SkullkeepDungeon();
  if (!ReadDungeonBytes(file, header_, kHeaderSize)) return false;
  if (!dungeon_->Load(file, true)) return false;
  std::vector<uint8_t> block(kBlockSize, 0);
  if (!ReadDungeonBytes(file, block.data(), kBlockSize)) return false;
  block_.swap(block);
  // Our own Save ends the file with the sum of everything before it; a file
  // without it is taken too.
  checksum_ = 0;
  if (file->HowManyRemainingToRead() == kSumSize) {
    file->ReadWord(&checksum_, ZFile::kLittleEndian);
  }
  if (!AtEndOfDungeonFile(file)) return false;
  loaded_ = 1;
  return true;
}

bool SkullkeepSavegame::Save(ZFile* file) {
  if (file == nullptr || !loaded_ || dungeon_ == nullptr) return false;
  file->Rewind();
  if (!file->WriteFrom(header_, kHeaderSize)) return false;
  if (!dungeon_->Save(file, true)) return false;
  if (!file->WriteFrom(block_.data(), kBlockSize)) return false;
  checksum_ = static_cast<uint16_t>(file->GetCheckSum(0, 0) & 0xFFFF);
  if (!WriteDungeonWord(file, checksum_)) return false;
  file->EndWrite();
  return true;
}
