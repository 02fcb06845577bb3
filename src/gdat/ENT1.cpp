/*
 * Turns an entry table between its stored big-endian bytes and an array of entries, each a
 * six-byte key with a 16-bit value. Decode fills the array from pData and, when it has a map,
 * passes on the class of the elements the entries name; Encode writes the array back to pData. A
 * table can also be built in memory: Prepare or Extend makes the slots, AddEntry fills them, and
 * Finalize sorts them, drops the removed ones and sets the sizes. iCount entries are in use out of
 * iCapacity slots, and searches and output stop at iCount.
 */
#include "gdat/ENT1.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "gdat/DataMap.h"

namespace {

// Item types: their value is the number of the element holding the asset.
const uint32_t kItemTypeMask = 0x1AE;

// The class an element gets from the type of an entry that names it. Row 2
// reads "SND5" instead when the item map is of variant 2.
const char code[16][8] = {"RAW1", "IMG3", "SND6", "MUS1", "RAW1", "TXT3", "RAW1", "RAW1",
                          "RAW1", "RAW1", "RAW1", "RAW1", "RAW1", "RAW1", "RAW1", "RAW1"};
// Three letters and the closing zero fill each row exactly, so a longer name needs a wider array.
const char kTypeShortName[16][4] = {"cop", "img", "snd", "mus", "rec", "txt", "t06", "rw7",
                                    "rw8", "pal", "rwA", "wrd", "rwC", "p16", "rwE", "rwF"};
const uint8_t kSoundType = 2;
// The encoded table opens with its signature and count words.
const uint32_t kCountEnd = 4;

// Entries of the encoded table are category, index, type, e1, e2, e3, then
// the value as a big-endian word.

bool SameKey(const tEntryData& e, uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2,
             uint8_t e3) {
  return e.category == category && e.index == index && e.type == type && e.e1 == e1 && e.e2 == e2 &&
         e.e3 == e3;
}

}  // namespace

// Encode writes these bytes after the count, in place of whatever header Decode read.
const unsigned char ENT1::vQxigirf[16] = {0x46, 0x72, 0x06, 0x34, 0x30, 0x47, 0x35, 0x98,
                                          0x24, 0x14, 0x92, 0x30, 0x91, 0x52, 0x27, 0x45};

// Sort order of the table: e1 is compared before type, although type comes first in the stored
// entry. The value takes no part, so entries with the same key compare equal and qsort may leave
// them in either order.
int ENT1_CompareEntries(const void* a, const void* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  const tEntryData* x = static_cast<const tEntryData*>(a);
  const tEntryData* y = static_cast<const tEntryData*>(b);
  const uint8_t left[6] = {x->category, x->index, x->e1, x->type, x->e2, x->e3};
  const uint8_t right[6] = {y->category, y->index, y->e1, y->type, y->e2, y->e3};
  for (int i = 0; i < 6; i++) {
    if (left[i] < right[i]) return -1;
    if (left[i] > right[i]) return 1;
  }
  return 0;
}

ENT1::ENT1() { iType = eDataTypeENT1; }

// The map is only borrowed: the destructor frees the entries and leaves it alone. With a null map,
// Decode changes nothing but this table, which is how DataPack::Analyse uses it.
ENT1::ENT1(DATA* source, DataMap* map) : DATA(source), pMap(map) {
  if (CopyFailed()) ZConsole::Error("Can't create ENT1 from copy.\n");
}

ENT1::~ENT1() { ReleaseEntries(); }

void ENT1::ReleaseEntries() {
  if (pEntries != nullptr) ZMem::FreeSimple(pEntries);
  pEntries = nullptr;
}

// Drops the old entries before allocating, so a failure leaves no array and a capacity of 0.
// iCount isn't touched here: Decode and Prepare zero it first, or it would count entries that are
// gone. The capacity is 16 bits wide, so slots must not exceed 65535.
bool ENT1::ReplaceEntries(uint32_t slots) {
  ReleaseEntries();
  iCapacity = 0;
  if (slots == 0) return true;
  pEntries = static_cast<tEntryData*>(ZMem::CallocSimple(static_cast<uint64_t>(slots) * sizeof(tEntryData), false));
  if (pEntries == nullptr) return false;
  iCapacity = static_cast<uint16_t>(slots);
  return true;
}

// The bound comes first because shifting a 32-bit mask by 32 or more is undefined. Type 5 gives
// 0x1AE >> 5 = 0xD, whose low bit is set, so it is an item type; type 4 gives 0x1A and is not.
bool ENT1::IsItemType(uint8_t type) { return type < 16 && ((kItemTypeMask >> type) & 1) != 0; }

const char* ENT1::GetTypeClass(uint8_t type, bool variant2Sounds) {
  if (type >= 16) return nullptr;
  if (type == kSoundType && variant2Sounds) return "SND5";
  return code[type];
}

const char* ENT1::GetTypeShortName(uint8_t type) { return type < 16 ? kTypeShortName[type] : nullptr; }

bool ENT1::Decode() {
  ZDataReader reader;
  reader.Set(pData, ReadableSize());
  reader.Rewind();
  iCount = 0;
  bDecoded = false;
  // Without its signature and count words the element states no count at
  // all: bytes read past its end must not become one.
  if (reader.HowManyRemaining() < kCountEnd) {
    ReplaceEntries(0);
    ZConsole::Error("ENT1: element of %u bytes holds no entry count.\n", static_cast<unsigned>(ReadableSize()));
    return false;
  }
  // The signature is kept but not compared with anything, so it does not decide whether the
  // element is accepted.
  iSignature = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  uint16_t count = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
  // A header cut short keeps zeros where its bytes are missing.
  std::memset(vHeader, 0, sizeof(vHeader));
  reader.GetSized(vHeader, std::min<uint32_t>(sizeof(vHeader), reader.HowManyRemaining()));
  if (!ReplaceEntries(count)) {
    ZConsole::Error("Can't allocate %u entries for ENT1.\n", static_cast<unsigned>(count));
    return false;
  }
  // A short element keeps the count it states; the missing entries stay
  // zero, and so does a last entry cut inside its eight bytes.
  iCount = count;

  bool variant2Sounds = pMap != nullptr && pMap->GetMapVariant() == 2;
  for (uint32_t i = 0; i < count && reader.HowManyRemaining() >= kEntrySize; i++) {
    tEntryData& e = pEntries[i];
    e.category = static_cast<uint8_t>(reader.GetByte());
    e.index = static_cast<uint8_t>(reader.GetByte());
    e.type = static_cast<uint8_t>(reader.GetByte());
    e.e1 = static_cast<uint8_t>(reader.GetByte());
    e.e2 = static_cast<uint8_t>(reader.GetByte());
    e.e3 = static_cast<uint8_t>(reader.GetByte());
    e.value = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kBigEndian));
    if (pMap == nullptr) continue;
    // Types 16 to 255 have no class: they leave the element as it is.
    const char* typeClass = GetTypeClass(e.type, variant2Sounds);
    // Only an element still marked RAW1 takes a class, so the first entry to give another one
    // wins: if types 1 and 5 both name element 40, in that order, it stays IMG3. Types that are
    // not item types all map to RAW1, so their values, which are no element numbers, change no
    // class.
    const char* current = pMap->GetDataType(e.value);
    if (typeClass != nullptr && current != nullptr && std::strcmp(current, "RAW1") == 0)
      pMap->SetDataType(e.value, typeClass);
  }
  bDecoded = true;
  return true;
}

bool ENT1::Encode() {
  uint32_t length = kHeaderSize + kEntrySize * iCount;
  if (!Alloc(length)) {
    ZConsole::Error("Can't allocate %u bytes for ENT1.\n", static_cast<unsigned>(length));
    return false;
  }
  iSignature = kEncodedSignature;
  std::memcpy(vHeader, vQxigirf, sizeof(vHeader));
  ZBytes::PutBE16(pData, iSignature);
  ZBytes::PutBE16(pData + 2, iCount);
  std::memcpy(pData + 4, vHeader, sizeof(vHeader));
  for (uint32_t i = 0; i < iCount; i++) {
    unsigned char* at = pData + kHeaderSize + kEntrySize * i;
    const tEntryData& e = pEntries[i];
    at[0] = e.category;
    at[1] = e.index;
    at[2] = e.type;
    at[3] = e.e1;
    at[4] = e.e2;
    at[5] = e.e3;
    ZBytes::PutBE16(at + 6, e.value);
  }
  // The stored size follows the new buffer, so that nothing reads past it.
  iSize = length;
  return true;
}

// Writes one line per entry, with its position and value in decimal and the key in hex: entry 3 of
// category 15 with value 120 starts "000003;0f;" and ends ";000120".
bool ENT1::Extract(const ZOutputPath& path) {
  if (path.IsNull()) return false;
  ZFile out;
  for (uint32_t i = 0; i < iCount; i++) {
    const tEntryData& e = pEntries[i];
    out.WriteString("%06u;%02x;%02x;%02x;%02x;%02x;%02x;%06u\n", static_cast<unsigned>(i), e.category, e.index,
                    e.type, e.e1, e.e2, e.e3, static_cast<unsigned>(e.value));
  }
  return WriteOutput(out, path, ".ent1");
}

// Starts an empty table with room for n entries, discarding the old ones. Zero or a negative n
// returns false but still leaves a valid empty table.
bool ENT1::Prepare(int n) {
  iCount = 0;
  if (n <= 0) {
    ReplaceEntries(0);
    return false;
  }
  return ReplaceEntries(std::min<uint32_t>(static_cast<uint32_t>(n), kMaxEntries));
}

bool ENT1::Extend(int n) {
  // The signed comparison also lets a negative n out here, before the cast below would make it a
  // huge count.
  if (n <= static_cast<int>(iCapacity)) return true;
  uint32_t slots = std::min<uint32_t>(static_cast<uint32_t>(n), kMaxEntries);
  if (slots <= iCapacity) return true;
  tEntryData* grown = static_cast<tEntryData*>(ZMem::CallocSimple(static_cast<uint64_t>(slots) * sizeof(tEntryData), false));
  if (grown == nullptr) {
    ZConsole::Error("Can't allocate %u entries for ENT1.\n", static_cast<unsigned>(slots));
    return false;
  }
  // The old array is freed only after its entries are copied, so a failed allocation above leaves
  // the table as it was.
  if (iCount > 0) std::memcpy(grown, pEntries, sizeof(tEntryData) * iCount);
  ReleaseEntries();
  pEntries = grown;
  iCapacity = static_cast<uint16_t>(slots);
  return true;
}

// Appends without growing, sorting or looking for an equal key; a full table refuses the entry.
bool ENT1::AddEntry(tEntryData entry) {
  if (iCount >= iCapacity || pEntries == nullptr) return false;
  pEntries[iCount++] = entry;
  return true;
}

int ENT1::Compare(const tEntryData* a, const tEntryData* b) const { return ENT1_CompareEntries(a, b); }

bool ENT1::Sort() {
  if (iCount > 1) std::qsort(pEntries, iCount, sizeof(tEntryData), ENT1_CompareEntries);
  return true;
}

bool ENT1::Finalize() {
  Sort();
  // Removed entries (category 0xFF) stand last once sorted: they are cleared
  // and the count stops before them.
  int position = 0;
  // With the other bounds at 0, this finds the first entry of the removed category. If 2 of 5
  // entries are removed, position is 3: slots 3 and 4 are zeroed and iCount becomes 3.
  if (SearchEntryNextAfter(kRemovedCategory, 0, 0, 0, 0, 0, &position) != nullptr) {
    std::memset(pEntries + position, 0, sizeof(tEntryData) * (iCount - position));
    iCount = static_cast<uint16_t>(position);
  }
  iLength = iSize = iUnpackedSize = kHeaderSize + kEntrySize * iCount;
  return true;
}

// Scans from the start, so the first of several equal keys is returned. The pointer leads into
// pEntries and dies when Decode, Prepare or a growing Extend replaces the array.
tEntryData* ENT1::SearchEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3) {
  for (uint32_t i = 0; i < iCount; i++)
    if (SameKey(pEntries[i], category, index, type, e1, e2, e3)) return &pEntries[i];
  return nullptr;
}

// Each byte must reach its own bound, unlike the field-by-field order of Sort: a search from (5,
// 3, 0, 0, 0, 0) passes over an entry whose category is 6 and index 0. When nothing matches,
// position keeps its old value.
tEntryData* ENT1::SearchEntryNextAfter(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2,
                                       uint8_t e3, int* position) {
  for (uint32_t i = 0; i < iCount; i++) {
    const tEntryData& e = pEntries[i];
    if (e.category >= category && e.index >= index && e.type >= type && e.e1 >= e1 && e.e2 >= e2 && e.e3 >= e3) {
      if (position != nullptr) *position = static_cast<int>(i);
      return &pEntries[i];
    }
  }
  return nullptr;
}

bool ENT1::ExistEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3) {
  return SearchEntry(category, index, type, e1, e2, e3) != nullptr;
}

// Counts first so that Prepare makes exactly the slots needed, then copies the matches in table
// order. The caller owns the new table, which is empty rather than null when nothing matches.
ENT1* ENT1::GetFilteredEntriesByIndex(uint8_t category, uint8_t index) {
  ENT1* filtered = new ENT1();
  int matches = 0;
  for (uint32_t i = 0; i < iCount; i++)
    if (pEntries[i].category == category && pEntries[i].index == index) matches++;
  filtered->Prepare(matches);
  for (uint32_t i = 0; i < iCount; i++)
    if (pEntries[i].category == category && pEntries[i].index == index) filtered->AddEntry(pEntries[i]);
  return filtered;
}
