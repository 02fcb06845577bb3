#include "dungeon/SkullkeepSavegame.h"

#include <cstring>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"
#include "dungeon/SkullkeepDungeon.h"

namespace {

const uint32_t kSumSize = 2;

bool HeadFitsSize(ZFile* head, uint64_t size) {
  const std::string name = FileNameOr(head, "the savegame");
  tDungeonLayout layout;
  std::string why;
  head->SetPos(SkullkeepSavegame::kHeaderSize);
  const bool measured = head->GetLength() > SkullkeepSavegame::kHeaderSize &&
                        MeasureDungeonLayout(head, tDungeonForm::kSkullkeep, &layout, &why);
  head->Rewind();
  if (!measured) {
    // A file the head holds whole costs nothing to read: the loader says
    // what is wrong with it.
    if (size <= head->GetLength()) return true;
    ZConsole::Error("File: %s is not a savegame (%llu bytes): %s\n", name.c_str(),
                    static_cast<unsigned long long>(size), why.empty() ? "no dungeon after its header" : why.c_str());
    return false;
  }
  // With the closing sum; a shorter file is refused by the loader where it
  // ends.
  const uint64_t declared = SkullkeepSavegame::kHeaderSize + layout.length + SkullkeepSavegame::kBlockSize + kSumSize;
  if (size <= declared) return true;
  ZConsole::Error("File: %s declares a savegame of %llu bytes, but has %llu\n", name.c_str(),
                  static_cast<unsigned long long>(declared), static_cast<unsigned long long>(size));
  return false;
}

}  // namespace

const ZFile::tHeadCheck SkullkeepSavegame::kSizeCheck = {kHeaderSize + kDungeonHeadBytes, &HeadFitsSize};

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
