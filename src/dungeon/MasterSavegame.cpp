/*
 * Loads and writes back savegames that consist of an opaque game-state block, a dungeon and a
 * closing sum. The block has no marker of its own: each known size is tried, and the one whose
 * dungeon ends exactly at the file's size is taken. LoadFromFile makes this test on the first
 * bytes, before the rest is read, and Load makes it again on the whole file, then keeps the block
 * as bytes and hands the remainder to MasterDungeon. Save depends on an earlier successful Load,
 * which supplies both the block and the byte order.
 */
#include "dungeon/MasterSavegame.h"

#include <cstring>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"

namespace {

// The block sizes tried, in this order.
const uint32_t kLayouts[] = {MasterSavegame::kGameStateSize, MasterSavegame::kChaosGameStateSize};

std::string SavegameName(ZFile* file) { return FileNameOr(file, "the savegame"); }

// Another program's extended savegames begin with this text.
const char kExtendedFeatures[] = " Extended Features ";
constexpr uint32_t kExtendedFeaturesLength = sizeof(kExtendedFeatures) - 1;

bool IsExtendedFormat(ZFile* file) {
  // The length is tested first, so that a file shorter than the text is not compared past its end.
  return file->GetLength() >= kExtendedFeaturesLength &&
         std::memcmp(file->GetData(), kExtendedFeatures, kExtendedFeaturesLength) == 0;
}

bool RefuseExtendedFormat(ZFile* file) {
  ZConsole::Error("File: %s is a savegame of another program's extended format (it begins \"%s\"), which can't be read.\n",
                  SavegameName(file).c_str(), kExtendedFeatures);
  return false;
}

// True, after saying so, when a dungeon after one of the blocks is compressed.
bool HoldsCompressedDungeon(ZFile* file) {
  for (uint32_t size : kLayouts) {
    file->SetPos(size);
    if (file->GetLength() > size && IsCompressedDungeon(file, false)) return true;
  }
  return false;
}

bool RefuseCompressed(ZFile* file) {
  ZConsole::Error("File: %s holds a compressed dungeon, which can't be read.\n", SavegameName(file).c_str());
  return false;
}

}  // namespace

MasterSavegame::MasterSavegame() : loaded(false) {}

MasterSavegame::~MasterSavegame() {}

// The head must reach past the larger block to the dungeon's header and descriptors; the smaller
// block's dungeon head then lies within it too.
const ZFile::tHeadCheck MasterSavegame::kSizeCheck = {kGameStateSize + kDungeonHeadBytes, &MasterSavegame::HeadFitsSize};

// The measured length includes the closing word, which here is the savegame's sum. With a block of
// 11264 bytes and a measured dungeon of 33000, only a size of 44264 matches. The cursor is left
// moved, so callers rewind afterwards.
uint32_t MasterSavegame::FindLayout(ZFile* file, uint64_t size, uint64_t* declared) {
  if (declared != nullptr) *declared = 0;
  for (uint32_t block : kLayouts) {
    if (file->GetLength() < block) continue;
    file->SetPos(block);
    uint64_t length = 0;
    if (!MasterDungeon::MeasureFile(file, &length)) continue;
    if (block + length == size) return block;
    // Only the first mismatch is kept, for the error line; a later block size can still match
    // exactly.
    if (declared != nullptr && *declared == 0) *declared = block + length;
  }
  return 0;
}

// The order of the tests decides which message appears: a compressed dungeon is named as such
// before any declared length is reported as a mismatch.
bool MasterSavegame::HeadFitsSize(ZFile* head, uint64_t size) {
  if (IsExtendedFormat(head)) return RefuseExtendedFormat(head);
  uint64_t declared = 0;
  const uint32_t block = FindLayout(head, size, &declared);
  head->Rewind();
  if (block != 0) return true;
  if (HoldsCompressedDungeon(head)) return RefuseCompressed(head);
  if (declared != 0) {
    ZConsole::Error("File: %s declares a savegame of %llu bytes, but has %llu\n", SavegameName(head).c_str(),
                    static_cast<unsigned long long>(declared), static_cast<unsigned long long>(size));
    return false;
  }
  // A file the head holds whole costs nothing to read: the loader says what
  // is wrong with it.
  if (size <= head->GetLength()) return true;
  ZConsole::Error("File: %s (%llu bytes) is no savegame: no dungeon follows a block of %u or %u bytes\n",
                  SavegameName(head).c_str(), static_cast<unsigned long long>(size), kGameStateSize,
                  kChaosGameStateSize);
  return false;
}

bool MasterSavegame::LoadFromFile(const char* path) {
  loaded = false;
  ZFile file;
  return file.ReadFile(path, true, kSizeCheck) && Load(&file);
}

bool MasterSavegame::Load(ZFile* file) {
  // Cleared first, so that after a failed load Save refuses instead of writing a mixture of old
  // block and new dungeon.
  loaded = false;
  if (file == nullptr) return false;
  if (IsExtendedFormat(file)) return RefuseExtendedFormat(file);
  if (!dungeon) dungeon = std::make_unique<MasterDungeon>();
  const uint32_t block = FindLayout(file, file->GetLength());
  file->Rewind();
  if (block == 0) {
    // A compressed dungeon's length can't be told from its first bytes.
    if (HoldsCompressedDungeon(file)) return RefuseCompressed(file);
    ZConsole::Error(
        "File: the savegame layout is not recognised: no dungeon after a block of %u or %u bytes ends at the end "
        "of the file\n",
        kGameStateSize, kChaosGameStateSize);
    return false;
  }
  // The block's size is not stored separately: Save takes it from this vector, so resizing
  // gameState would move the dungeon in the written file.
  gameState.assign(block, 0);
  if (!ReadDungeonBytes(file, gameState.data(), block)) return false;
  // A matching length does not prove that the dungeon is unpacked, so this is tested once more at
  // the cursor, right after the block.
  if (IsCompressedDungeon(file, false)) return RefuseCompressed(file);
  // The dungeon reads on from here and takes the trailing sum as its checksum.
  if (!dungeon->Load(file, true)) return false;
  loaded = true;
  return true;
}

bool MasterSavegame::Save(ZFile* file) {
  if (file == nullptr || !loaded) return false;
  const uint32_t block = static_cast<uint32_t>(gameState.size());
  // Must come before the dungeon is written, because MasterDungeon::Save asks the file for its
  // byte order.
  file->SetEndianess(dungeon->littleEndian != 0 ? ZFile::kLittleEndian : ZFile::kBigEndian);
  file->Rewind();
  if (!file->WriteFrom(gameState.data(), block)) return false;
  if (!dungeon->Save(file, true)) return false;
  // The dungeon writes no checksum of its own when continued. The sum runs from the end of the
  // block to the cursor, so the game state doesn't count, and the low 16 bits are kept.
  const uint16_t sum = static_cast<uint16_t>(file->GetCheckSum(block, file->GetCurrentPos()));
  if (!WriteDungeonWord(file, sum)) return false;
  dungeon->checksum = sum;
  file->EndWrite();
  return true;
}
