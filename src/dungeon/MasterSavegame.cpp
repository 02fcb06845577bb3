#include "dungeon/MasterSavegame.h"

#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"

namespace {

// The block sizes tried, in this order.
const uint32_t kLayouts[] = {MasterSavegame::kGameStateSize, MasterSavegame::kChaosGameStateSize};

std::string SavegameName(ZFile* file) {
  if (file->GetFileName() == nullptr || file->GetFileName()[0] == '\0') return "the savegame";
  return file->GetFileNameX();
}

bool RefuseCompressed(ZFile* file) {
  ZConsole::Error("File: %s holds a compressed dungeon, which can't be read.\n", SavegameName(file).c_str());
  return false;
}

}  // namespace

MasterSavegame::MasterSavegame() : loaded(false) {}

MasterSavegame::~MasterSavegame() {}

uint32_t MasterSavegame::FindLayout(ZFile* file) {
  for (uint32_t block : kLayouts) {
    if (file->GetLength() < block) continue;
    file->SetPos(block);
    uint64_t length = 0;
    if (MasterDungeon::MeasureFile(file, &length) && block + length == file->GetLength()) return block;
  }
  return 0;
}

bool MasterSavegame::Load(ZFile* file) {
  loaded = false;
  if (file == nullptr) return false;
  if (!dungeon) dungeon = std::make_unique<MasterDungeon>();
  const uint32_t block = FindLayout(file);
  file->Rewind();
  if (block == 0) {
    // A compressed dungeon's length can't be told from its first bytes.
    for (uint32_t size : kLayouts) {
      file->SetPos(size);
      if (file->GetLength() > size && IsCompressedDungeon(file, false)) return RefuseCompressed(file);
    }
    ZConsole::Error(
        "File: the savegame layout is not recognised: no dungeon after a block of %u or %u bytes ends at the end "
        "of the file\n",
        kGameStateSize, kChaosGameStateSize);
    return false;
  }
  gameState.assign(block, 0);
  if (!ReadDungeonBytes(file, gameState.data(), block)) return false;
  if (IsCompressedDungeon(file, false)) return RefuseCompressed(file);
  // The dungeon reads on from here and takes the trailing sum as its checksum.
  if (!dungeon->Load(file, true)) return false;
  loaded = true;
  return true;
}

bool MasterSavegame::Save(ZFile* file) {
  if (file == nullptr || !loaded) return false;
  const uint32_t block = static_cast<uint32_t>(gameState.size());
  file->SetEndianess(dungeon->littleEndian != 0 ? ZFile::kLittleEndian : ZFile::kBigEndian);
  file->Rewind();
  if (!file->WriteFrom(gameState.data(), block)) return false;
  if (!dungeon->Save(file, true)) return false;
  const uint16_t sum = static_cast<uint16_t>(file->GetCheckSum(block, file->GetCurrentPos()));
  if (!WriteDungeonWord(file, sum)) return false;
  dungeon->checksum = sum;
  file->EndWrite();
  return true;
}
