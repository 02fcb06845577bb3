#include "dungeon/SkullkeepDungeon.h"

#include <cstring>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"

namespace {

const int kMapSide = 32;
const uint8_t kTileHasObjects = 0x10;
// The ornament lists hold 15 entries; the file counts them in whole bytes.
const int kMaxOrnaments = 15;
const uint32_t kMaxMapData = 65535;
// Bits 6-15 of descriptor word 8: width - 1 and height - 1.
const uint16_t kLayoutSizeBits = 0xFFC0;

int Width(const tDMMapDescriptor& d) { return ((d.layout >> 6) & 0x1F) + 1; }
int Height(const tDMMapDescriptor& d) { return ((d.layout >> 11) & 0x1F) + 1; }

// True when n more bytes are there to read; reports the truncation otherwise.
bool HasBytes(ZFile* file, uint32_t n) {
  if (file->HowManyRemainingToRead() >= n) return true;
  ZConsole::Error("File: unexpected end of file\n");
  return false;
}

// Reads n bytes or reports the truncation.
bool ReadExactly(ZFile* file, void* destination, uint32_t n) {
  if (n == 0) return true;
  if (!HasBytes(file, n)) return false;
  if (!file->ReadInto(destination, n)) {
    ZConsole::Error("File: unexpected end of file\n");
    return false;
  }
  return true;
}

// Reads count little-endian words into words, checking the size first.
bool ReadWords(ZFile* file, std::vector<uint16_t>* words, uint32_t count) {
  if (!HasBytes(file, count * 2)) return false;
  words->assign(count, 0);
  return ReadExactly(file, words->data(), count * 2);
}

}  // namespace

SkullkeepDungeon::SkullkeepDungeon() {
  Reset();
  kind = KIND_SKULLKEEP;
}

SkullkeepDungeon::~SkullkeepDungeon() = default;

void SkullkeepDungeon::Reset() {
  initialised = 0;
  std::memset(&header, 0, sizeof(header));
  std::memset(descriptors, 0, sizeof(descriptors));
  std::memset(extDescriptors, 0, sizeof(extDescriptors));
  ClearMapBlocks();
  columnIndex.clear();
  groundObjects.clear();
  textWordCount = 0;
  textWords.clear();
  ResetObjectLists();
  checksum = 0;
}

uint32_t SkullkeepDungeon::MapDataSize(const tDMMapDescriptor& d) {
  return static_cast<uint32_t>(Width(d) * Height(d)) + WallOrnamentCount(d) +
         FloorOrnamentCount(d) + DoorOrnamentCount(d) + CreatureTypeCount(d);
}

bool SkullkeepDungeon::Load(ZFile* file, bool continued) {
  initialised = 0;
  if (file == nullptr) return false;
  if (!continued) file->Rewind();
  Reset();

  if (!ReadExactly(file, &header, sizeof(header))) return false;
  // Every word is little-endian: a count above the capacity is a broken (or
  // big-endian) file, refused before anything is allocated for it.
  for (int c = 0; c < kCategories; ++c) {
    if (header.objectCounts[c] > kListCapacity) {
      ZConsole::Error("File: category %d holds %d objects (max 1022)\n", c, header.objectCounts[c]);
      return false;
    }
  }

  uint32_t columns = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    tDMMapDescriptor& ext = extDescriptors[m];
    if (!ReadExactly(file, &ext, sizeof(ext))) return false;
    // The lists are read with the low nibble while the data size counts the
    // whole byte: a count above 15 would shift every later map.
    if (ext.walls > kMaxOrnaments || ext.floors > kMaxOrnaments) {
      ZConsole::Error("File: map %d has %d ornaments (max 15)\n", m,
                      ext.walls > kMaxOrnaments ? ext.walls : ext.floors);
      return false;
    }
    descriptors[m] = ext;
    columns += static_cast<uint32_t>(Width(ext));
  }

  if (!ReadWords(file, &columnIndex, columns) ||
      !ReadWords(file, &groundObjects, header.groundObjects) ||
      !ReadWords(file, &textWords, header.textWords)) {
    return false;
  }
  textWordCount = header.textWords;

  for (int c = 0; c < kCategories; ++c) {
    tDMObjectList& list = objectLists[c];
    list.used = header.objectCounts[c];
    if (!ReadExactly(file, list.records.data(), list.used * list.recordSize)) return false;
  }

  if (!ReadMaps(file) || !LinkGroundObjects()) return false;

  if (!continued) {
    if (!ReadExactly(file, &checksum, sizeof(checksum))) return false;
    uint32_t left = file->HowManyRemainingToRead();
    if (left > 0) {
      ZConsole::Error("File: %d bytes remaining?\n", static_cast<int>(left));
      return false;
    }
  }
  return true;
}

bool SkullkeepDungeon::ReadMaps(ZFile* file) {
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapDescriptor& d = descriptors[m];
    tDMMapBlock& block = maps[m];
    const int width = Width(d);
    const int height = Height(d);
    // Tiles are held x major, so each column of the file is one run.
    for (int x = 0; x < width; ++x) {
      if (!ReadExactly(file, &block.tiles[x * 256], static_cast<uint32_t>(height))) return false;
    }
    if (!ReadExactly(file, block.creatureTypes, CreatureTypeCount(d)) ||
        !ReadExactly(file, block.wallOrnaments, WallOrnamentCount(d)) ||
        !ReadExactly(file, block.floorOrnaments, FloorOrnamentCount(d)) ||
        !ReadExactly(file, block.doorOrnaments, DoorOrnamentCount(d))) {
      return false;
    }
  }
  return true;
}

bool SkullkeepDungeon::LinkGroundObjects() {
  size_t next = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    tDMMapBlock& block = maps[m];
    for (int x = 0; x < kMapSide; ++x) {
      for (int y = 0; y < kMapSide; ++y) {
        dm_Reference& first = block.firstObject[x * kMapSide + y];
        first = kNullReference;
        if ((block.tiles[x * 256 + y] & kTileHasObjects) == 0) continue;
        if (next >= groundObjects.size()) {
          ZConsole::Error("File: more tiles carry objects than the %d ground references\n",
                          static_cast<int>(groundObjects.size()));
          return false;
        }
        first = groundObjects[next++];
      }
    }
  }
  return true;
}

bool SkullkeepDungeon::LayOutMaps() {
  uint32_t total = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) total += MapDataSize(descriptors[m]);
  if (total > kMaxMapData) {
    ZConsole::Error("File: map data is %d bytes (max 65535)\n", static_cast<int>(total));
    return false;
  }
  uint32_t offset = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapDescriptor& d = descriptors[m];
    tDMMapDescriptor& ext = extDescriptors[m];
    ext.layout =
        static_cast<uint16_t>((ext.layout & ~kLayoutSizeBits) | (d.layout & kLayoutSizeBits));
    ext.walls = static_cast<uint8_t>(WallOrnamentCount(d));
    ext.floors = static_cast<uint8_t>(FloorOrnamentCount(d));
    ext.doorsCreatures = d.doorsCreatures;
    ext.dataOffset = static_cast<uint16_t>(offset);
    offset += MapDataSize(d);
  }
  header.mapDataSize = static_cast<uint16_t>(total);
  return true;
}

void SkullkeepDungeon::RebuildGroundList() {
  // The first object of every tile that carries objects, maps in order, x
  // ascending, y ascending. A longer list held before keeps its length: the
  // games leave free slots (0xFFFF) at its end.
  size_t held = groundObjects.size();
  std::vector<uint16_t> list;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapBlock& block = maps[m];
    for (int x = 0; x < Width(descriptors[m]); ++x) {
      for (int y = 0; y < Height(descriptors[m]); ++y) {
        if (block.tiles[x * 256 + y] & kTileHasObjects)
          list.push_back(block.firstObject[x * kMapSide + y]);
      }
    }
  }
  if (list.size() < held) list.resize(held, kErasedReference);
  groundObjects.swap(list);
  header.groundObjects = static_cast<uint16_t>(groundObjects.size());
}

void SkullkeepDungeon::RebuildColumnIndex() {
  // Entry k: the tiles carrying objects in all columns before column k.
  columnIndex.clear();
  uint16_t before = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapBlock& block = maps[m];
    for (int x = 0; x < Width(descriptors[m]); ++x) {
      columnIndex.push_back(before);
      for (int y = 0; y < Height(descriptors[m]); ++y) {
        if (block.tiles[x * 256 + y] & kTileHasObjects) ++before;
      }
    }
  }
}

bool SkullkeepDungeon::Save(ZFile* file, bool continued) {
  if (file == nullptr) return false;
  // Everything that can refuse the save is checked before a byte is written.
  if (textWords.size() < header.textWords) {
    ZConsole::Error("File: %d text words counted, %d held\n", header.textWords,
                    static_cast<int>(textWords.size()));
    return false;
  }
  for (int c = 0; c < kCategories; ++c) {
    const tDMObjectList& list = objectLists[c];
    if (list.records.empty() || list.used > list.capacity ||
        static_cast<size_t>(list.used) * list.recordSize > list.records.size()) {
      ZConsole::Error("File: category %d has no room for its %d objects\n", c,
                      static_cast<int>(list.used));
      return false;
    }
  }
  if (!LayOutMaps()) return false;
  RebuildGroundList();
  RebuildColumnIndex();
  for (int c = 0; c < kCategories; ++c) {
    header.objectCounts[c] = static_cast<uint16_t>(objectLists[c].used);
  }

  if (!continued) file->Rewind();
  if (!WriteBody(file)) return false;
  if (continued) return true;
  checksum = static_cast<uint16_t>(file->GetNaturalCheckSum() & 0xFFFF);
  if (!file->WriteFrom(&checksum, sizeof(checksum))) return false;
  file->EndWrite();
  return true;
}

bool SkullkeepDungeon::WriteBody(ZFile* file) {
  const int mapCount = header.numberOfMaps;
  bool ok = file->WriteFrom(&header, sizeof(header));
  for (int m = 0; ok && m < mapCount; ++m)
    ok = file->WriteFrom(&extDescriptors[m], sizeof(tDMMapDescriptor));
  ok = ok && file->WriteFrom(columnIndex.data(), static_cast<uint32_t>(columnIndex.size() * 2));
  ok = ok && file->WriteFrom(groundObjects.data(), header.groundObjects * 2u);
  ok = ok && file->WriteFrom(textWords.data(), header.textWords * 2u);
  for (int c = 0; ok && c < kCategories; ++c) {
    const tDMObjectList& list = objectLists[c];
    ok = file->WriteFrom(list.records.data(), list.used * list.recordSize);
  }
  for (int m = 0; ok && m < mapCount; ++m) {
    const tDMMapDescriptor& d = descriptors[m];
    const tDMMapBlock& block = maps[m];
    const int height = Height(d);
    for (int x = 0; ok && x < Width(d); ++x) {
      ok = file->WriteFrom(&block.tiles[x * 256], static_cast<uint32_t>(height));
    }
    ok = ok && file->WriteFrom(block.creatureTypes, CreatureTypeCount(d)) &&
         file->WriteFrom(block.wallOrnaments, WallOrnamentCount(d)) &&
         file->WriteFrom(block.floorOrnaments, FloorOrnamentCount(d)) &&
         file->WriteFrom(block.doorOrnaments, DoorOrnamentCount(d));
  }
  return ok;
}
