#include "dungeon/MasterSavegame.h"

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"

MasterSavegame::MasterSavegame() : loaded(false) {}

MasterSavegame::~MasterSavegame() {}

bool MasterSavegame::Load(ZFile* file) {
  loaded = false;
  if (file == nullptr) return false;
  file->Rewind();
  if (!dungeon) dungeon = std::make_unique<MasterDungeon>();
  gameState.assign(kGameStateSize, 0);
  if (!ReadDungeonBytes(file, gameState.data(), kGameStateSize)) return false;
  // Other games' savegames keep the dungeon elsewhere: bytes that can't be a
  // dungeon's header here mean a layout this reader does not know. (A
  // compressed dungeon is refused by the dungeon's reader.)
  if (!LooksLikeDungeonHeader(file) && !IsCompressedDungeon(file, false)) {
    ZConsole::Error("File: the savegame layout is not recognised: no dungeon at offset %u\n", kGameStateSize);
    return false;
  }
  // The dungeon reads on from here and takes the trailing sum as its checksum.
  if (!dungeon->Load(file, true)) return false;
  if (!AtEndOfDungeonFile(file)) return false;
  loaded = true;
  return true;
}

bool MasterSavegame::Save(ZFile* file) {
  if (file == nullptr || !loaded) return false;
  if (!dungeon->littleEndian) {
    // Written little-endian after a big-endian block, no game would read it.
    ZConsole::Error("File: can't save a big-endian savegame\n");
    return false;
  }
  file->Rewind();
  if (!file->WriteFrom(gameState.data(), kGameStateSize)) return false;
  if (!dungeon->Save(file, true)) return false;
  uint16_t sum = static_cast<uint16_t>(file->GetCheckSum(kGameStateSize, file->GetCurrentPos()));
  if (!WriteDungeonWord(file, sum)) return false;
  file->EndWrite();
  return true;
}
