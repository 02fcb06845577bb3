#include "dungeon/DungeonFileIO.h"

#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"

namespace {

bool HasBytes(ZFile* file, uint64_t n) {
  if (file->HowManyRemainingToRead() >= n) return true;
  ZConsole::Error("File: unexpected end of file\n");
  return false;
}

}  // namespace

bool ReadDungeonBytes(ZFile* file, void* destination, uint32_t n) {
  if (n == 0) return true;
  return HasBytes(file, n) && file->ReadInto(destination, n);
}

bool ReadDungeonWords(ZFile* file, std::vector<uint16_t>& words, uint32_t count,
                      bool littleEndian) {
  // Checked before anything is allocated: the count comes from the file.
  if (!HasBytes(file, 2ull * count)) return false;
  words.assign(count, 0);
  if (!ReadDungeonBytes(file, words.data(), count * 2)) return false;
  if (!littleEndian) {
    for (uint16_t& w : words) SWAPWORD(&w);
  }
  return true;
}

bool WriteDungeonWords(ZFile* file, const std::vector<uint16_t>& words, uint32_t count,
                       uint16_t fill) {
  uint32_t held = words.size() < count ? static_cast<uint32_t>(words.size()) : count;
  if (!file->WriteFrom(words.data(), held * 2)) return false;
  for (uint32_t i = held; i < count; ++i) {
    if (!WriteDungeonWord(file, fill)) return false;
  }
  return true;
}

bool WriteDungeonWord(ZFile* file, uint16_t word) {
  uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
  return file->WriteFrom(bytes, 2);
}
