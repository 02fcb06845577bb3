#include "dungeon/MasterDungeon.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/ZConsole.h"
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
  SwapDungeonHeaderWords(header);
  return 1;
}

const ZFile::tHeadCheck MasterDungeon::kSizeCheck = {
    kDungeonHeadBytes, [](ZFile* head, uint64_t size) { return DungeonHeadFitsSize(head, size, tDungeonForm::kMaster); }};

bool MasterDungeon::LoadFromFile(const char* path) {
  ZFile file;
  if (!file.ReadFile(path, true, kSizeCheck)) return false;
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

  const uint64_t start = file->GetCurrentPos();
  tDungeonLayout layout;
  std::string why;
  if (!WalkDungeonLayout(file, tDungeonForm::kMaster, header, descriptors, nullptr, &layout, &why)) {
    ZConsole::Error("File: %s\n", why.c_str());
    return false;
  }
  // With the closing word, which a standalone Atari 1.x dungeon leaves out.
  const uint64_t end = start + layout.length;
  if ((continued || file->GetLength() != end) && !DungeonFileReaches(file, end + 2)) return false;
  littleEndian = layout.littleEndian ? 1 : 0;
  if (header.numberOfMaps == kStartRuleMaps && header.startPosition == kStartRuleFrom) {
    header.startPosition = kStartRuleTo;
  }
  if (!ReadDungeonWords(file, columnIndex, layout.columns, littleEndian)) return false;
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
  tDungeonLayout layout;
  // No map is no dungeon here: a savegame's block is told by what follows it.
  if (!MeasureDungeonLayout(file, tDungeonForm::kMaster, &layout, nullptr) || layout.maps == 0) return false;
  *length = layout.length + 2;  // and the closing word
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
  tDMGlobalHeader stored = header;
  std::vector<tDMMapDescriptor> storedDescriptors(descriptors, descriptors + mapCount);
  if (!WritesLittleEndian(file)) {
    SwapDungeonHeaderWords(stored);
    for (tDMMapDescriptor& d : storedDescriptors) SwapDescriptorWords(d);
  }
  if (!file->WriteFrom(&stored, sizeof(stored)) ||
      !file->WriteFrom(storedDescriptors.data(), mapCount * sizeof(tDMMapDescriptor)) ||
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
