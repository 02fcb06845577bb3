#include "dungeon/MasterDungeon.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"
#include "dungeon/DungeonNames.h"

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

// Big-endian record bytes to the model's order and back: every u16 word of
// the records swapped but the byte pairs.
void SwapRecordWords(int category, uint8_t* records, uint32_t bytes, uint32_t recordSize) {
  for (uint32_t at = 0; at + 1 < bytes; at += 2) {
    if (!IsBytePair(category, at % recordSize)) std::swap(records[at], records[at + 1]);
  }
}

void SwapHeaderWords(tDMGlobalHeader& h) {
  SWAPWORD(&h.randomSeed);
  SWAPWORD(&h.mapDataSize);
  SWAPWORD(&h.textWords);
  SWAPWORD(&h.startPosition);
  SWAPWORD(&h.groundObjects);
  for (uint16_t& count : h.objectCounts) SWAPWORD(&count);
}

// Bytes 2-7 of a descriptor are single bytes; the words at 0, 8, 10, 12 and
// 14 are swapped between the two byte orders.
void SwapDescriptorWords(tDMMapDescriptor& d) {
  SWAPWORD(&d.dataOffset);
  SWAPWORD(&d.layout);
  std::swap(d.walls, d.floors);
  std::swap(d.doorsCreatures, d.experience);
  std::swap(d.byte14, d.doorTypes);
}

// The order of the header at the cursor: little-endian unless a count read so
// is above a list's capacity. The header is turned into the model's order.
bool HeaderIsLittleEndian(tDMGlobalHeader& h) {
  for (uint16_t count : h.objectCounts) {
    if (count > Dungeon::kListCapacity) {
      SwapHeaderWords(h);
      return false;
    }
  }
  return true;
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
  SwapHeaderWords(header);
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
  littleEndian = HeaderIsLittleEndian(header) ? 1 : 0;
  if (!CheckObjectCounts(*this)) return false;
  if (header.numberOfMaps == kStartRuleMaps && header.startPosition == kStartRuleFrom) {
    header.startPosition = kStartRuleTo;
  }

  const int mapCount = header.numberOfMaps;
  if (!ReadDungeonBytes(file, descriptors, mapCount * sizeof(tDMMapDescriptor))) return false;
  uint32_t columns = 0;
  for (int m = 0; m < mapCount; ++m) {
    if (!littleEndian) SwapDescriptorWords(descriptors[m]);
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
    if (!littleEndian) SwapRecordWords(c, list.records.data(), bytes, list.recordSize);
  }
  return true;
}

bool MasterDungeon::MeasureFile(ZFile* file, uint64_t* length) {
  if (file == nullptr || length == nullptr) return false;
  const uint32_t start = file->GetCurrentPos();
  uint32_t remaining = file->HowManyRemainingToRead();
  tDMGlobalHeader h;
  if (remaining < sizeof(h)) return false;
  std::memcpy(&h, file->GetData() + start, sizeof(h));
  const bool little = HeaderIsLittleEndian(h);
  if (h.numberOfMaps == 0) return false;
  for (uint16_t count : h.objectCounts) {
    if (count > kListCapacity) return false;
  }
  uint64_t total = sizeof(h) + static_cast<uint64_t>(h.numberOfMaps) * sizeof(tDMMapDescriptor);
  if (remaining < total) return false;
  uint64_t words = static_cast<uint64_t>(h.groundObjects) + h.textWords;
  for (int m = 0; m < h.numberOfMaps; ++m) {
    tDMMapDescriptor d;
    std::memcpy(&d, file->GetData() + start + sizeof(h) + m * sizeof(d), sizeof(d));
    if (!little) SwapDescriptorWords(d);
    words += ((d.layout >> 6) & 0x1F) + 1;  // the map's columns
    total += MapDataSize(d);
  }
  total += 2 * words;
  for (int c = 0; c < kCategories; ++c) total += static_cast<uint64_t>(h.objectCounts[c]) * Get_DMS_ItemRawSize()[c];
  *length = total + 2;  // and the closing word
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

bool MasterDungeon::Save(ZFile* file, bool continued, bool littleEndianOut) {
  if (file == nullptr) return false;
  if (!continued) file->Rewind();
  if (!PrepareForSave()) return false;

  const int mapCount = header.numberOfMaps;
  tDMGlobalHeader stored = header;
  std::vector<tDMMapDescriptor> storedDescriptors(descriptors, descriptors + mapCount);
  if (!littleEndianOut) {
    SwapHeaderWords(stored);
    for (tDMMapDescriptor& d : storedDescriptors) SwapDescriptorWords(d);
  }
  if (!file->WriteFrom(&stored, sizeof(stored)) ||
      !file->WriteFrom(storedDescriptors.data(), mapCount * sizeof(tDMMapDescriptor)) ||
      !WriteDungeonWords(file, columnIndex, static_cast<uint32_t>(columnIndex.size()), 0, littleEndianOut) ||
      !WriteDungeonWords(file, groundObjects, header.groundObjects, kErasedReference, littleEndianOut) ||
      !WriteDungeonWords(file, textWords, header.textWords, 0, littleEndianOut)) {
    return false;
  }
  if (!WriteRecords(file, littleEndianOut) || !WriteMapData(file, *this)) return false;
  if (!continued) {
    checksum = static_cast<uint16_t>(file->GetNaturalCheckSum());
    if (!WriteDungeonWord(file, checksum, littleEndianOut)) return false;
    file->EndWrite();
  }
  return true;
}

bool MasterDungeon::WriteRecords(ZFile* file, bool littleEndianOut) {
  if (littleEndianOut) return WriteObjectLists(file, *this);
  for (int c = 0; c < kCategories; ++c) {
    const tDMObjectList& list = objectLists[c];
    std::vector<uint8_t> bytes(list.records.begin(), list.records.begin() + list.used * list.recordSize);
    SwapRecordWords(c, bytes.data(), static_cast<uint32_t>(bytes.size()), list.recordSize);
    if (!file->WriteFrom(bytes.data(), static_cast<uint32_t>(bytes.size()))) return false;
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
