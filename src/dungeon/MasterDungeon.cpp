#include "dungeon/MasterDungeon.h"

#include <cstring>
#include <utility>

#include "core/ZConsole.h"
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

const uint8_t kObjectsBit = 0x10;
const uint32_t kMaxMapData = 65535;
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

uint32_t MapDataSize(const Dungeon& d, int map) {
  const tDMMapDescriptor& desc = d.descriptors[map];
  return static_cast<uint32_t>(d.GetMapWidth(map) * d.GetMapHeight(map)) +
         Dungeon::CreatureTypeCount(desc) + Dungeon::WallOrnamentCount(desc) +
         Dungeon::FloorOrnamentCount(desc) + Dungeon::DoorOrnamentCount(desc);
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
  initialised = 0;
  std::memset(&header, 0, sizeof(header));
  std::memset(descriptors, 0, sizeof(descriptors));
  std::memset(extDescriptors, 0, sizeof(extDescriptors));
  ClearMapBlocks(false);  // the first-object grids stay as they are
  groundObjects.clear();
  ResetObjectLists();
  textWordCount = 0;
  textWords.clear();
  checksum = 0;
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
  // A second load starts from an empty model and reads as the first.
  Flush();
  ClearMapBlocks();
  columnIndex.clear();
  littleEndian = 1;
  if (file == nullptr) return false;
  if (!continued) file->Rewind();

  if (!ReadDungeonBytes(file, &header, sizeof(header))) return false;
  for (uint16_t count : header.objectCounts) {
    if (count > kListCapacity) {
      littleEndian = 0;
      SwapGlobalHeader();
      break;
    }
  }
  for (int c = 0; c < kCategories; ++c) {
    if (header.objectCounts[c] > kListCapacity) {
      ZConsole::Error("File: category %d holds %d objects (max 1022)\n", c,
                      header.objectCounts[c]);
      return false;
    }
  }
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
  if (!ReadObjectLists(file) || !ReadMaps(file) || !LinkGroundObjects()) return false;
  if (!ReadChecksum(file, continued)) return false;

  uint32_t remaining = file->HowManyRemainingToRead();
  if (remaining > 0) {
    ZConsole::Error("File: %u bytes remaining?\n", remaining);
    return false;
  }
  return true;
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

bool MasterDungeon::ReadMaps(ZFile* file) {
  uint8_t column[32];
  for (int m = 0; m < header.numberOfMaps; ++m) {
    tDMMapBlock& block = maps[m];
    const int width = GetMapWidth(m);
    const int height = GetMapHeight(m);
    for (int x = 0; x < width; ++x) {
      if (!ReadDungeonBytes(file, column, height)) return false;
      std::memcpy(&block.tiles[x * 256], column, height);
    }
    const tDMMapDescriptor& d = descriptors[m];
    if (!ReadDungeonBytes(file, block.creatureTypes, CreatureTypeCount(d)) ||
        !ReadDungeonBytes(file, block.wallOrnaments, WallOrnamentCount(d)) ||
        !ReadDungeonBytes(file, block.floorOrnaments, FloorOrnamentCount(d)) ||
        !ReadDungeonBytes(file, block.doorOrnaments, DoorOrnamentCount(d))) {
      return false;
    }
  }
  return true;
}

bool MasterDungeon::LinkGroundObjects() {
  size_t next = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) {
        dm_Reference& first = maps[m].firstObject[x * 32 + y];
        first = kNullReference;
        if ((maps[m].tiles[x * 256 + y] & kObjectsBit) == 0) continue;
        if (next >= groundObjects.size()) {
          ZConsole::Error("File: more tiles carry objects than the %u ground references\n",
                          static_cast<unsigned>(groundObjects.size()));
          return false;
        }
        first = groundObjects[next++];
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
  const int mapCount = header.numberOfMaps;
  uint32_t total = 0;
  for (int m = 0; m < mapCount; ++m) total += MapDataSize(*this, m);
  if (total > kMaxMapData) {
    ZConsole::Error("File: map data is %u bytes (max 65535)\n", total);
    return false;
  }
  for (int c = 0; c < kCategories; ++c) {
    const tDMObjectList& list = objectLists[c];
    if (list.used > list.capacity ||
        static_cast<size_t>(list.used) * list.recordSize > list.records.size()) {
      ZConsole::Error("File: category %d holds %u objects but has no room for them\n", c,
                      list.used);
      return false;
    }
  }

  uint32_t offset = 0;
  std::vector<uint16_t> ground;
  std::vector<uint16_t> columns;
  for (int m = 0; m < mapCount; ++m) {
    descriptors[m].dataOffset = static_cast<uint16_t>(offset);
    offset += MapDataSize(*this, m);
    const int width = GetMapWidth(m);
    const int height = GetMapHeight(m);
    for (int x = 0; x < width; ++x) {
      columns.push_back(static_cast<uint16_t>(ground.size()));
      for (int y = 0; y < height; ++y) {
        if (maps[m].tiles[x * 256 + y] & kObjectsBit) {
          ground.push_back(maps[m].firstObject[x * 32 + y]);
        }
      }
    }
  }
  header.mapDataSize = static_cast<uint16_t>(total);
  // The games keep free slots at the end of the ground list: keep them.
  if (ground.size() < header.groundObjects) ground.resize(header.groundObjects, kErasedReference);
  groundObjects = std::move(ground);
  header.groundObjects = static_cast<uint16_t>(groundObjects.size());
  columnIndex = std::move(columns);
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
  for (const tDMObjectList& list : objectLists) {
    if (!file->WriteFrom(list.records.data(), list.used * list.recordSize)) return false;
  }
  if (!WriteMaps(file)) return false;
  if (!continued) {
    checksum = static_cast<uint16_t>(file->GetNaturalCheckSum());
    if (!WriteDungeonWord(file, checksum)) return false;
    file->EndWrite();
  }
  return true;
}

bool MasterDungeon::WriteMaps(ZFile* file) {
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapBlock& block = maps[m];
    const int width = GetMapWidth(m);
    const int height = GetMapHeight(m);
    for (int x = 0; x < width; ++x) {
      if (!file->WriteFrom(&block.tiles[x * 256], height)) return false;
    }
    const tDMMapDescriptor& d = descriptors[m];
    if (!file->WriteFrom(block.creatureTypes, CreatureTypeCount(d)) ||
        !file->WriteFrom(block.wallOrnaments, WallOrnamentCount(d)) ||
        !file->WriteFrom(block.floorOrnaments, FloorOrnamentCount(d)) ||
        !file->WriteFrom(block.doorOrnaments, DoorOrnamentCount(d))) {
      return false;
    }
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
