#include "dungeon/MasterDungeon.h"

#include <cstring>
#include <utility>

#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"

// The file, in order and without gaps: the 44-byte global header, one 16-byte
// descriptor per map, the column index (one u16 per map column), the ground
// list (the first object of every tile that carries objects), the text words,
// the 16 object lists, then per map its tiles column by column and its four
// lists, and last the u16 checksum (the low 16 bits of the byte sum of
// everything before it). Atari 1.x dungeons end without the checksum.

namespace {

const int kStartRuleMaps = 11;
// A start word that reads map 12, X 10 in an 11-map dungeon stands for map 10, X 0.
const uint16_t kStartRuleFrom = (12 << 12) | 10;
const uint16_t kStartRuleTo = 10 << 12;

// Big-endian files store every record as u16 words, except for byte pairs
// that are two single bytes: creature type and cells (creatures), the two
// bytes at 4 of missiles, and the two at 6 of chests.
bool IsBytePair(int category, int offset) {
  switch (category) {
    case 4:
    case 14:
      return offset == 4;
    case 9:
      return offset == 6;
    default:
      return false;
  }
}

}  // namespace

MasterDungeon::MasterDungeon() {
  initialised = 0;
  std::memset(&header, 0, sizeof(header));
  std::memset(descriptors, 0, sizeof(descriptors));
  std::memset(extDescriptors, 0, sizeof(extDescriptors));
  ClearMapBlocks();
  ResetObjectLists();
  checksum = 0;
  kind = KIND_MASTER;
}

MasterDungeon::~MasterDungeon() {}

int MasterDungeon::Flush() {
  EmptyModel();
  return 1;
}

int MasterDungeon::Init() {
  Flush();
  initialised = 1;
  return 1;
}

int MasterDungeon::SwapGlobalHeader() {
  SWAPWORD(&header.randomSeed);
  SWAPWORD(&header.mapDataSize);
  SWAPWORD(&header.textWords);
  SWAPWORD(&header.startPosition);
  SWAPWORD(&header.groundObjects);
  for (uint16_t& count : header.objectCounts) SWAPWORD(&count);
  return 1;
}

bool MasterDungeon::LoadFromFile(const char* path) {
  ZFile file;
  if (!file.ReadFile(path, true)) return false;
  return Load(&file, false);
}

bool MasterDungeon::ImportScript(ZFile*) { return true; }

bool MasterDungeon::Load(ZFile* file, bool continued) {
  initialised = 0;
  littleEndian = 1;
  if (file == nullptr) return false;
  // A second load starts from an empty model and reads as the first.
  Flush();
  ClearMapBlocks();
  columnIndex.clear();
  if (!continued) file->Rewind();
  // Compressed dungeons are not unpacked here: refused before their words
  // are taken for a header.
  if (IsCompressedDungeon(file)) return false;

  if (!ReadDungeonBytes(file, &header, sizeof(header))) return false;
  for (uint16_t count : header.objectCounts) {
    if (count > kListCapacity) {
      littleEndian = 0;
      SwapGlobalHeader();
      break;
    }
  }
  if (!CheckObjectCounts(*this)) return false;
  if (header.numberOfMaps == kStartRuleMaps && header.startPosition == kStartRuleFrom) {
    header.startPosition = kStartRuleTo;
  }

  const int mapCount = header.numberOfMaps;
  if (!ReadDungeonBytes(file, descriptors, mapCount * sizeof(tDMMapDescriptor))) return false;
  uint32_t columns = 0;
  for (int m = 0; m < mapCount; ++m) {
    tDMMapDescriptor& d = descriptors[m];
    if (!littleEndian) {
      // Bytes 2-7 are single bytes; the words at 0, 8, 10, 12 and 14 are swapped.
      SWAPWORD(&d.dataOffset);
      SWAPWORD(&d.layout);
      std::swap(d.walls, d.floors);
      std::swap(d.doorsCreatures, d.experience);
      std::swap(d.byte14, d.doorTypes);
    }
    columns += GetMapWidth(m);
  }
  if (!ReadDungeonWords(file, columnIndex, columns, littleEndian)) return false;
  if (!ReadDungeonWords(file, groundObjects, header.groundObjects, littleEndian)) return false;
  if (!ReadDungeonWords(file, textWords, header.textWords, littleEndian)) return false;
  if (!ReadObjectLists(file) || !ReadMapData(file, *this) || !LinkGroundObjects(*this)) return false;
  if (!ReadChecksum(file, continued)) return false;

  return AtEndOfDungeonFile(file);
}

bool MasterDungeon::ReadObjectLists(ZFile* file) {
  for (int c = 0; c < kCategories; ++c) {
    tDMObjectList& list = objectLists[c];
    list.used = header.objectCounts[c];
    if (list.records.empty()) {
      list.records.assign(static_cast<size_t>(list.capacity) * list.recordSize, 0xFF);
    }
    uint32_t bytes = list.used * list.recordSize;
    if (!ReadDungeonBytes(file, list.records.data(), bytes)) return false;
    if (littleEndian) continue;
    for (uint32_t at = 0; at < bytes; at += 2) {
      if (!IsBytePair(c, at % list.recordSize)) {
        std::swap(list.records[at], list.records[at + 1]);
      }
    }
  }
  return true;
}

bool MasterDungeon::ReadChecksum(ZFile* file, bool continued) {
  // Atari 1.x dungeons end right after the last map's lists.
  if (!continued && file->HowManyRemainingToRead() == 0) {
    checksum = 0;
    return true;
  }
  uint16_t word = 0;
  if (!ReadDungeonBytes(file, &word, 2)) return false;
  if (!littleEndian) SWAPWORD(&word);
  checksum = word;
  return true;
}

bool MasterDungeon::PrepareForSave() {
  if (!LayOutMapData(*this, descriptors) || !CheckObjectLists(*this)) return false;
  RebuildGroundIndex(*this);
  CheckItemsCount();
  return true;
}

bool MasterDungeon::Save(ZFile* file, bool continued) {
  if (file == nullptr) return false;
  if (!continued) file->Rewind();
  if (!PrepareForSave()) return false;

  const int mapCount = header.numberOfMaps;
  if (!file->WriteFrom(&header, sizeof(header)) ||
      !file->WriteFrom(descriptors, mapCount * sizeof(tDMMapDescriptor)) ||
      !WriteDungeonWords(file, columnIndex, static_cast<uint32_t>(columnIndex.size()), 0) ||
      !WriteDungeonWords(file, groundObjects, header.groundObjects, kErasedReference) ||
      !WriteDungeonWords(file, textWords, header.textWords, 0)) {
    return false;
  }
  if (!WriteObjectLists(file, *this) || !WriteMapData(file, *this)) return false;
  if (!continued) {
    checksum = static_cast<uint16_t>(file->GetNaturalCheckSum());
    if (!WriteDungeonWord(file, checksum)) return false;
    file->EndWrite();
  }
  return true;
}

bool Core_MasterExportDefine(ZFile* out) {
  if (out == nullptr) return false;
  out->WriteString("DEFINE WEAPON #01 EYE_OF_TIME\n");
  out->WriteString("DEFINE CREATURE #01 MUMMY\n");
  out->WriteString("DEFINE CREATURE #06 SCREAMER\n");
  return true;
}
