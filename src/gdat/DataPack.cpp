#include "gdat/DataPack.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include "gdat/CW02.h"
#include "gdat/ENT1.h"
#include "gdat/IMG1.h"
#include "gdat/IMG3.h"
#include "gdat/IMG7.h"
#include "gdat/IMG9.h"
#include "gdat/IMGD.h"
#include "gdat/MUS1.h"
#include "gdat/PackedItem.h"
#include "gdat/RAW1.h"
#include "gdat/SND1.h"
#include "gdat/SND2.h"
#include "gdat/SND3.h"
#include "gdat/SND5.h"
#include "gdat/SND6.h"
#include "gdat/TXT2.h"
#include "gdat/TXT3.h"
#include "platform/ZPlatform.h"

namespace {

// Signatures: the first two bytes of the file read as a little-endian word.
const uint16_t kSignatureDM1 = 0x8001;
const uint16_t kSignatureDM1BigEndian = 0x0180;
const uint16_t kSignatureDM2 = 0x8004;
const uint16_t kSignatureDM2Alt = 0x8005;
const uint16_t kSignatureDM2BigEndian = 0x0580;
const char kCSBWinTag[4] = {'C', 'S', 'B', 'g'};

const uint32_t kPlatformBigEndianDM2 = 2;
const uint32_t kPlatformDefault = 3;

// CSBWin: tag, header value and item count, then one 36-byte record per item
// (five u32 values, the third the stored size and the fourth the unpacked
// size, then a 16-character name).
const uint64_t kCSBWinHeaderAfterTag = 8;
const uint64_t kCSBWinRecordSize = 36;
const uint32_t kCSBWinNameSize = 16;

const uint32_t kColorDefault = 7;

// From item code to item class: DecodeAll replaces a raw item whose map code
// has a row here by a copy of that class, and prints the code in the row's
// colour. A code without a row leaves the raw item, which then fails to
// decode.
struct tDataClass {
  const char* sCode;
  uint32_t iColor;
  DATA* (*Create)(DATA* raw, DataMap* map);
  // The entry table: once it stands, the 256-colour images are marked in
  // the map before the table refines the other items.
  bool bMarksIMG9;
};

const tDataClass kDataClasses[] = {
    {"ENT1", 5, [](DATA* raw, DataMap* map) -> DATA* { return new ENT1(raw, map); }, true},
    {"IMG1", 2, [](DATA* raw, DataMap*) -> DATA* { return new IMG1(raw); }, false},
    {"IMG3", 2, [](DATA* raw, DataMap*) -> DATA* { return new IMG3(raw); }, false},
    {"IMG7", 2, [](DATA* raw, DataMap*) -> DATA* { return new IMG7(raw); }, false},
    {"IMG9", 2, [](DATA* raw, DataMap*) -> DATA* { return new IMG9(raw); }, false},
    {"IMGD", 2, [](DATA* raw, DataMap* map) -> DATA* { return new IMGD(raw, map); }, false},
    {"MUS1", 3, [](DATA* raw, DataMap*) -> DATA* { return new MUS1(raw); }, false},
    {"CW02", 7, [](DATA* raw, DataMap*) -> DATA* { return new CW02(raw); }, false},
    {"SND1", 6, [](DATA* raw, DataMap*) -> DATA* { return new SND1(raw); }, false},
    {"SND2", 6, [](DATA* raw, DataMap*) -> DATA* { return new SND2(raw); }, false},
    {"SND3", 6, [](DATA* raw, DataMap*) -> DATA* { return new SND3(raw); }, false},
    {"SND5", 6, [](DATA* raw, DataMap*) -> DATA* { return new SND5(raw); }, false},
    {"SND6", 6, [](DATA* raw, DataMap*) -> DATA* { return new SND6(raw); }, false},
    {"TXT2", 7, [](DATA* raw, DataMap*) -> DATA* { return new TXT2(raw); }, false},
    {"TXT3", 7, [](DATA* raw, DataMap*) -> DATA* { return new TXT3(raw); }, false},
    {"RAW1", 0, [](DATA* raw, DataMap*) -> DATA* { return new RAW1(raw); }, false},
};

const tDataClass* FindDataClass(const char* code) {
  for (const tDataClass& row : kDataClasses)
    if (std::strncmp(row.sCode, code, 4) == 0) return &row;
  return nullptr;
}

// Names the file the pack was read from; a pack held in memory alone is
// named by nothing.
bool ReportSizeMismatch(ZFile* file, uint64_t expected, uint64_t inFile) {
  const std::string path = file != nullptr ? ZPlatform::ShownPath(file->GetReadPath()) : std::string();
  if (path.empty()) {
    ZConsole::Error("Graphics pack size mismatch: %llu bytes expected, %llu in file.\n",
                    static_cast<unsigned long long>(expected), static_cast<unsigned long long>(inFile));
  } else {
    ZConsole::Error("%s: graphics pack size mismatch: %llu bytes expected, %llu in file.\n", path.c_str(),
                    static_cast<unsigned long long>(expected), static_cast<unsigned long long>(inFile));
  }
  return false;
}

void ReportAllocationFailure(uint32_t size, uint32_t item) {
  ZConsole::Error("Graphics pack: can't allocate %u bytes for item %u.\n", size, item);
}

// The largest tables a head must hold: a first-game pack with a signature
// and 65535 items (count, two size tables and the unused words).
constexpr uint32_t kHeadBytes = 4 + 8 * 65535;

uint16_t ReadU16(ZFile* file, int order) {
  uint16_t value = 0;
  file->ReadWord(&value, order);
  return value;
}

uint32_t ReadU32(ZFile* file, int order) {
  uint32_t value = 0;
  file->ReadDWord(&value, order);
  return value;
}

const int kLittleEndian = ZFile::kLittleEndian;
const int kBigEndian = ZFile::kBigEndian;
const int kFileOrder = ZFile::kFileEndianness;

}  // namespace

const ZFile::tHeadCheck DataPack::kSizeCheck = {kHeadBytes, &DataPack::HeadFitsSize};

bool DataPack::HeadFitsSize(ZFile* head, uint64_t size) {
  DataPack probe;
  probe.bLayoutOnly = true;
  probe.iCheckedSize = size;
  return probe.Read(head);
}

uint64_t DataPack::FileSize(ZFile* file) const { return bLayoutOnly ? iCheckedSize : file->GetLength(); }

bool DataPack::FileReaches(ZFile* file, uint64_t end) const {
  return FileSize(file) >= end || ReportSizeMismatch(file, end, FileSize(file));
}

bool DataPack::FileEndsAt(ZFile* file, uint64_t end) const {
  return FileSize(file) == end || ReportSizeMismatch(file, end, FileSize(file));
}

bool DataPack::HeadHolds(ZFile* file, uint64_t end) const { return !bLayoutOnly || file->GetLength() >= end; }

DataPack::DataPack() = default;

DataPack::~DataPack() {
  ClearItems();
  delete pMap;
}

void DataPack::ClearItems() {
  for (DATA* item : vItems) delete item;
  vItems.clear();
  vReleased.clear();
  vStoredSizes.clear();
}

uint32_t DataPack::GetStoredSize(uint32_t i) const {
  if (i < vStoredSizes.size()) return vStoredSizes[i];
  const DATA* item = GetItem(i);
  return item != nullptr ? item->GetSize() : 0;
}

bool DataPack::HasMergeList() const { return dynamic_cast<IMGD*>(GetItem(1)) != nullptr; }

bool DataPack::ReadTaking(ZFile* file) {
  bTakeFileBuffer = true;
  const bool read = Read(file);
  bTakeFileBuffer = false;
  return read;
}

bool DataPack::Read(ZFile* file) {
  if (file == nullptr) return false;
  ClearItems();
  file->Rewind();
  if (file->GetLength() >= sizeof(kCSBWinTag)) {
    char tag[sizeof(kCSBWinTag)];
    file->ReadInto(tag, sizeof(tag));
    if (std::memcmp(tag, kCSBWinTag, sizeof(tag)) == 0) return CSBWinRead(file);
    file->Rewind();
  }
  if (!FileReaches(file, 2)) return false;
  uint16_t signature = ReadU16(file, kLittleEndian);
  switch (signature) {
    case kSignatureDM1:
      iPackFormat = ePackFormatDM1;
      iPlatform = kPlatformDefault;
      return ReadFirstGame(file, true, false);
    case kSignatureDM1BigEndian:
      iPackFormat = ePackFormatDM1;
      iPlatform = kPlatformDefault;
      return ReadFirstGame(file, true, true);
    case kSignatureDM2:
    case kSignatureDM2Alt:
      iPackFormat = ePackFormatDM2;
      iPlatform = kPlatformDefault;
      return ReadContainer(file, false);
    case kSignatureDM2BigEndian:
      iPackFormat = ePackFormatDM2;
      iPlatform = kPlatformBigEndianDM2;
      return ReadContainer(file, true);
    default:
      // No signature: the two bytes are the item count of a headerless
      // big-endian pack; format and platform stay as they are.
      file->Rewind();
      return ReadFirstGame(file, false, true);
  }
}

// Layouts of the first game: [signature] N, N stored sizes, N unpacked sizes,
// [4N bytes not used], then the item data. All words are u16 in the pack's
// byte order.
bool DataPack::ReadFirstGame(ZFile* file, bool hasSignature, bool bigEndian) {
  const uint64_t countEnd = hasSignature ? 4 : 2;
  if (!FileReaches(file, countEnd)) return false;
  const int order = bigEndian ? kBigEndian : kLittleEndian;
  const uint32_t n = ReadU16(file, order);
  const uint64_t skipped = hasSignature ? 4ull * n : 0;
  const uint64_t tablesEnd = countEnd + 4ull * n + skipped;
  if (!FileReaches(file, tablesEnd)) return false;
  if (!HeadHolds(file, tablesEnd)) return true;

  std::vector<uint32_t> sizes(n), unpacked(n);
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; i++) {
    sizes[i] = ReadU16(file, order);
    total += sizes[i];
  }
  for (uint32_t i = 0; i < n; i++) unpacked[i] = ReadU16(file, order);
  if (!FileEndsAt(file, tablesEnd + total)) return false;
  if (bLayoutOnly) return true;
  file->SetPos(static_cast<uint32_t>(tablesEnd));

  if (!CreateItems(sizes, unpacked, file)) return false;
  return UnpackItems();
}

// In the first game's layouts an item whose stored size is not its unpacked
// size is kept packed (a few items even grow by it). Each is replaced by its
// unpacked bytes; one that does not unpack to exactly its size leaves the
// pack without items.
bool DataPack::UnpackItems() {
  for (uint32_t i = 0; i < vItems.size(); i++) {
    DATA* item = vItems[i];
    const uint32_t size = item->GetUnpackedSize();
    if (item->GetSize() == size) continue;
    DATA* whole = new DATA(size);
    if (whole->GetLength() != size) {
      ReportAllocationFailure(size, i);
      delete whole;
      ClearItems();
      return false;
    }
    PackedItem::tResult r = PackedItem::Unpack(item->GetBytes(), item->ReadableSize(), whole->GetData(), size);
    if (!r.bComplete) {
      ZConsole::Error("Graphics pack item %u does not unpack: %u bytes from %u, %u expected.\n", i, r.iProduced,
                      item->GetSize(), size);
      delete whole;
      ClearItems();
      return false;
    }
    whole->SetSize(size);
    whole->SetUnpackedSize(size);
    delete item;
    vItems[i] = whole;
  }
  return true;
}

// Dungeon Master II layouts: signature, N, the u32 size of item 0, the u16
// sizes of items 1 to N-1, then the item data; no unpacked sizes.
bool DataPack::ReadContainer(ZFile* file, bool bigEndian) {
  if (bigEndian) file->SetEndianess(0);
  if (!FileReaches(file, 4)) return false;
  const uint32_t n = ReadU16(file, kFileOrder);
  if (n == 0) {
    ZConsole::Error("Graphics pack has no items.\n");
    return false;
  }
  const uint64_t tablesEnd = 8 + 2ull * (n - 1);
  if (!FileReaches(file, tablesEnd)) return false;
  if (!HeadHolds(file, tablesEnd)) return true;

  std::vector<uint32_t> sizes(n), unpacked(n, 0);
  sizes[0] = ReadU32(file, kFileOrder);
  uint64_t total = sizes[0];
  for (uint32_t i = 1; i < n; i++) {
    sizes[i] = ReadU16(file, kFileOrder);
    total += sizes[i];
  }
  if (!FileEndsAt(file, tablesEnd + total)) return false;
  if (bLayoutOnly) return true;

  return CreateItems(sizes, unpacked, file);
}

bool DataPack::CSBWinRead(ZFile* file) {
  if (file == nullptr) return false;
  ClearItems();
  const uint64_t start = file->GetCurrentPos();
  if (!FileReaches(file, start + kCSBWinHeaderAfterTag)) return false;
  const uint32_t header = ReadU32(file, kFileOrder);
  const uint32_t n = ReadU32(file, kFileOrder);
  const uint64_t tablesEnd = start + kCSBWinHeaderAfterTag + kCSBWinRecordSize * n;
  if (!FileReaches(file, tablesEnd)) return false;
  if (!HeadHolds(file, tablesEnd)) return true;

  struct tRecord {
    uint32_t values[5];
    char name[kCSBWinNameSize + 4];
  };
  std::vector<tRecord> records(n);
  std::vector<uint32_t> sizes(n), unpacked(n);
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; i++) {
    tRecord& r = records[i];
    std::memset(&r, 0, sizeof(r));
    for (uint32_t& value : r.values) value = ReadU32(file, kFileOrder);
    file->ReadInto(r.name, kCSBWinNameSize);
    sizes[i] = r.values[2];
    unpacked[i] = r.values[3];
    total += sizes[i];
  }
  if (!FileEndsAt(file, tablesEnd + total)) return false;
  if (bLayoutOnly) return true;

  ZConsole::Print("\nCSBWin Graphics File\n");
  ZConsole::Print(" %08u", header);
  ZConsole::Print(" %08u", n);
  ZConsole::Print("\n");
  if (!CreateItems(sizes, unpacked, file)) return false;
  DataMap* map = new DataMap(n);
  for (uint32_t i = 0; i < n; i++) {
    const tRecord& r = records[i];
    ZConsole::Print("ID=%05u (%16.16s) %08u %08u %08u %08u %08u\n", i, r.name, r.values[0], r.values[1],
                    r.values[2], r.values[3], r.values[4]);
    map->SetDataType(i, "CW02");
    map->SetDescription(i, r.name);
  }
  UseDataMap(map);
  iPackFormat = ePackFormatCSBWin;
  iPlatform = kPlatformDefault;
  return true;
}

// Makes one raw item per size, viewing its bytes in one block: the file's
// whole buffer when the pack takes it over, else a copy of the item data.
// Item data follow each other with no gap from the file's cursor; an item of
// size 0 takes no bytes. The sizes have been checked against the file, so the
// block is bounded by the file's length.
bool DataPack::CreateItems(const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& unpacked, ZFile* file) {
  const uint32_t start = file->GetCurrentPos();
  uint64_t total = 0;
  for (uint32_t size : sizes) total += size;
  auto release = [](const unsigned char* p) { ZMem::FreeSimple(const_cast<unsigned char*>(p)); };
  std::shared_ptr<const unsigned char> block;
  const unsigned char* bytes = nullptr;
  if (bTakeFileBuffer) {
    unsigned char* whole = file->DetachData();
    block.reset(whole, release);
    if (whole != nullptr) bytes = whole + start;
  } else if (total > 0) {
    unsigned char* copy = static_cast<unsigned char*>(ZMem::CallocSimple(total, false));
    if (copy == nullptr) {
      ZConsole::Error("Graphics pack: can't allocate %llu bytes for its items.\n", static_cast<unsigned long long>(total));
      return false;
    }
    std::memcpy(copy, file->GetData() + start, total);
    block.reset(copy, release);
    bytes = copy;
    file->SetPos(static_cast<uint32_t>(start + total));
  }
  if (bytes == nullptr && total > 0) return false;
  vStoredSizes = sizes;
  vItems.reserve(sizes.size());
  uint64_t offset = 0;
  for (size_t i = 0; i < sizes.size(); i++) {
    DATA* item = new DATA();
    item->ShareData(block, bytes + offset, sizes[i]);
    offset += sizes[i];
    item->SetSize(sizes[i]);
    item->SetUnpackedSize(unpacked[i]);
    vItems.push_back(item);
  }
  return true;
}

bool DataPack::Write(ZFile*) { return false; }

bool DataPack::AutoDetect(bool on) {
  bAutoDetect = on;
  return bAutoDetect;
}

bool DataPack::UseDataMap(DataMap* map) {
  if (map != pMap) delete pMap;
  pMap = map;
  return true;
}

bool DataPack::CheckForIMG9() {
  if (pMap == nullptr) return false;
  // 256-colour images carry '|' at byte 3 (or byte 2) and a value below 4 at
  // byte 6; an item shorter than seven bytes is not one.
  const unsigned char kMark = '|';
  for (uint32_t i = 0; i < vItems.size(); i++) {
    const DATA* item = vItems[i];
    if (item == nullptr || item->GetBytes() == nullptr || item->ReadableSize() < 7) continue;
    const unsigned char* b = item->GetBytes();
    if ((b[3] == kMark && b[6] < 4) || (b[2] == kMark && b[6] < 4)) pMap->SetDataType(i, "IMG9");
  }
  return true;
}

DataMap* DataPack::ChooseBuiltInMap() const {
  const uint32_t count = GetItemCount();
  // A Dungeon Master II container always gets the Dungeon Master II map, so
  // that its item 0 becomes the entry table whatever its item count.
  if (iPackFormat == ePackFormatDM2) return DataMap::Generate(count, 3, count == 4630 ? 2 : 3);
  switch (count) {
    case 563:
      return DataMap::Generate(count, 1, 1);
    case 575:
      return DataMap::Generate(count, 1, 2);
    case 749:
      return DataMap::Generate(count, 2, 2);
    case 713:
    case 748:
      return DataMap::Generate(count, 1, 3);
    case 4630:
      return DataMap::Generate(count, 3, 2);
    default:
      return DataMap::Generate(count, 3, 3);
  }
}

bool DataPack::DecodeAll() {
  if (pMap == nullptr && bAutoDetect) pMap = ChooseBuiltInMap();
  const uint32_t count = GetItemCount();
  vReleased.assign(count, false);
  for (uint32_t i = 0; i < count; i++) {
    DATA* item = vItems[i];
    if (item == nullptr) continue;
    uint32_t color = kColorDefault;
    // Items past the end of a smaller map are not looked up and stay raw.
    const char* mapped = pMap != nullptr ? pMap->GetDataType(i) : nullptr;
    const std::string code = mapped != nullptr ? mapped : "NULL";
    if (mapped != nullptr) {
      const tDataClass* row = FindDataClass(code.c_str());
      if (row != nullptr) {
        DATA* typed = row->Create(item, pMap);
        delete item;
        vItems[i] = item = typed;
        color = row->iColor;
        if (row->bMarksIMG9) CheckForIMG9();
      }
    }
    item->SetID(i);
    if (item->GetLength() == 0) continue;
    ZConsole::Print("Decoding item ");
    ZConsole::CPrint(1, 7, 0, "%05u/%05u", i, count);
    ZConsole::ResetColor();
    ZConsole::Print(" as ");
    ZConsole::CPrint(1, static_cast<int>(color), 0, "%s ... ", code.c_str());
    ZConsole::ResetColor();
    const bool decoded = item->Decode();
    ZConsole::PrintDone(decoded);
    if (decoded && bReleaseDecoded && !HasMergeList() && item->ReleaseDecoded()) vReleased[i] = true;
  }
  return true;
}
