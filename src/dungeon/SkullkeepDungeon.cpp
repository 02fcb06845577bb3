#include "dungeon/SkullkeepDungeon.h"

#include <cstring>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/DungeonFileIO.h"

// The file has the layout of the first game's dungeon.dat (global header,
// descriptors, column index, ground list, text words, 16 object lists, map
// data, checksum), always little-endian, with the extended descriptors: their
// wall and floor ornament counts are whole bytes (bytes 10 and 11), the
// creature-type and door-ornament counts share byte 12. A dungeon inside a
// savegame ends without the checksum.

namespace {

// Bits 6-15 of descriptor word 8: width - 1 and height - 1.
const uint16_t kLayoutSizeBits = 0xFFC0;

}  // namespace

const ZFile::tHeadCheck SkullkeepDungeon::kSizeCheck = {
    kDungeonHeadBytes, [](ZFile* head, uint64_t size) { return DungeonHeadFitsSize(head, size, tDungeonForm::kSkullkeep); }};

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

bool SkullkeepDungeon::Load(ZFile* file, bool continued) {
  initialised = 0;
  if (file == nullptr) return false;
  if (!continued) file->Rewind();
  // A second load starts from an empty model and reads as the first.
  Reset();

  const uint64_t start = file->GetCurrentPos();
  tDungeonLayout layout;
  std::string why;
  if (!WalkDungeonLayout(file, tDungeonForm::kSkullkeep, header, descriptors, extDescriptors, &layout, &why)) {
    ZConsole::Error("File: %s\n", why.c_str());
    return false;
  }
  // A standalone dungeon ends with its checksum word; in a savegame the
  // savegame's block follows.
  if (!DungeonFileReaches(file, start + layout.length + (continued ? 0 : 2))) return false;

  if (!ReadDungeonWords(file, columnIndex, layout.columns, true) ||
      !ReadDungeonWords(file, groundObjects, header.groundObjects, true) ||
      !ReadDungeonWords(file, textWords, header.textWords, true)) {
    return false;
  }
  textWordCount = header.textWords;

  for (int c = 0; c < kCategories; ++c) {
    tDMObjectList& list = objectLists[c];
    list.used = header.objectCounts[c];
    if (!ReadDungeonBytes(file, list.records.data(), list.used * list.recordSize)) return false;
  }

  if (!ReadMapData(file, *this) || !LinkGroundObjects(*this)) return false;

  if (!continued) {
    if (!ReadDungeonBytes(file, &checksum, sizeof(checksum)) || !AtEndOfDungeonFile(file)) {
      return false;
    }
  }
  return true;
}

void SkullkeepDungeon::CopyPlainLayout() {
  // The plain descriptor is the one the model's operations keep up to date
  // (a full FlushMap resets only it): the saved file takes sizes and counts
  // from it, so that the offsets, the lists and the descriptor agree.
  for (int m = 0; m < header.numberOfMaps; ++m) {
    const tDMMapDescriptor& d = descriptors[m];
    tDMMapDescriptor& ext = extDescriptors[m];
    ext.layout =
        static_cast<uint16_t>((ext.layout & ~kLayoutSizeBits) | (d.layout & kLayoutSizeBits));
    ext.walls = static_cast<uint8_t>(WallOrnamentCount(d));
    ext.floors = static_cast<uint8_t>(FloorOrnamentCount(d));
    ext.doorsCreatures = d.doorsCreatures;
  }
}

bool SkullkeepDungeon::Save(ZFile* file, bool continued) {
  if (file == nullptr) return false;
  // Everything that can refuse the save is checked before a byte is written.
  if (textWords.size() < header.textWords) {
    ZConsole::Error("File: %d text words counted, %u held\n", header.textWords,
                    static_cast<unsigned>(textWords.size()));
    return false;
  }
  if (!CheckObjectLists(*this) || !LayOutMapData(*this, extDescriptors)) return false;
  CopyPlainLayout();
  RebuildGroundIndex(*this);
  CheckItemsCount();

  if (!continued) file->Rewind();
  const int mapCount = header.numberOfMaps;
  if (!file->WriteFrom(&header, sizeof(header)) ||
      !file->WriteFrom(extDescriptors, mapCount * sizeof(tDMMapDescriptor)) ||
      !WriteDungeonWords(file, columnIndex, static_cast<uint32_t>(columnIndex.size()), 0) ||
      !WriteDungeonWords(file, groundObjects, header.groundObjects, kErasedReference) ||
      !WriteDungeonWords(file, textWords, header.textWords, 0) || !WriteObjectLists(file, *this) ||
      !WriteMapData(file, *this)) {
    return false;
  }
  if (continued) return true;
  checksum = static_cast<uint16_t>(file->GetNaturalCheckSum());
  if (!WriteDungeonWord(file, checksum)) return false;
  file->EndWrite();
  return true;
}
