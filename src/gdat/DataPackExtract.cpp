// DataPack: analysis of the entry table, the categorised directory tree and
// the extraction of every item into it.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "gdat/DATA.h"
#include "gdat/DataMap.h"
#include "gdat/DataPack.h"
#include "gdat/ENT1.h"
#include "gdat/IMGD.h"
#include "gdat/IMGX.h"
#include "gdat/TXT3.h"
#include "platform/ZPlatform.h"

namespace {

const uint32_t kCategories = 256;
const uint32_t kIndexes = 256;
// A directory name (index number and caption) holds at most this many
// characters.
const size_t kDirectoryNameLimit = 63;

// Categories of the entry table with a name of their own; the others are
// "Category%02d".
const char* const kCategoryNames[] = {
    "Technical_Data", "Interface", nullptr, "Messages", "Musics", "Title_Screen", "Credits",
    "Character_Interface", "Background_Sets", "Wall_Decorations", "Ground_Decorations",
    "Door_Decorations", "Door_Buttons", "Missiles", "Doors", "Creatures", "Weapons", "Clothings",
    "Scrolls", "Potions", "Containers_Maps", "Miscellaneous", "Champions", "Weather", "Teleporters",
    nullptr, "Dialog_Boxes", nullptr, "Japanese_Fonts"};
const uint32_t kNamedCategories = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);

// Categories whose (category, index) directories carry a caption taken from
// a text entry: creatures by the key (15, index, 5, 0, k*16, 0), items by
// (category, index, 5, 24, k*16, 0).
const uint8_t kCaptionCreatures = 15;
const uint8_t kCaptionLast = 22;
const uint8_t kCaptionItemE1 = 24;
const uint8_t kTextEntryType = 5;
const int kCaptionKeys = 16;

// The group an item shows in its extraction line, by type code, with its
// foreground and background colour.
struct tItemGroup {
  uint32_t iFirst, iLast;
  const char* sName;
  int iForeground, iBackground;
};
const tItemGroup kItemGroups[] = {
    {5, 5, "ENT1", 3, 0},  {7, 15, "IMG*", 2, 0}, {25, 34, "SND*", 6, 0}, {35, 37, "TXT*", 7, 0},
    {21, 21, "MUS1", 3, 0}, {2, 3, "RAW*", 1, 0},  {1, 1, "NULL", 0, 7},
};
const tItemGroup kOtherGroup = {0, 0, "???", 7, 0};

const tItemGroup& GroupOf(uint32_t type) {
  for (const tItemGroup& g : kItemGroups)
    if (type >= g.iFirst && type <= g.iLast) return g;
  return kOtherGroup;
}


// Closes the write and saves the file whole; the writer says why when it
// can't.
bool SaveFile(ZFile& file, const ZOutputPath& path) {
  file.EndWrite();
  return file.WriteFile(path);
}

// Makes a directory, printing "Creating <name> directory ... done.".
bool CreateNamedDirectory(const ZOutputPath& path, const std::string& shown) {
  ZConsole::Print("Creating ");
  ZConsole::CPrint(1, 7, 0, "%s", ZPlatform::ShownPath(shown).c_str());
  ZConsole::ResetColor();
  ZConsole::Print(" directory ... ");
  bool ok = path.MakeDirectories();
  ZConsole::PrintDone(ok);
  return ok;
}

// A caption comes from file data and becomes part of a path: blanks, the
// separators and control characters become '_', so that it names exactly
// one directory inside its category.
std::string SafeCaption(const char* text) { return "_" + ZSafeFileName(text, true); }

// The alternate colour rows of the first game's pictures: first item (from
// the base), count and colour. The colour of the row marked with
// kColorByMapFormat is 2 with map format 1 and 4 with map format 2.
struct tAlternateRange {
  int iFirst, iCount, iColor;
};
const int kColorByMapFormat = -1;
const tAlternateRange kAlternateRanges[] = {
    {0, 1, 7},    {2, 1, 7},    {4, 1, 7},    {6, 1, 7},    {212, 4, 4}, {216, 2, 3}, {222, 2, 4},
    {224, 4, 5},  {228, 3, 5},  {251, 4, 3},  {255, 4, 5},  {259, 4, kColorByMapFormat},
    {263, 4, 1},  {275, 4, 6},  {279, 2, 1},  {281, 4, 6},  {285, 4, 7}, {289, 4, 7}, {293, 4, 7},
    {297, 2, 7},
};

int AlternateBase(uint32_t format, uint32_t variant) {
  if (format == 1 && variant == 3) return 372;
  if (format == 1 && variant == 2) return 234;
  if (format == 2 && variant == 2) return 372;
  return 0;
}

// Item i when it is an indexed-colour picture; a number from the merge list
// that is not below the item count, or names any other item, gives null.
IMGX* PictureItem(const DataPack& pack, uint32_t i) { return dynamic_cast<IMGX*>(pack.GetItem(i)); }

}  // namespace

std::string DataPack::CategoryDirectoryName(uint32_t category) {
  if (category < kNamedCategories && kCategoryNames[category] != nullptr) return kCategoryNames[category];
  return ZFormat("Category%02u", category);
}

const char* DataPack::GetCategoryName(uint32_t category) const {
  if (category >= vCategoryNames.size() || vCategoryNames[category].empty()) return nullptr;
  return vCategoryNames[category].c_str();
}

const char* DataPack::GetIndexName(uint32_t category, uint32_t index) const {
  if (category >= vIndexNames.size() || index >= vIndexNames[category].size()) return nullptr;
  const std::string& name = vIndexNames[category][index];
  return name.empty() ? nullptr : name.c_str();
}

DATA* DataPack::EntryTableItem() const {
  return iPackFormat == ePackFormatDM2 && !vItems.empty() ? vItems[0] : nullptr;
}

bool DataPack::Analyse() {
  const uint32_t count = GetItemCount();
  if (count == 0) return false;
  vUsage.assign(count, 0);
  vItemCategory.assign(count, -1);
  vItemIndex.assign(count, -1);
  DATA* tableItem = EntryTableItem();
  if (tableItem == nullptr) return false;
  // An entry table that the pack reader could not decode has said why
  // already; decoding its bytes again would only say it again.
  if (dynamic_cast<ENT1*>(tableItem) != nullptr && !tableItem->IsDecoded()) return false;

  // A table of its own, decoded without a map, so that the pack's map and
  // items stay as they are.
  ENT1 table(tableItem, nullptr);
  if (!table.Decode()) return false;
  for (uint32_t e = 0; e < table.GetCount(); e++) {
    const tEntryData* entry = table.GetEntry(e);
    if (!ENT1::IsItemType(entry->type) || entry->value >= count) continue;
    vUsage[entry->value]++;
    vItemCategory[entry->value] = entry->category;
    vItemIndex[entry->value] = entry->index;
  }
  return true;
}

bool DataPack::BuildStructure(const ZOutputPath& dir) {
  if (dir.IsNull()) return false;
  const ZOutputPath packDir = dir + "PACK/";
  bool ok = packDir.MakeDirectories();
  if (GetItemCount() == 0) return false;
  // The decoded entry table itself; an item 0 that is not one leaves the
  // pack without a tree.
  ENT1* table = dynamic_cast<ENT1*>(EntryTableItem());
  if (table == nullptr || !table->IsDecoded()) return false;

  std::vector<bool> usedCategory(kCategories, false);
  std::vector<bool> usedPair(kCategories * kIndexes, false);
  // The caption keys of every directory, found in one pass: the first entry
  // of each key, as a search from the table's start finds it.
  std::vector<const tEntryData*> captions((kCaptionLast - kCaptionCreatures + 1) * kIndexes * kCaptionKeys, nullptr);
  for (uint32_t e = 0; e < table->GetCount(); e++) {
    const tEntryData* entry = table->GetEntry(e);
    usedCategory[entry->category] = true;
    usedPair[entry->category * kIndexes + entry->index] = true;
    const int slot = CaptionSlot(*entry);
    if (slot >= 0 && captions[slot] == nullptr) captions[slot] = entry;
  }

  iCategoryCount = kCategories;
  vCategoryNames.assign(kCategories, std::string());
  vIndexNames.assign(kCategories, std::vector<std::string>());
  // A link refused in the tree ends the making: nothing is made through it,
  // and its one line stays the only one.
  auto refused = [&dir] { return dir.Tree() != nullptr && dir.Tree()->Refused(); };
  for (uint32_t c = 0; c < kCategories && !refused(); c++) {
    if (!usedCategory[c]) continue;
    vCategoryNames[c] = CategoryDirectoryName(c);
    vIndexNames[c].assign(kIndexes, std::string());
    ok = CreateNamedDirectory(packDir + vCategoryNames[c], vCategoryNames[c]) && ok;
  }
  for (uint32_t c = 0; c < kCategories && !refused(); c++) {
    for (uint32_t i = 0; i < kIndexes && !refused(); i++) {
      if (!usedPair[c * kIndexes + i]) continue;
      std::string name = ZFormat("%03u", i) + Caption(captions, static_cast<uint8_t>(c), static_cast<uint8_t>(i));
      if (name.size() > kDirectoryNameLimit) name.resize(kDirectoryNameLimit);
      vIndexNames[c][i] = name;
      const std::string shown = vCategoryNames[c] + "/" + name;
      ok = CreateNamedDirectory(packDir + shown, shown) && ok;
    }
  }
  return ok;
}

int DataPack::CaptionSlot(const tEntryData& entry) {
  if (entry.category < kCaptionCreatures || entry.category > kCaptionLast) return -1;
  const uint8_t e1 = entry.category == kCaptionCreatures ? 0 : kCaptionItemE1;
  if (entry.type != kTextEntryType || entry.e1 != e1 || entry.e3 != 0 || entry.e2 % 16 != 0) return -1;
  return ((entry.category - kCaptionCreatures) * kIndexes + entry.index) * kCaptionKeys + entry.e2 / 16;
}

std::string DataPack::Caption(const std::vector<const tEntryData*>& captions, uint8_t category, uint8_t index) const {
  if (category < kCaptionCreatures || category > kCaptionLast) return std::string();
  for (int k = 0; k < kCaptionKeys; k++) {
    const tEntryData* entry = captions[((category - kCaptionCreatures) * kIndexes + index) * kCaptionKeys + k];
    if (entry == nullptr) continue;
    const char* text = CaptionText(entry->value);
    return text != nullptr ? SafeCaption(text) : std::string();
  }
  return std::string();
}

ZOutputPath DataPack::ExtractionName(const ZOutputPath& dir, uint32_t i) const {
  const char* category = GetCategoryName(static_cast<uint32_t>(GetItemCategory(i)));
  const char* index =
      category != nullptr ? GetIndexName(static_cast<uint32_t>(GetItemCategory(i)), static_cast<uint32_t>(GetItemIndex(i)))
                          : nullptr;
  if (GetItemCategory(i) >= 0 && GetItemIndex(i) >= 0 && index != nullptr)
    return dir + ZFormat("PACK/%s/%s/data%05u", category, index, i);
  return dir + ZFormat("data%05u", i);
}

bool DataPack::SetRangeAlternateDMColors(int first, int count, int color) {
  const uint32_t items = GetItemCount();
  if (first < 0 || items == 0 || static_cast<uint32_t>(first) >= items || vItems[first] == nullptr) return false;
  for (int64_t i = first; i < static_cast<int64_t>(first) + count && i < items; i++) {
    DATA* item = vItems[static_cast<size_t>(i)];
    if (item == nullptr) continue;
    if (item->GetType() == eDataTypeIMG1 || item->GetType() == eDataTypeIMG3) SetAlternateColor(item, color);
  }
  return true;
}

void DataPack::ApplyAlternateColors() {
  if (pMap == nullptr) return;
  const uint32_t format = pMap->GetMapFormat();
  if (format != 1 && format != 2) return;
  const int base = AlternateBase(format, pMap->GetMapVariant());
  for (const tAlternateRange& r : kAlternateRanges) {
    int color = r.iColor == kColorByMapFormat ? (format == 1 ? 2 : 4) : r.iColor;
    SetRangeAlternateDMColors(base + r.iFirst, r.iCount, color);
  }
}

bool DataPack::ExtractAll(const ZOutputPath& dir, bool dumpAll, bool listsOnly) {
  const uint32_t count = GetItemCount();
  if (count == 0 || dir.IsNull()) return false;
  // The first write that fails ends the extraction: its message is the last
  // one, and nothing more is written.
  const unsigned long failedBefore = ZFile::FailedWrites();
  auto writeFailed = [failedBefore] { return ZFile::FailedWrites() != failedBefore; };

  // The lists give each item's unpacked size and its size in the file; the
  // raw dumps below are the unpacked bytes.
  ZConsole::Print("Saving data pack header ... ");
  ZFile header;
  for (uint32_t i = 0; i < count; i++) {
    const DATA* item = vItems[i];
    if (item != nullptr)
      header.WriteString("%05u,%u,%u\n", i, item->GetUnpackedSize(), GetStoredSize(i));
    else
      header.WriteString("%05u,0,0\n", i);
  }
  bool saved = SaveFile(header, dir + "_header.csv");
  ZConsole::PrintDone(saved);
  if (!saved) return false;

  Analyse();

  ZConsole::Print("Saving uncategorized item list ... ");
  ZFile uncategorized;
  uncategorized.WriteString("ITEM,SIZE,CSIZE\n");
  for (uint32_t i = 0; i < count; i++) {
    const DATA* item = vItems[i];
    if (item == nullptr || GetUsageCount(i) != 0 || item->GetLength() == 0) continue;
    uncategorized.WriteString("%05u,%u,%u\n", i, item->GetUnpackedSize(), GetStoredSize(i));
  }
  saved = SaveFile(uncategorized, dir + "_uncategorized.csv");
  ZConsole::PrintDone(saved);
  if (!saved) return false;

  ZConsole::Print("Saving usage item list ... ");
  ZFile usage;
  usage.WriteString("ITEM,COUNT,SIZE,CSIZE\n");
  for (uint32_t i = 0; i < count; i++) {
    const DATA* item = vItems[i];
    if (item != nullptr)
      usage.WriteString("%05u,%04u,%u,%u\n", i, GetUsageCount(i), item->GetUnpackedSize(), GetStoredSize(i));
    else
      usage.WriteString("%05u,%04u,?,?\n", i, GetUsageCount(i));
  }
  saved = SaveFile(usage, dir + "_usage.csv");
  ZConsole::PrintDone(saved);
  if (!saved) return false;

  if (listsOnly) return true;

  ApplyAlternateColors();

  bool ok = true;
  for (uint32_t i = 0; i < count; i++) {
    DATA* item = vItems[i];
    if (item == nullptr || (item->GetLength() == 0 && !dumpAll)) continue;
    if (!ZFile::WriteBytes(dir + ZFormat("data/data%05u.data", i), item->GetBytes(), item->ReadableSize()))
      return false;

    if (!item->IsDecoded()) continue;
    const tItemGroup& group = GroupOf(item->GetType());
    ZConsole::Print("Extracting item ");
    ZConsole::CPrint(1, 7, 0, "%05u/%05u", i, count);
    ZConsole::ResetColor();
    ZConsole::Print(" as ");
    ZConsole::CPrint(1, group.iForeground, group.iBackground, "%s", group.sName);
    ZConsole::ResetColor();
    ZConsole::Print(" ... ");
    PrepareImage(item);
    // An item that DecodeAll freed is decoded again for this write only.
    const bool released = i < vReleased.size() && vReleased[i];
    bool extracted = (!released || item->Decode()) && item->Extract(ExtractionName(dir, i));
    if (released) item->ReleaseDecoded();
    ZConsole::PrintDone(extracted);
    if (writeFailed()) return false;
    ok = extracted && ok;
  }

  ZConsole::CPrint(1, 7, 0, "Second pass for merging intermediate images ...");
  ZConsole::ResetColor();
  ok = MergeIntermediateImages(dir) && ok;
  return ok;
}

const char* DataPack::CaptionText(uint32_t i) const {
  // Only a decoded text item of the pack names a directory; any other item
  // a caption entry points at gives no caption.
  const TXT3* text = dynamic_cast<const TXT3*>(GetItem(i));
  if (text == nullptr || !text->IsDecoded() || text->GetNumberOfStrings() == 0) return nullptr;
  return text->GetString(0);
}

void DataPack::SetAlternateColor(DATA* item, int color) {
  IMGX* picture = dynamic_cast<IMGX*>(item);
  if (picture != nullptr) picture->SetAlternateColor(color);
}

// The scale and the background belong to the indexed-colour pictures only:
// the five-colour IMG7 counts as an image type but is no IMGX.
void DataPack::PrepareImage(DATA* item) const {
  IMGX* picture = dynamic_cast<IMGX*>(item);
  if (picture == nullptr) return;
  picture->SetExtractionScale(iExtractionScale);
  if (bForceBackground)
    picture->ForceBackgroundColor((iBackgroundColor >> 16) & 0xFF, (iBackgroundColor >> 8) & 0xFF,
                                  iBackgroundColor & 0xFF);
}

bool DataPack::MergeIntermediateImages(const ZOutputPath& dir) {
  ZConsole::Print("\n");
  // Only the big-endian second-game containers hold a merge list, as item 1.
  IMGD* list = dynamic_cast<IMGD*>(GetItem(1));
  if (list == nullptr) return true;
  const uint32_t n = list->GetCount();
  for (uint32_t j = 0; j < n; j++)
    list->SetImages(j, PictureItem(*this, list->GetTarget(j)), PictureItem(*this, list->GetSource(j)));

  bool ok = true;
  // The first pass wrote every decoded picture. A target is written again
  // only once its pair has merged, and only once: the other pairs naming it
  // tell the result of that write. A write that fails ends the pass.
  const unsigned long failedBefore = ZFile::FailedWrites();
  std::unordered_map<uint32_t, bool> rewritten;
  for (uint32_t j = 0; j < n; j++) {
    const uint32_t target = list->GetTarget(j);
    const uint32_t source = list->GetSource(j);
    ZConsole::Print("Merging image ");
    ZConsole::CPrint(1, 7, 0, "(%05u/%05u) %05u over %05u", j, n, source, target);
    ZConsole::ResetColor();
    ZConsole::Print(" ... ");
    if (list->GetTargetImage(j) != nullptr && list->GetSourceImage(j) != nullptr) list->MergeImages(source, target);
    IMGX* picture = PictureItem(*this, target);
    bool extracted = false;
    if (picture != nullptr && picture->IsDecoded()) {
      extracted = true;
      if (list->IsMerged(list->FindPair(target))) {
        auto written = rewritten.find(target);
        if (written == rewritten.end()) {
          PrepareImage(picture);
          written = rewritten.emplace(target, picture->Extract(ExtractionName(dir, target))).first;
        }
        extracted = written->second;
      }
    }
    ZConsole::PrintDone(extracted);
    if (ZFile::FailedWrites() != failedBefore) return false;
    ok = extracted && ok;
  }
  return ok;
}
