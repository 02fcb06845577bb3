/*
 * Keeps one entry per item, each with a class code, and fills the table by numbering, by reading
 * text or from built-in ranges. Create and Read both start from Reset, which drops the old
 * entries; Generate creates a numbered table first and then lays ranges of codes over it. The
 * accessors test the index against iCount and not against the vector's size, because Read makes
 * room for 1024 entries before it knows how many lines there are. Entries are found by their
 * position, whatever iNumber holds.
 */
#include "gdat/DataMap.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "platform/ZPlatform.h"

namespace {

// DecodeAll has no class for this code, so an item that no range covers stays raw.
const char* const kNewCode = "NULL";
// Stays in a text entry whose line is short: "5" alone gives number 5 with both codes "xxxx".
const char* const kUnreadCode = "xxxx";

// Copies at most the first four characters of a code; the rest of the field
// stays zero.
void CopyCode(char* field, const char* code) {
  // Clearing all eight bytes removes a longer earlier code and, with four characters at most
  // copied, keeps the field terminated. A null code leaves it empty.
  std::memset(field, 0, 8);
  if (code == nullptr) return;
  for (int i = 0; i < 4 && code[i] != '\0'; i++) field[i] = code[i];
}

// An inclusive range of item numbers and the code it gets.
struct tCodeRange {
  uint32_t iFirst;
  uint32_t iLast;
  const char* sCode;
};

// First-game packs, variant 1 (the 563-item pack): "SND1" is replaced by the
// sound code of the variant.
const tCodeRange kBlockVariant1[] = {
    {0, 532, "IMG1"},   {538, 538, "IMG1"}, {548, 548, "IMG1"}, {533, 537, "SND1"},
    {539, 547, "SND1"}, {549, 555, "SND1"}, {556, 556, "TXT1"}, {557, 557, "FNT1"},
    {558, 558, "I558"}, {559, 559, "I559"}, {560, 560, "I560"}, {561, 561, "I561"},
    {562, 562, "I562"},
};

// Items 697, 698 and 727 are in no range and keep "NULL".
const tCodeRange kBlockVariant2Count749[] = {
    {0, 670, "IMG1"},   {676, 676, "IMG1"}, {686, 686, "IMG1"}, {728, 734, "IMG1"},
    {738, 744, "IMG1"}, {671, 675, "SND2"}, {677, 685, "SND2"}, {687, 693, "SND2"},
    {701, 712, "SND2"}, {694, 694, "TXT2"}, {699, 700, "TXT2"}, {735, 737, "TXT2"},
    {745, 747, "TXT2"}, {695, 695, "FNT1"}, {696, 696, "RAW1"}, {713, 726, "RAW2"},
    {748, 748, "RAW2"},
};

// Also used for packs of 713 items, where the ranges from 728 on lie past the end and set nothing.
const tCodeRange kBlockVariant3[] = {
    {0, 11, "IMG3"},    {13, 20, "IMG3"},   {22, 23, "IMG3"},   {25, 79, "IMG3"},
    {86, 125, "IMG3"},  {246, 670, "IMG3"}, {728, 734, "IMG3"}, {738, 744, "IMG3"},
    {671, 675, "SND3"}, {677, 685, "SND3"}, {687, 693, "SND3"}, {701, 712, "SND3"},
    {694, 694, "TXT2"}, {699, 700, "TXT2"}, {735, 737, "TXT2"}, {745, 747, "TXT2"},
    {695, 695, "FNT1"}, {696, 696, "RAW1"},
};

template <size_t N>
void ApplyBlock(DataMap* map, const tCodeRange (&block)[N], const char* soundFrom = nullptr,
                const char* soundTo = nullptr) {
  for (const tCodeRange& range : block) {
    const char* code = range.sCode;
    if (soundFrom != nullptr && std::strcmp(code, soundFrom) == 0) code = soundTo;
    map->SetDataTypeRange(range.iFirst, range.iLast, code);
  }
}

// Splits one text line at commas and line feeds; a run of separators counts
// as one, so empty fields are not fields.
std::vector<std::string> SplitFields(const char* line) {
  std::vector<std::string> fields;
  std::string current;
  for (const char* p = line; *p != '\0'; p++) {
    // Dropping empty fields moves later ones left: "7,IMG1,,text" has three fields, so "text"
    // becomes the second code and not the description.
    if (*p == ',' || *p == '\n') {
      if (!current.empty()) fields.push_back(current);
      current.clear();
    } else {
      current.push_back(*p);
    }
  }
  // A last field with no separator after it is still held here.
  if (!current.empty()) fields.push_back(current);
  return fields;
}

// False, the entry untouched and the field in *refused, for a number field
// that does not fit an int: it would be written back as another number.
bool FillFromLine(tDataMapEntry& entry, const std::string& line, std::string* refused) {
  std::vector<std::string> fields = SplitFields(line.c_str());
  int number = 0;
  if (fields.size() > 0 && !ZReadInt(fields[0].c_str(), &number)) {
    *refused = fields[0];
    return false;
  }
  // Fields missing from a short line keep what the fresh entry holds.
  if (fields.size() > 0) entry.iNumber = static_cast<uint32_t>(number);
  if (fields.size() > 1) CopyCode(entry.sCode, fields[1].c_str());
  if (fields.size() > 2) CopyCode(entry.sSecondCode, fields[2].c_str());
  if (fields.size() > 3) {
    entry.bHasDescription = true;
    entry.sDescription = fields[3];
  }
  if (fields.size() > 4) {
    entry.bHasSecondText = true;
    entry.sSecondText = fields[4];
  }
  return true;
}

}  // namespace

DataMap::DataMap() = default;

DataMap::DataMap(unsigned int n) { Create(n); }

DataMap::~DataMap() = default;

void DataMap::Reset(uint32_t n, const char* code) {
  // Assigning fresh entries also clears descriptions and second texts left from an earlier fill.
  vEntries.assign(n, tDataMapEntry());
  for (uint32_t i = 0; i < n; i++) {
    CopyCode(vEntries[i].sCode, code);
    CopyCode(vEntries[i].sSecondCode, code);
  }
  iCount = n;
  iCapacity = 0;
  iMapFormat = 0;
  iMapVariant = 0;
}

bool DataMap::Create(uint32_t n) {
  Reset(n, kNewCode);
  // Number and position agree only here; a text line may bring any number, and its entry still
  // takes the next position.
  for (uint32_t i = 0; i < n; i++) vEntries[i].iNumber = i;
  return true;
}

bool DataMap::Read(ZFile* file) {
  if (file == nullptr) return false;
  // The old map is gone before the first line is read, so a failed Read does not bring it back.
  Reset(kTextCapacity, kUnreadCode);
  iCount = 0;
  iCapacity = kTextCapacity;

  ScriptSource source(file, ScriptSource::tLineEnds::kLineFeed);
  auto refuse = [&](const std::string& why) {
    ZConsole::Error("Item map %s: %s: not read\n", ZPlatform::ShownPath(source.GetName()).c_str(), why.c_str());
    return false;
  };
  std::string line;
  for (bool first = true; iCount < kTextCapacity; first = false) {
    const ScriptSource::tLine got = source.Next(&line, ScriptSource::kItemMapLineLength);
    if (got == ScriptSource::tLine::kEnd) {
      if (first) return false;
      break;
    }
    if (got != ScriptSource::tLine::kLine) return refuse(source.WhyNotRead(got, ScriptSource::kItemMapLineLength));
    // A title line is skipped; a first line that begins with a number is an
    // entry, so that an exported map reads back unchanged.
    if (first && !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::string number;
    if (!FillFromLine(vEntries[iCount], line, &number)) {
      return refuse("line " + std::to_string(source.GetLineNumber()) + ": the number " + number +
                    " does not fit an int");
    }
    // Counted only once accepted, so the accessors do not reach the entry of a refused line.
    iCount++;
  }
  // The loop also stops when the table is full; this tells exactly 1024 entries from a longer
  // file.
  return file->IsAtEnd();
}

bool DataMap::Export(ZFile* file) {
  if (file == nullptr) return false;
  for (uint32_t i = 0; i < iCount; i++) {
    const tDataMapEntry& e = vEntries[i];
    bool texts = e.bHasDescription && e.bHasSecondText;
    const char* description = texts ? e.sDescription.c_str() : "???";
    const char* second = texts ? e.sSecondText.c_str() : "???";
    // Measures the line first, as the texts have no length limit. This format and its arguments
    // must match the second call, or the buffer size is wrong.
    int n = std::snprintf(nullptr, 0, "%04d,%4.4s,%4.4s,%s,%s,\n", static_cast<int>(e.iNumber), e.sCode,
                          e.sSecondCode, description, second);
    if (n <= 0) continue;
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), "%04d,%4.4s,%4.4s,%s,%s,\n", static_cast<int>(e.iNumber),
                  e.sCode, e.sSecondCode, description, second);
    // Each line ends as the platform's text files do.
    if (!file->WriteString("%s", text.data())) {
      ZConsole::Error("Can't write the item map text.\n");
      file->EndWrite();
      return false;
    }
  }
  file->EndWrite();
  return true;
}

char* DataMap::GetDataType(uint32_t i) {
  static char sCodeBuffer[8];
  if (i >= iCount) return nullptr;
  // The caller gets a copy, so writing through the pointer leaves the entry as it was.
  CopyCode(sCodeBuffer, vEntries[i].sCode);
  return sCodeBuffer;
}

bool DataMap::SetDataType(uint32_t i, const char* code) {
  if (i >= iCount) return false;
  CopyCode(vEntries[i].sCode, code);
  return true;
}

bool DataMap::SetDataTypeRange(uint32_t first, uint32_t last, const char* code) {
  if (last < first) return false;
  // A range reaching past the count is cut without failing, so one block can serve packs of
  // several sizes.
  for (uint64_t i = first; i <= last && i < iCount; i++) SetDataType(static_cast<uint32_t>(i), code);
  return true;
}

bool DataMap::SetDescription(uint32_t i, const char* text) {
  if (i >= iCount) return false;
  // Null removes the description, while an empty string counts as one.
  vEntries[i].bHasDescription = text != nullptr;
  vEntries[i].sDescription = text != nullptr ? text : "";
  return true;
}

// The pointer leads into the table; Create and Read replace the entries behind it.
const tDataMapEntry* DataMap::GetEntry(uint32_t i) const { return i < iCount ? &vEntries[i] : nullptr; }

const char* DataMap::GetDescription(uint32_t i) const {
  if (i >= iCount || !vEntries[i].bHasDescription) return nullptr;
  return vEntries[i].sDescription.c_str();
}

// The caller owns the map. A combination of count, format and variant that matches no case below
// leaves each code "NULL".
DataMap* DataMap::Generate(uint32_t count, int format, int variant) {
  DataMap* map = new DataMap(count);
  bool firstGame = format == 1 || format == 2;
  if (firstGame && variant == 1) ApplyBlock(map, kBlockVariant1);
  if (format == 1 && variant == 2 && count == 575) {
    // The block ends at item 562; the next line covers the other twelve items, 563 to 574.
    ApplyBlock(map, kBlockVariant1, "SND1", "SND2");
    map->SetDataTypeRange(563, 574, "SND2");
  }
  if (firstGame && variant == 2 && count == 749) ApplyBlock(map, kBlockVariant2Count749);
  if (format == 1 && variant == 3) ApplyBlock(map, kBlockVariant3);
  if (format == 3) {
    ZConsole::Print("Autodetect pack as DM2 gdat.\n");
    // The raw code goes on first, since it would overwrite the codes of items 0 and 1 set below.
    // With no items, count - 1 would wrap to the largest value.
    if (count > 0) map->SetDataTypeRange(0, count - 1, "RAW1");
    map->SetDataType(0, "ENT1");
    if (variant == 2) map->SetDataType(1, "IMGD");
  }
  // Set after construction, because Reset puts both to 0.
  map->iMapFormat = static_cast<uint32_t>(format);
  map->iMapVariant = static_cast<uint32_t>(variant);
  return map;
}
