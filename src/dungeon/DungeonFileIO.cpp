/*
 * Reads, checks and writes the parts that dungeon files of both forms share. WalkDungeonLayout
 * reads the header and descriptors, settles the byte order and adds up the length the rest must
 * have; the size check made on a file's head runs the same walk through MeasureDungeonLayout.
 * Loading then goes through bounds-checked reads into the Dungeon, where LinkGroundObjects needs
 * the tiles and the ground list to be in place already. Before writing, RebuildGroundIndex,
 * LayOutMapData and CheckObjectLists bring counts, offsets and lists into agreement with the
 * model, because the writers take those values as they stand. Words in memory are little-endian,
 * and only big-endian files need swapping.
 */
#include "dungeon/DungeonFileIO.h"

#include <cstring>
#include <utility>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "dungeon/Dungeon.h"
#include "dungeon/DungeonNames.h"
#include "platform/ZPlatform.h"

namespace {

// Set in a tile byte when the tile has a chain of objects; without it the tile takes no entry of
// the ground list.
const uint8_t kObjectsBit = 0x10;
// firstObject is packed with 32 entries per column, unlike the tiles, so the two arrays need
// different index arithmetic for the same square.
const int kGridSide = 32;
const int kTileColumn = 256;  // tiles are held x major: (x, y) at x * 256 + y
// The header keeps the map data size, and each descriptor its offset, in 16 bits.
const uint32_t kMaxMapData = 65535;

const char* const kUnexpectedEnd = "unexpected end of file";

// The reason given for a file that ends before the bytes its header
// declares, naming it: "unexpected end of file: <name>: the dungeon ends at
// byte <size>, its header declares <end>".
std::string CutReason(ZFile* file, uint64_t end, bool atLeast) {
  // atLeast is for callers that know only how far the failed read had to reach, not the whole
  // declared length.
  return ZFormat("%s: %s: the dungeon ends at byte %u, its header declares %s%llu", kUnexpectedEnd,
                 FileNameOr(file, "(in memory)").c_str(), file->GetLength(), atLeast ? "at least " : "",
                 static_cast<unsigned long long>(end));
}

// The loaders check the whole length their header declares first; a read
// that still runs short is told by the bytes it needed.
bool HasBytes(ZFile* file, uint64_t n) {
  // n is 64 bits wide so that a byte count doubled from a 32-bit word count arrives here without
  // wrapping.
  if (file->HowManyRemainingToRead() >= n) return true;
  ZConsole::Error("File: %s\n", CutReason(file, file->GetCurrentPos() + n, true).c_str());
  return false;
}

// The second game's extended descriptors count wall and floor ornaments in
// whole bytes, but their lists hold 15.
const int kMaxOrnaments = 15;

// Copies n bytes at the cursor and advances it; false, copying nothing, when
// fewer remain. Quiet: the walker's callers say why.
bool TakeBytes(ZFile* file, void* destination, uint32_t n) {
  if (file->HowManyRemainingToRead() < n) return false;
  std::memcpy(destination, file->GetData() + file->GetCurrentPos(), n);
  file->Jump(static_cast<int>(n));
  return true;
}

// Always returns false, so a caller can store the reason and leave in one return statement; why
// may be null.
bool Fail(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// The header or a descriptor runs past the end of the file.
bool FailCut(ZFile* file, uint64_t end, std::string* why) {
  // The text is built only when someone wants it.
  return Fail(why, why != nullptr ? CutReason(file, end, true) : std::string());
}

}  // namespace

// Swapping twice restores the header, so the same call serves both directions. numberOfMaps is
// left alone.
void SwapDungeonHeaderWords(tDMGlobalHeader& h) {
  SWAPWORD(&h.randomSeed);
  SWAPWORD(&h.mapDataSize);
  SWAPWORD(&h.textWords);
  SWAPWORD(&h.startPosition);
  SWAPWORD(&h.groundObjects);
  for (uint16_t& count : h.objectCounts) SWAPWORD(&count);
}

// The last three pairs are neighbouring byte fields that share a word in the file, so exchanging
// the two members does the work of a word swap.
void SwapDescriptorWords(tDMMapDescriptor& d) {
  SWAPWORD(&d.dataOffset);
  SWAPWORD(&d.layout);
  std::swap(d.walls, d.floors);
  std::swap(d.doorsCreatures, d.experience);
  std::swap(d.byte14, d.doorTypes);
}

// The caller's descriptors, and extended when given, must have room for numberOfMaps entries.
// Nothing is printed here: the reason goes to why, and the caller decides whether to show it.
bool WalkDungeonLayout(ZFile* file, tDungeonForm form, tDMGlobalHeader& header, tDMMapDescriptor* descriptors,
                       tDMMapDescriptor* extended, tDungeonLayout* layout, std::string* why) {
  *layout = tDungeonLayout();
  const uint64_t start = file->GetCurrentPos();
  if (!TakeBytes(file, &header, sizeof(header))) return FailCut(file, start + sizeof(header), why);
  // The first game's files are little-endian unless a count read so is above
  // a list's capacity; the second game's are always little-endian.
  if (form == tDungeonForm::kMaster) {
    // One count out of range is enough to decide. A count of 5 stored big-endian reads as 0x0500,
    // or 1280, which is above 1022, so the whole header is swapped and the counts are tested again
    // below in their new order.
    for (uint16_t count : header.objectCounts) {
      if (count > Dungeon::kListCapacity) {
        SwapDungeonHeaderWords(header);
        layout->littleEndian = false;
        break;
      }
    }
  }
  uint64_t records = 0;
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    if (header.objectCounts[c] > Dungeon::kListCapacity) {
      return Fail(why, ZFormat("category %d holds %d objects (max 1022)", c, header.objectCounts[c]));
    }
    // Summed in 64 bits, and only after the count has passed its limit.
    records += static_cast<uint64_t>(header.objectCounts[c]) * Get_DMS_ItemRawSize()[c];
  }
  uint64_t mapData = 0;
  layout->maps = header.numberOfMaps;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    tDMMapDescriptor& d = descriptors[m];
    if (!TakeBytes(file, &d, sizeof(d))) {
      // The number of maps is known by now, so the end reported is that of the whole descriptor
      // table, not of the one descriptor that was cut.
      return FailCut(file, start + sizeof(header) + static_cast<uint64_t>(header.numberOfMaps) * sizeof(d), why);
    }
    // Tested before the descriptor is used for sizes, since the ornament lists it counts hold no
    // more than 15 entries.
    if (form == tDungeonForm::kSkullkeep) {
      if (d.walls > kMaxOrnaments || d.floors > kMaxOrnaments) {
        return Fail(why, ZFormat("map %d has %d ornaments (max 15)", m, d.walls > kMaxOrnaments ? d.walls : d.floors));
      }
      if (extended != nullptr) extended[m] = d;
    } else if (!layout->littleEndian) {
      SwapDescriptorWords(d);
    }
    // Bits 6 to 10 hold the width less one: a layout of 0x7BC0 gives 15 there, hence 16 columns.
    layout->columns += ((d.layout >> 6) & 0x1F) + 1;
    mapData += MapDataSize(d);
  }
  // Column index entries, ground references and text words are two bytes each. With a 44-byte
  // header, one 16-byte descriptor and a 16 by 16 map without lists, objects, ground references or
  // text, the length is 44 + 16 + 2 * 16 + 256 = 348.
  const uint64_t words = static_cast<uint64_t>(layout->columns) + header.groundObjects + header.textWords;
  layout->length = sizeof(header) + static_cast<uint64_t>(header.numberOfMaps) * sizeof(tDMMapDescriptor) +
                   2 * words + records + mapData;
  return true;
}

bool MeasureDungeonLayout(ZFile* file, tDungeonForm form, tDungeonLayout* layout, std::string* why) {
  if (file == nullptr || layout == nullptr) return false;
  const uint32_t start = file->GetCurrentPos();
  tDMGlobalHeader header;
  tDMMapDescriptor descriptors[Dungeon::kMaxMaps];
  const bool walked = WalkDungeonLayout(file, form, header, descriptors, nullptr, layout, why);
  // Put back after a failed walk too, so the caller can read the same bytes again from the header
  // on.
  file->SetPos(start);
  return walked;
}

bool DungeonHeadFitsSize(ZFile* head, uint64_t size, tDungeonForm form) {
  // A compressed dungeon's size can't be told from its first bytes.
  if (IsCompressedDungeon(head, true)) return false;
  const std::string name = DungeonFileName(head);
  tDungeonLayout layout;
  std::string why;
  if (!MeasureDungeonLayout(head, form, &layout, &why)) {
    // A file the head holds whole costs nothing to read: the loader says
    // what is wrong with it, as for any file.
    if (size <= head->GetLength()) return true;
    ZConsole::Error("File: %s is not a dungeon (%llu bytes): %s\n", name.c_str(),
                    static_cast<unsigned long long>(size), why.c_str());
    return false;
  }
  // With its closing checksum word. A shorter file costs no more than its
  // header declares, and the loader refuses it at the point where it ends.
  const uint64_t declared = layout.length + 2;
  // A declared length of 348 becomes 350 with the closing word: a file of 350 bytes passes, one of
  // 351 is refused, and one of 349 goes on to the loader.
  if (size <= declared) return true;
  ZConsole::Error("File: %s declares a dungeon of %llu bytes, but has %llu\n", name.c_str(),
                  static_cast<unsigned long long>(declared), static_cast<unsigned long long>(size));
  return false;
}

// Each tile is one byte in the file. The layout word keeps width less one in bits 6 to 10 and
// height less one in bits 11 to 15, so a map has 1 to 32 columns and rows; 0x7BC0 means 16 by 16,
// or 256 tile bytes. Reading, writing and offsets must all agree with this sum.
uint32_t MapDataSize(const tDMMapDescriptor& d) {
  const uint32_t width = ((d.layout >> 6) & 0x1F) + 1;
  const uint32_t height = ((d.layout >> 11) & 0x1F) + 1;
  return width * height + Dungeon::CreatureTypeCount(d) + Dungeon::WallOrnamentCount(d) +
         Dungeon::FloorOrnamentCount(d) + Dungeon::DoorOrnamentCount(d);
}

// Compares with the file's full length, not with what is left after the cursor, so it can be
// called at any point of the read.
bool DungeonFileReaches(ZFile* file, uint64_t end) {
  if (file->GetLength() >= end) return true;
  ZConsole::Error("File: %s\n", CutReason(file, end, false).c_str());
  return false;
}

bool ReadDungeonBytes(ZFile* file, void* destination, uint32_t n) {
  // Leaves before destination is looked at, so an empty vector's data pointer, which may be null,
  // can be passed with a count of 0.
  if (n == 0) return true;
  return HasBytes(file, n) && file->ReadInto(destination, n);
}

bool ReadDungeonWords(ZFile* file, std::vector<uint16_t>& words, uint32_t count,
                      bool littleEndian) {
  // Checked before anything is allocated: the count comes from the file.
  if (!HasBytes(file, 2ull * count)) return false;
  words.assign(count, 0);
  if (!ReadDungeonBytes(file, words.data(), count * 2)) return false;
  // The bytes were read straight into the words, which is already right for little-endian files.
  if (!littleEndian) {
    for (uint16_t& w : words) SWAPWORD(&w);
  }
  return true;
}

bool WritesLittleEndian(const ZFile* file) { return file->GetEndianess() == ZFile::kLittleEndian; }

// Exactly count words go out: surplus words in the vector are left off, and a short vector is
// padded. Words {1, 2} with a count of 4 and a fill of 0xFFFF give 1, 2, 0xFFFF, 0xFFFF.
bool WriteDungeonWords(ZFile* file, const std::vector<uint16_t>& words, uint32_t count, uint16_t fill) {
  const bool littleEndian = WritesLittleEndian(file);
  std::vector<uint8_t> bytes(2ull * count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t word = i < words.size() ? words[i] : fill;
    if (littleEndian) {
      ZBytes::PutLE16(&bytes[2 * i], word);
    } else {
      ZBytes::PutBE16(&bytes[2 * i], word);
    }
  }
  return file->WriteFrom(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool WriteDungeonWord(ZFile* file, uint16_t word) { return WriteDungeonWords(file, {word}, 1, 0); }

namespace {

// The byte pairs of big-endian records: creature type and cells
// (creatures), the two bytes at 4 of missiles, and the two at 6 of chests.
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

// Runs the same way in both directions. The remainder finds the place within the record: in a list
// of 16-byte creatures, byte 20 is offset 4 of the second record and stays unswapped. An odd last
// byte is left alone.
void SwapRecordWords(int category, uint8_t* records, uint32_t bytes, uint32_t recordSize) {
  for (uint32_t at = 0; at + 1 < bytes; at += 2) {
    if (!IsBytePair(category, at % recordSize)) std::swap(records[at], records[at + 1]);
  }
}

bool AtEndOfDungeonFile(ZFile* file) {
  const uint32_t remaining = file->HowManyRemainingToRead();
  if (remaining == 0) return true;
  ZConsole::Error("File: %d bytes remaining?\n", static_cast<int>(remaining));
  return false;
}

// Needs the header and the host-order descriptors, which give the number of maps and every length
// read here.
bool ReadMapData(ZFile* file, Dungeon& dungeon) {
  for (int m = 0; m < dungeon.header.numberOfMaps; ++m) {
    tDMMapBlock& block = dungeon.maps[m];
    const int height = dungeon.GetMapHeight(m);
    for (int x = 0; x < dungeon.GetMapWidth(m); ++x) {
      // The file packs columns at the map's height, while memory starts one every 256 bytes:
      // column 3 of a 16-row map takes 16 bytes and lands at tiles[768]. Cells outside the map's
      // size are not written.
      if (!ReadDungeonBytes(file, &block.tiles[x * kTileColumn], height)) return false;
    }
    const tDMMapDescriptor& d = dungeon.descriptors[m];
    if (!ReadDungeonBytes(file, block.creatureTypes, Dungeon::CreatureTypeCount(d)) ||
        !ReadDungeonBytes(file, block.wallOrnaments, Dungeon::WallOrnamentCount(d)) ||
        !ReadDungeonBytes(file, block.floorOrnaments, Dungeon::FloorOrnamentCount(d)) ||
        !ReadDungeonBytes(file, block.doorOrnaments, Dungeon::DoorOrnamentCount(d))) {
      return false;
    }
  }
  return true;
}

bool WriteMapData(ZFile* file, const Dungeon& dungeon) {
  for (int m = 0; m < dungeon.header.numberOfMaps; ++m) {
    const tDMMapBlock& block = dungeon.maps[m];
    const int height = dungeon.GetMapHeight(m);
    for (int x = 0; x < dungeon.GetMapWidth(m); ++x) {
      if (!file->WriteFrom(&block.tiles[x * kTileColumn], height)) return false;
    }
    const tDMMapDescriptor& d = dungeon.descriptors[m];
    // The lists must follow the tiles in the order ReadMapData takes them, since the file has no
    // marker between them.
    if (!file->WriteFrom(block.creatureTypes, Dungeon::CreatureTypeCount(d)) ||
        !file->WriteFrom(block.wallOrnaments, Dungeon::WallOrnamentCount(d)) ||
        !file->WriteFrom(block.floorOrnaments, Dungeon::FloorOrnamentCount(d)) ||
        !file->WriteFrom(block.doorOrnaments, Dungeon::DoorOrnamentCount(d))) {
      return false;
    }
  }
  return true;
}

// Reference number n belongs to the n-th flagged tile over all maps, so next runs on from map to
// map and the scan order must match the order in which the list was built. References left over at
// the end are no error.
bool LinkGroundObjects(Dungeon& dungeon) {
  size_t next = 0;
  for (int m = 0; m < dungeon.header.numberOfMaps; ++m) {
    tDMMapBlock& block = dungeon.maps[m];
    for (int x = 0; x < kGridSide; ++x) {
      for (int y = 0; y < kGridSide; ++y) {
        dm_Reference& first = block.firstObject[x * kGridSide + y];
        // Cleared before the flag is tested, so a tile without objects doesn't keep a reference
        // from earlier contents.
        first = Dungeon::kNullReference;
        if ((block.tiles[x * kTileColumn + y] & kObjectsBit) == 0) continue;
        if (next >= dungeon.groundObjects.size()) {
          ZConsole::Error("File: more tiles carry objects than the %u ground references\n",
                          static_cast<unsigned>(dungeon.groundObjects.size()));
          return false;
        }
        first = dungeon.groundObjects[next++];
      }
    }
  }
  return true;
}

void RebuildGroundIndex(Dungeon& dungeon) {
  std::vector<uint16_t> ground;
  std::vector<uint16_t> columns;
  for (int m = 0; m < dungeon.header.numberOfMaps; ++m) {
    const tDMMapBlock& block = dungeon.maps[m];
    const int height = dungeon.GetMapHeight(m);
    // Collects column by column, the order LinkGroundObjects hands references out in. If columns
    // 0, 1 and 2 have 2, 0 and 1 flagged tiles, their entries are 0, 2 and 2, and the next column
    // starts at 3, even in another map.
    for (int x = 0; x < dungeon.GetMapWidth(m); ++x) {
      // Entry k: the tiles carrying objects in all columns before column k.
      columns.push_back(static_cast<uint16_t>(ground.size()));
      for (int y = 0; y < height; ++y) {
        if (block.tiles[x * kTileColumn + y] & kObjectsBit) {
          ground.push_back(block.firstObject[x * kGridSide + y]);
        }
      }
    }
  }
  // With 10 references in the header and 7 collected, three erased slots are added; with 12
  // collected, the list simply grows.
  if (ground.size() < dungeon.header.groundObjects) {
    ground.resize(dungeon.header.groundObjects, Dungeon::kErasedReference);
  }
  dungeon.groundObjects = std::move(ground);
  dungeon.header.groundObjects = static_cast<uint16_t>(dungeon.groundObjects.size());
  dungeon.columnIndex = std::move(columns);
}

// Offsets follow the order in which WriteMapData writes the maps. Sizes come from the dungeon's
// plain descriptors even when target is another set.
bool LayOutMapData(Dungeon& dungeon, tDMMapDescriptor* target) {
  const int mapCount = dungeon.header.numberOfMaps;
  uint32_t total = 0;
  for (int m = 0; m < mapCount; ++m) total += MapDataSize(dungeon.descriptors[m]);
  // Tested before anything is stored, so a refusal leaves target and the header as they were; past
  // this point every offset fits its 16 bits.
  if (total > kMaxMapData) {
    ZConsole::Error("File: map data is %d bytes (max 65535)\n", static_cast<int>(total));
    return false;
  }
  uint32_t offset = 0;
  for (int m = 0; m < mapCount; ++m) {
    // Maps of 256 and 100 bytes get offsets 0 and 256, with a total of 356.
    target[m].dataOffset = static_cast<uint16_t>(offset);
    offset += MapDataSize(dungeon.descriptors[m]);
  }
  dungeon.header.mapDataSize = static_cast<uint16_t>(total);
  return true;
}

std::string FileNameOr(ZFile* file, const char* unnamed) {
  // A null file, a null name and an empty name all count as unnamed.
  const bool named = file != nullptr && file->GetFileName() != nullptr && file->GetFileName()[0] != '\0';
  return ZPlatform::ShownPath(named ? file->GetFileNameX() : nullptr, unnamed);
}

std::string DungeonFileName(ZFile* file) { return FileNameOr(file, "the dungeon"); }

bool IsCompressedDungeon(ZFile* file, bool report) {
  if (file == nullptr || file->HowManyRemainingToRead() < 2) return false;
  const uint8_t* at = file->GetData() + file->GetCurrentPos();
  const uint16_t little = ZBytes::GetLE16(at);
  const uint16_t big = ZBytes::GetBE16(at);
  // Both orders are tried because the byte order isn't known yet: bytes 04 81 match as
  // little-endian, 81 04 as big-endian.
  if (little != kCompressedDungeonSignature && big != kCompressedDungeonSignature) return false;
  if (report) ZConsole::Error("File: %s is a compressed dungeon, which can't be read.\n", DungeonFileName(file).c_str());
  return true;
}

// Run this before WriteObjectLists, which takes used * recordSize bytes from each list without
// testing that they are there.
bool CheckObjectLists(const Dungeon& dungeon) {
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    const tDMObjectList& list = dungeon.objectLists[c];
    if (list.used > list.capacity ||
        static_cast<size_t>(list.used) * list.recordSize > list.records.size()) {
      ZConsole::Error("File: category %d holds %u objects but has no room for them\n", c,
                      list.used);
      return false;
    }
  }
  return true;
}

bool WriteObjectLists(ZFile* file, const Dungeon& dungeon) {
  const bool littleEndian = WritesLittleEndian(file);
  for (int c = 0; c < Dungeon::kCategories; ++c) {
    const tDMObjectList& list = dungeon.objectLists[c];
    const uint32_t bytes = list.used * list.recordSize;
    if (littleEndian) {
      // Records are kept in memory in little-endian file form, so they go out as they are.
      if (!file->WriteFrom(list.records.data(), bytes)) return false;
      continue;
    }
    // Swaps a copy, so the dungeon stays usable after it is saved.
    std::vector<uint8_t> swapped(list.records.begin(), list.records.begin() + bytes);
    SwapRecordWords(c, swapped.data(), bytes, list.recordSize);
    if (!file->WriteFrom(swapped.data(), bytes)) return false;
  }
  return true;
}
