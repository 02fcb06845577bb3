/*
 * Holds one Dungeon Master II container in memory as numbered element blocks plus an entry table
 * whose item entries name those blocks by number. Content arrives from a pack, from encoded
 * sounds, images or music, or from another container, and an add that carries data stores the
 * block before the entry that points to it. Key lookups go through a hash of table positions,
 * which is extended as entries are appended and dropped when the table is reordered or replaced.
 * Finalize must run before Write, because it turns the table into element 0 and settles the
 * element count that Write lays out.
 */
#include "gdat/GDAT.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "dungeon/GDATDM2Music.h"
#include "gdat/DATA.h"
#include "gdat/DataPack.h"
#include "gdat/IMG3.h"
#include "gdat/IMG9.h"
#include "gdat/SND6.h"
#include "platform/ZPlatform.h"

namespace {

// Container file: signature 0x8005, element count (u16), size of element 0
// (u32), sizes of the other elements (u16 each), all little-endian; then the
// elements' bytes in order.
const uint16_t kWriteSignature = 0x8005;
// The element count is a u16, so element numbers stop at 65534.
const int kMaxElements = 65535;
// The allocation cap while a container is laid out.
const long kWriteAllocationLimit = 64000000;
// "GDAT: <path> is empty", for a container to merge.
const ZFile::tEmptyFile kEmptyMerge = {"GDAT:", ""};

// The music entry of a music list: (4, index, 3, 0, 2, 0).
const int kMusicCategory = 4;
const int kMusicE2 = 2;
const uint8_t kTypeImage = 1;
const uint8_t kTypeSound = 2;
const uint8_t kTypeMusic = 3;

struct tVersionInfo {
  int major = 0;
  int minor = 0;
  std::string revision;
};

// One record serves every container in the process. It is built on first use, so it can be set
// before any container exists, and writes to it are not locked.
tVersionInfo& VersionInfo() {
  static tVersionInfo info;
  return info;
}

// Packs the six key bytes into one integer with category lowest, so equal keys give equal numbers.
// Key (4, 0, 3, 0, 2, 0) becomes 0x200030004. The numeric order differs from the table's sort
// order, so the result serves for equality and hashing, not for ordering.
uint64_t KeyOf(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3) {
  return static_cast<uint64_t>(category) | static_cast<uint64_t>(index) << 8 | static_cast<uint64_t>(type) << 16 |
         static_cast<uint64_t>(e1) << 24 | static_cast<uint64_t>(e2) << 32 | static_cast<uint64_t>(e3) << 40;
}

uint64_t KeyOf(const tEntryData& e) { return KeyOf(e.category, e.index, e.type, e.e1, e.e2, e.e3); }

// An entry of the given key (each argument cut to its low eight bits) and
// value.
tEntryData MakeEntry(int category, int index, int type, int e1, int e2, int e3, uint16_t value) {
  return tEntryData{static_cast<uint8_t>(category), static_cast<uint8_t>(index), static_cast<uint8_t>(type),
                    static_cast<uint8_t>(e1),       static_cast<uint8_t>(e2),    static_cast<uint8_t>(e3),
                    value};
}

// The entries of a table, copied: a merge walks them while it adds to its
// own table, which may be the same one.
std::vector<tEntryData> EntriesOf(const ENT1* table) {
  // A missing table yields an empty list, so a merge from it simply copies no entries.
  if (table == nullptr || table->GetEntries() == nullptr) return {};
  return std::vector<tEntryData>(table->GetEntries(), table->GetEntries() + table->GetCount());
}

// The pack of a container file, its items raw; null when the reader refused
// it or it is no Dungeon Master II container. (The pack's own analysis is
// not needed: the container decodes the entry table itself.)
std::unique_ptr<DataPack> ReadContainerPack(ZFile* file) {
  auto pack = std::make_unique<DataPack>();
  // The read result is kept aside until the format has been looked at, so a file recognised as
  // some other format gets the specific message even when reading it failed.
  const bool read = pack->Read(file);
  if (pack->GetPackFormat() != ePackFormatNone && pack->GetPackFormat() != ePackFormatDM2) {
    ZConsole::Error("GDAT: not a Dungeon Master II container\n");
    return nullptr;
  }
  if (!read) return nullptr;
  pack->AutoDetect(true);
  return pack;
}

}  // namespace

// Only the entry table gets room here. Slots for elements come from Prepare or ReallocateData, and
// adds are refused until a slot with their number exists.
GDAT::GDAT() : pTable(std::make_unique<ENT1>()) { pTable->Prepare(kEntryCapacity); }

GDAT::~GDAT() = default;

void GDAT::SetVersionInfo(int major, int minor, const char* revision) {
  VersionInfo().major = major;
  VersionInfo().minor = minor;
  VersionInfo().revision = revision != nullptr ? revision : "";
}

// The minor number is padded to two digits: major 1, minor 5 and revision "b" give "Vornak (v
// 1.05b)". A long revision is cut so that the text fits the buffer with its terminator.
std::string GDAT::GetVersionText() {
  const tVersionInfo& v = VersionInfo();
  char text[128];
  std::snprintf(text, sizeof text, "Vornak (v %d.%02d%s)", v.major, v.minor, v.revision.c_str());
  return text;
}

// Numbers outside the slots read as size 0, the same answer as for an empty slot, so callers can
// loop without checking the capacity first.
uint32_t GDAT::GetElementSize(int id) const { return id >= 0 && id < iCapacity ? vSizes[id] : 0; }

const uint8_t* GDAT::GetElementData(int id) const { return id >= 0 && id < iCapacity ? vData[id].get() : nullptr; }

// Starts the container afresh: all elements and the old entry table are dropped, whatever the
// requested size. Use ReallocateData to gain slots and keep the content.
bool GDAT::Prepare(int n) {
  const int slots = std::clamp(n, 0, kMaxElements);
  vSizes.assign(slots, 0);
  // Resizing alone would keep the old blocks in the slots that survive, beside sizes that now say
  // 0.
  vData.clear();
  vData.resize(slots);
  iCapacity = slots;
  // No element holds data any more.
  iElementCount = 0;
  // Any value below kFirstFreeID makes the next search for a free number start at kFirstFreeID.
  iNextFreeID = -1;
  pTable = std::make_unique<ENT1>();
  pTable->Prepare(kEntryCapacity);
  InvalidateIndex();
  return true;
}

// Only grows, and never past the element limit: a request for 70000 slots gives 65535 and still
// returns true. Blocks are moved by their owning pointers, so addresses handed out by
// GetElementData stay valid.
bool GDAT::ReallocateData(int n) {
  const int slots = std::min(n, kMaxElements);
  if (slots <= iCapacity) return true;
  vSizes.resize(slots, 0);
  vData.resize(slots);
  iCapacity = slots;
  return true;
}

bool GDAT::BuildFromFile(ZFile* file) {
  if (file == nullptr) return false;
  std::unique_ptr<DataPack> pack = ReadContainerPack(file);
  return pack != nullptr && BuildFromPack(pack.get());
}

bool GDAT::BuildFromPack(DataPack* pack) {
  if (pack == nullptr || pack->GetItemCount() == 0) return false;
  if (pack->GetPackFormat() != ePackFormatDM2) {
    ZConsole::Error("GDAT: not a Dungeon Master II container\n");
    return false;
  }
  // The table first: a container whose element 0 is no table is no source,
  // and this one stays as it was.
  DATA* tableItem = pack->GetItem(0);
  // Stands in for a missing element 0, so that the table decoder makes the decision in that case
  // too.
  DATA empty;
  auto table = std::make_unique<ENT1>(tableItem != nullptr ? tableItem : &empty, nullptr);
  if (!table->Decode()) return false;
  // Extra entry slots are requested now because later adds check the capacity and do not enlarge
  // the table themselves.
  table->Extend(kEntryCapacity);

  const uint32_t count = pack->GetItemCount();
  Prepare(std::max<int>(kMergeCapacity, static_cast<int>(std::min<uint32_t>(count, kMaxElements))));
  for (uint32_t i = 0; i < count; i++) {
    DATA* item = pack->GetItem(i);
    // An empty item leaves its slot empty but keeps its number, so the entries' element numbers
    // still match. Such a slot can later be handed out as free.
    if (item == nullptr || item->GetLength() == 0 || item->GetData() == nullptr) continue;
    AddElement(static_cast<int>(i), item->GetData(), static_cast<int>(item->ReadableSize()));
  }
  // This has to follow Prepare, which puts a fresh, empty table in place and would throw the
  // decoded one away.
  pTable = std::move(table);
  InvalidateIndex();
  return true;
}

// Returns the number of an empty slot, or 0 for none, since 0 belongs to the entry table. Nothing
// is reserved: until an element is stored there, a second call returns the same number. Callers
// therefore search, then store, with no other add in between.
int GDAT::SearchNextAvailableID() {
  // No slot is ever emptied again, so the search resumes at the number it
  // handed out last (which a refused add may have left free).
  for (int id = std::max(kFirstFreeID, iNextFreeID); id < iCapacity; id++) {
    if (vSizes[id] == 0 && vData[id] == nullptr) {
      iNextFreeID = id;
      return id;
    }
  }
  // Parking the cursor at the end makes later searches fail at once. If ReallocateData then adds
  // slots, the search goes on from the first new one.
  iNextFreeID = std::max(kFirstFreeID, iCapacity);
  ZConsole::Error("No free ID? What do I do?\n");
  return 0;
}

bool GDAT::ElementFits(int id, const uint8_t* data, int size) const {
  if (data == nullptr || size <= 0 || id < 0 || id >= iCapacity) return false;
  // Element 0 is exempt because the container header gives its size 32 bits, while the other
  // elements get 16 bits each.
  if (id >= 1 && static_cast<uint32_t>(size) > kMaxElementSize) {
    ZConsole::Error("GDAT: element %d is %d bytes (max %u)\n", id, size, kMaxElementSize);
    return false;
  }
  return true;
}

// Stores a private copy of the bytes under a fixed number, replacing what was there. The entry
// table is not touched, so naming the element is up to the caller. A refused add leaves the slot
// as it was.
bool GDAT::AddElement(int id, const uint8_t* data, int size) {
  ZConsole::Log("GDAT(%p)::AddElement(%d,%p,%d)\n", static_cast<void*>(this), id, static_cast<const void*>(data),
                size);
  if (!ElementFits(id, data, size)) return false;
  // The copy is made before the old block goes: data may be that block.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  // The non-throwing allocation gives null when memory runs out, which turns into an ordinary
  // false with the old block still in place.
  if (block == nullptr) {
    ZConsole::Error("GDAT: can't allocate %d bytes for element %d\n", size, id);
    return false;
  }
  std::memcpy(block.get(), data, size);
  vData[id] = std::move(block);
  vSizes[id] = static_cast<uint32_t>(size);
  // The count is the highest used number plus one, gaps included: storing element 500 in an empty
  // container makes it 501.
  if (id >= iElementCount) iElementCount = id + 1;
  return true;
}

bool GDAT::PutVersionString(const char* text, bool force) {
  if (text == nullptr) return false;
  // Without force, a version text already present is kept, so one that came in with a merge
  // survives Finalize.
  if (!force && (iCapacity <= kVersionElement || vSizes[kVersionElement] > 0)) return false;
  // The terminating zero is stored as part of the element and counts towards its size limit.
  const size_t n = std::strlen(text) + 1;
  if (n > kMaxElementSize) return false;
  return AddElement(kVersionElement, reinterpret_cast<const uint8_t*>(text), static_cast<int>(n));
}

// Callers ask this before storing a block, so that a full table does not leave behind an element
// no entry names.
bool GDAT::TableHasRoom() const {
  if (pTable != nullptr && pTable->GetEntries() != nullptr && pTable->GetCount() < pTable->GetCapacity()) {
    return true;
  }
  ZConsole::Error("GDAT: entry table is full\n");
  return false;
}

// Stores a block and points an entry at it. All checks come before the first change, so a refusal
// leaves both the slots and the table alone. The pointer from FindEntry stays good across
// AddElement, which does not touch the table. With replace false a duplicate key is appended, and
// lookups keep finding the earlier entry.
bool GDAT::StoreItem(int id, const uint8_t* data, int size, tEntryData key, bool replace) {
  tEntryData* existing = replace ? FindEntry(key.category, key.index, key.type, key.e1, key.e2, key.e3) : nullptr;
  if (!ElementFits(id, data, size)) return false;
  if (existing == nullptr && !TableHasRoom()) return false;
  if (!AddElement(id, data, size)) return false;
  key.value = static_cast<uint16_t>(id);
  if (existing != nullptr) {
    // Only the entry is redirected. If it named element 300 and the new block is 412, it now says
    // 412, while block 300 stays in its slot and is still written.
    existing->value = key.value;
  } else {
    pTable->AddEntry(key);
  }
  return true;
}

bool GDAT::AddDataNeutral(const uint8_t* data, int size, int category, int index, int type, int e1, int e2,
                          int e3) {
  ZConsole::Log("GDAT(%p)::AddDataNeutral(%p,%d,%d,%d,%d,%d,%d,%d)\n", static_cast<void*>(this),
                static_cast<const void*>(data), size, category, index, type, e1, e2, e3);
  // No data is a failure here, whereas AddOrReplaceDataNeutral treats it as nothing to do.
  if (data == nullptr) return false;
  const int id = SearchNextAvailableID();
  if (id == 0) return false;
  return StoreItem(id, data, size, MakeEntry(category, index, type, e1, e2, e3, 0), false);
}

bool GDAT::AddOrReplaceDataNeutral(const uint8_t* data, int size, int category, int index, int type, int e1,
                                   int e2, int e3) {
  ZConsole::Log("GDAT(%p)::AddOrReplaceDataNeutral(%p,%d,%d,%d,%d,%d,%d,%d)\n", static_cast<void*>(this),
                static_cast<const void*>(data), size, category, index, type, e1, e2, e3);
  // Reporting success lets a merge carry on past an entry whose source element is empty. The
  // existing entry for the key, if there is one, keeps its value.
  if (data == nullptr) return true;
  const int id = SearchNextAvailableID();
  if (id == 0) return false;
  return StoreItem(id, data, size, MakeEntry(category, index, type, e1, e2, e3, 0), true);
}

// The value is stored as given, with no element made for it, which suits the types whose value is
// the asset itself.
bool GDAT::AddOrReplaceEntry(uint16_t value, int category, int index, int type, int e1, int e2, int e3) {
  const tEntryData entry = MakeEntry(category, index, type, e1, e2, e3, value);
  tEntryData* existing = FindEntry(entry.category, entry.index, entry.type, entry.e1, entry.e2, entry.e3);
  ZConsole::Log("GDAT(%p)::AddOrReplaceEntry(%d,%d,%d,%d,%d,%d,%d)\n", static_cast<void*>(this), value, category,
                index, type, e1, e2, e3);
  if (existing != nullptr) {
    // Changing the value leaves the key alone, so the key index remains correct.
    existing->value = value;
    return true;
  }
  if (!TableHasRoom()) return false;
  return pTable->AddEntry(entry);
}

bool GDAT::AddData(GDATDM2Music* music, int index) {
  if (music == nullptr || music->GetLength() == 0 || music->GetData() == nullptr) return false;
  const int id = SearchNextAvailableID();
  if (id == 0) return false;
  // The cut only keeps the length within int. Music above the element size limit is still refused
  // by StoreItem, not shortened.
  const int size = static_cast<int>(std::min<uint32_t>(music->GetLength(), INT_MAX));
  return StoreItem(id, music->GetData(), size, MakeEntry(kMusicCategory, index, kTypeMusic, 0, kMusicE2, 0, 0),
                   false);
}

bool GDAT::AddSound(ASound* sound, int category, int index, int e1, int e2, int e3) {
  if (sound == nullptr) return false;
  // The number is looked up before the conversion, so a full container is noticed without spending
  // time on encoding. It is still free afterwards because nothing is stored in between.
  const int id = SearchNextAvailableID();
  if (id == 0) return false;
  SND6 item;
  if (!item.Convert(sound)) return false;
  ZConsole::CPrint(1, 7, 0, "Encoding sound (%u)... ", item.GetNumberOfSamples());
  ZConsole::ResetColor();
  const bool encoded = item.Encode();
  ZConsole::PrintDone(encoded);
  if (!encoded) return false;
  return StoreItem(id, item.GetData(), static_cast<int>(item.ReadableSize()),
                   MakeEntry(category, index, kTypeSound, e1, e2, e3, 0), false);
}

bool GDAT::AddImage(GImage* image, int category, int index, int e1, int e2, int e3) {
  if (image == nullptr) return false;
  const int id = SearchNextAvailableID();
  if (id == 0) return false;
  // The target platform decides the item format: IMG3 with 16 colours for PC-9821, IMG9 for the
  // others. Both go into the table as type 1, so the entry does not tell them apart.
  const bool sixteenColours = iTargetPlatform == kPlatformPC9821;
  std::unique_ptr<IMGX> item;
  if (sixteenColours) {
    item = std::make_unique<IMG3>();
  } else {
    item = std::make_unique<IMG9>();
  }
  if (!item->Convert(image)) return false;
  if (sixteenColours) {
    ZConsole::CPrint(1, 7, 4, "Encoding image %d * %d (16c)... ", item->GetWidth(), item->GetHeight());
  } else {
    ZConsole::CPrint(1, 7, 0, "Encoding image %d * %d ... ", item->GetWidth(), item->GetHeight());
  }
  ZConsole::ResetColor();
  const bool encoded = item->Encode();
  ZConsole::PrintDone(encoded);
  if (!encoded) return false;
  return StoreItem(id, item->GetData(), static_cast<int>(item->ReadableSize()),
                   MakeEntry(category, index, kTypeImage, e1, e2, e3, 0), false);
}

// --- key index ---

void GDAT::InvalidateIndex() {
  // Must follow any change that moves entries or rewrites their keys. With the indexed count back
  // at 0, the next lookup rebuilds the index from the whole table.
  mKeyIndex.clear();
  pIndexedTable = nullptr;
  pIndexedEntries = nullptr;
  iIndexedCount = 0;
}

// Brings the index up to date at the cost of the new entries alone: with 100 indexed and 103 in
// the table, positions 100 to 102 are added.
void GDAT::UpdateIndex() {
  const ENT1* table = pTable.get();
  const tEntryData* entries = table != nullptr ? table->GetEntries() : nullptr;
  const uint32_t count = entries != nullptr ? table->GetCount() : 0;
  // A different table, a moved array or a smaller count means the stored positions can no longer
  // be relied on.
  if (table != pIndexedTable || entries != pIndexedEntries || count < iIndexedCount) {
    InvalidateIndex();
    pIndexedTable = table;
    pIndexedEntries = entries;
  }
  // Entries are only ever appended between rebuilds: the first of a key
  // keeps its place.
  for (uint32_t i = iIndexedCount; i < count; i++) mKeyIndex.emplace(KeyOf(entries[i]), i);
  iIndexedCount = count;
}

// Returns the first entry with the key, or null. The pointer leads into the table's own array, so
// don't hold it across a sort, an extension or a replacement of the table.
tEntryData* GDAT::FindEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3) {
  const uint64_t key = KeyOf(category, index, type, e1, e2, e3);
  for (int attempt = 0; attempt < 2; attempt++) {
    UpdateIndex();
    auto found = mKeyIndex.find(key);
    // A miss is final and is not checked against the table. Code that rewrites keys in place must
    // therefore invalidate the index itself, or the new keys may not be found.
    if (found == mKeyIndex.end()) return nullptr;
    tEntryData* entry = pTable->GetEntry(found->second);
    // A hit is compared with the entry now at that position, which exposes a stale index. The
    // second attempt then works on a rebuilt one.
    if (entry != nullptr && KeyOf(*entry) == key) return entry;
    // The table was changed behind the index's back: build it again.
    InvalidateIndex();
  }
  return nullptr;
}

// --- finalisation and writing ---

bool GDAT::Finalize() {
  PutVersionString(GetVersionText().c_str(), false);
  ZConsole::Log("GDAT::Finalize()\n");
  if (pTable != nullptr) {
    pTable->Finalize();
    pTable->Encode();
    // Finalising may change the order of the entries, so positions indexed earlier are dropped.
    InvalidateIndex();
    // Encoding has to come first, since it produces the bytes copied here. Entries added after
    // this point do not reach the file unless Finalize runs again.
    AddElement(0, pTable->GetData(), static_cast<int>(pTable->ReadableSize()));
  }
  // Empty slots at the end are trimmed but gaps remain: if 812 is the last filled slot the count
  // is 813. The walk stops at slot 0, so a container with slots counts at least one element.
  int last = iCapacity - 1;
  while (last > 0 && vSizes[last] == 0 && vData[last] == nullptr) last--;
  iElementCount = iCapacity == 0 ? 0 : last + 1;
  return true;
}

bool GDAT::Write(ZFile* file) {
  ZConsole::Log("GDAT::Write(%p)\n", static_cast<void*>(file));
  if (file == nullptr) return false;
  const int n = iElementCount;
  if (n <= 0) {
    ZConsole::Error("GDAT: no elements to write\n");
    return false;
  }
  uint64_t total = 0;
  for (int i = 0; i < n; i++) total += GetElementSize(i);
  // Signature and count take 2 bytes each, the size of element 0 takes 4, and the others take 2
  // each: three elements need 8 + 4 = 12 bytes.
  const uint64_t header = 8 + 2ull * (n - 1);
  if (n > kMaxElements || header + total > UINT32_MAX) {
    ZConsole::Error("GDAT: %d elements of %llu bytes do not fit a container file\n", n,
                    static_cast<unsigned long long>(total));
    return false;
  }
  // The refusals all return above this line, so from here both success and failure reach the
  // closing call with -1.
  ZMem::AllowMaxAllocationSize(kWriteAllocationLimit);
  std::vector<uint8_t> head;
  head.reserve(header);
  auto put16 = [&head](uint32_t v) {
    head.push_back(static_cast<uint8_t>(v & 0xFF));
    head.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  put16(kWriteSignature);
  put16(static_cast<uint32_t>(n));
  // The 32-bit size goes out low half first, which keeps it little-endian: 0x00012340 is written
  // as 40 23 01 00.
  put16(GetElementSize(0) & 0xFFFF);
  put16(GetElementSize(0) >> 16);
  // Only the low 16 bits are kept, which relies on the size limit that ElementFits applies to
  // elements from 1 upwards.
  for (int i = 1; i < n; i++) put16(GetElementSize(i));
  bool ok = file->WriteFrom(head.data(), static_cast<uint32_t>(head.size())) &&
            file->RequestMem(static_cast<uint32_t>(total));
  for (int i = 0; ok && i < n; i++) {
    ZConsole::Log("GDAT2: Writing Element %d / %d\n", i, n);
    const uint8_t* data = GetElementData(i);
    // An empty element adds no bytes, but its zero size is in the header, so the elements after it
    // keep their numbers.
    if (data != nullptr && GetElementSize(i) > 0) ok = file->WriteFrom(data, GetElementSize(i));
  }
  file->EndWrite();
  ZMem::AllowMaxAllocationSize(-1);
  if (!ok) ZConsole::Error("GDAT: can't lay out the %llu bytes of the container\n",
                           static_cast<unsigned long long>(header + total));
  return ok;
}

// --- usage, merges and flush ---

bool GDAT::BuildUsageStats() {
  // Counts how many item entries name each element: two entries with value 40 give vUsage[40] = 2.
  // The result is a snapshot sized to the current element count, so it must be rebuilt after adds.
  // Entries naming a number past the end are reported and skipped, without failing the call.
  vUsage.assign(std::max(iElementCount, 0), 0);
  bHasUsage = true;
  if (pTable == nullptr) return false;
  for (uint32_t i = 0; i < pTable->GetCount(); i++) {
    const tEntryData* e = pTable->GetEntry(i);
    // For the other types the value is the asset itself, and counting it would mark an unrelated
    // element as used.
    if (!ENT1::IsItemType(e->type)) continue;
    if (e->value < iElementCount) {
      if (vUsage[e->value] < kMaxUsage) vUsage[e->value]++;
    } else {
      ZConsole::Error(" %d > %d (cat = %d | type = %d)\n", e->value, iElementCount, e->category, e->type);
    }
  }
  return true;
}

// Sized by capacity rather than element count, so an entry naming a slot that is still empty
// protects that number as well.
std::vector<bool> GDAT::NamedElements() const {
  std::vector<bool> named(iCapacity, false);
  if (pTable == nullptr) return named;
  for (uint32_t i = 0; i < pTable->GetCount(); i++) {
    const tEntryData* e = pTable->GetEntry(i);
    if (ENT1::IsItemType(e->type) && e->value < iCapacity) named[e->value] = true;
  }
  return named;
}

// Copies elements that no entry names under their own numbers, as there is no entry through which
// a new number could be found. The other's usage counts must be current, and an element without a
// count is taken as unnamed. A failure part way leaves the earlier copies in place.
bool GDAT::CopyUnnamedElements(GDAT* other) {
  const std::vector<bool> named = NamedElements();
  for (int i = 0; i < other->iElementCount && i < other->iCapacity; i++) {
    if (other->vData[i] == nullptr || other->vSizes[i] == 0) continue;
    if (i < static_cast<int>(other->vUsage.size()) && other->vUsage[i] != 0) continue;
    // An unnamed element of the other container never takes the place of
    // one that an entry here names; the table and the version text always
    // come along.
    const bool always = i == 0 || i == kVersionElement;
    if (!always && i < static_cast<int>(named.size()) && named[i]) continue;
    if (!AddElement(i, other->vData[i].get(), static_cast<int>(other->vSizes[i]))) return false;
  }
  return true;
}

// An item's value is a number in the other container and means nothing here, so its block gets a
// free number and the entry is given that: 120 there may become 900 here. Two entries sharing one
// element bring two copies of it.
bool GDAT::CopyEntry(GDAT* other, const tEntryData& e) {
  if (!ENT1::IsItemType(e.type)) return AddOrReplaceEntry(e.value, e.category, e.index, e.type, e.e1, e.e2, e.e3);
  // An entry naming a number beyond the other's slots brings nothing.
  if (e.value >= other->iCapacity) return true;
  return AddOrReplaceDataNeutral(other->vData[e.value].get(), static_cast<int>(other->vSizes[e.value]), e.category,
                                 e.index, e.type, e.e1, e.e2, e.e3);
}

template <typename Accepts>
bool GDAT::CopyEntries(GDAT* other, Accepts takes) {
  for (const tEntryData& e : EntriesOf(other->pTable.get())) {
    // The first failure ends the walk, and entries already copied stay.
    if (takes(e) && !CopyEntry(other, e)) return false;
  }
  return true;
}

// The pack can go when this returns, because the new container holds its own copies of the
// elements.
std::unique_ptr<GDAT> GDAT::LoadSource(ZFile* file) {
  std::unique_ptr<DataPack> pack = ReadContainerPack(file);
  if (pack == nullptr) return nullptr;
  auto source = std::make_unique<GDAT>();
  if (!source->BuildFromPack(pack.get())) return nullptr;
  return source;
}

bool GDAT::AddMerge(const char* path, bool static_merge) {
  if (path == nullptr) return false;
  ZConsole::ResetColor();
  ZConsole::Print("Merging ");
  ZConsole::CPrint(1, 3, 0, "%s", ZPlatform::ShownPath(path).c_str());
  ZConsole::ResetColor();
  ZConsole::Print(" ... ");
  ZConsole::Log("GDAT::AddMerge(%s,%d)\n", ZPlatform::ShownPath(path).c_str(), static_merge ? 1 : 0);
  ZFile file;
  if (!file.ReadFile(path, kEmptyMerge, DataPack::kSizeCheck)) {
    // A file that its first bytes show to be no container was read, and the
    // merge failed.
    if (file.GetReadFailure() == ZFile::tReadFailure::kRefused) ZConsole::PrintDone(false);
    return false;
  }
  std::unique_ptr<GDAT> source = LoadSource(&file);
  const bool merged = source != nullptr && AddMerge(source.get(), static_merge);
  ZConsole::PrintDone(merged);
  return merged;
}

bool GDAT::AddMerge(GDAT* other, bool static_merge) {
  ZConsole::Log("GDAT::AddMerge(%p,%d)\n", static_cast<void*>(other), static_merge ? 1 : 0);
  if (other == nullptr || other->pTable == nullptr) return false;
  // Slots come first, since AddElement refuses numbers beyond the capacity.
  ReallocateData(std::max(kMergeCapacity, other->iElementCount));
  other->BuildUsageStats();
  if (static_merge) {
    // Elements keep their numbers and overwrite those here. Blocks at numbers the other leaves
    // empty remain, but the entries of this container are replaced below.
    for (int i = 0; i < other->iElementCount && i < other->iCapacity; i++) {
      if (other->vData[i] != nullptr && other->vSizes[i] > 0 &&
          !AddElement(i, other->vData[i].get(), static_cast<int>(other->vSizes[i]))) {
        return false;
      }
    }
    // The other's numbering whole: its stored table (element 0) becomes
    // this container's table.
    DATA stored(other->GetElementData(0), other->GetElementSize(0));
    auto table = std::make_unique<ENT1>(&stored, nullptr);
    table->Decode();
    table->Extend(kMergeCapacity);
    pTable = std::move(table);
    InvalidateIndex();
    return true;
  }
  // The order matters: copied first, unnamed elements can take their fixed numbers. If the entries
  // went first, their new blocks could occupy those numbers, and the unnamed elements would be
  // skipped.
  return CopyUnnamedElements(other) && CopyEntries(other, [](const tEntryData&) { return true; });
}

bool GDAT::AddMerge(GDAT* other, int category, int type, bool /*flag*/) {
  if (other == nullptr || other->pTable == nullptr) return false;
  ReallocateData(std::max(kMergeCapacity, other->iElementCount));
  other->BuildUsageStats();
  // With both set to -1 the call brings the unnamed elements and no entries at all.
  if (category == -1 && type == -1) return CopyUnnamedElements(other);
  return CopyEntries(other, [&](const tEntryData& e) { return UnmergeTakes(e, category, type); });
}

// A given type decides alone and the category is then ignored: (4, 2) takes type 2 from every
// category, while (4, -1) takes all of category 4.
bool GDAT::UnmergeTakes(const tEntryData& e, int category, int type) {
  return type == -1 ? (category == -1 || e.category == category) : e.type == type;
}

bool GDAT::AddMerge(GDAT* other, int category, int type, int index, bool /*flag*/) {
  if (other == nullptr || other->pTable == nullptr) return false;
  ReallocateData(std::max(kMergeCapacity, other->iElementCount));
  return CopyEntries(other, [&](const tEntryData& e) {
    // Matching either category or index is enough: with category 4, index 7 and type -1, entries
    // (4, 1) and (9, 7) are both taken. Here -1 is a wildcard for the type alone, as an entry byte
    // never equals it.
    return (e.category == category || e.index == index) && (type == -1 || e.type == type);
  });
}

bool GDAT::FlushCategory(int category) {
  if (pTable == nullptr) return false;
  for (uint32_t i = 0; i < pTable->GetCount(); i++) {
    tEntryData* e = pTable->GetEntry(i);
    if (e->category != category) continue;
    // The entry is marked, not taken out, so the table's count stays the same. The elements it
    // named keep their slots and bytes.
    e->category = ENT1::kRemovedCategory;
    e->e1 = e->e2 = e->e3 = 0;
    e->value = 0;
  }
  // The keys were rewritten in place, so positions filed under the old keys are no longer right.
  InvalidateIndex();
  return true;
}

// --- comparison ---

namespace {

const char* TypeName(uint8_t type) {
  const char* name = ENT1::GetTypeShortName(type);
  // The fallback keeps a null pointer from reaching the %s of the report.
  return name != nullptr ? name : "???";
}

}  // namespace

bool GDAT::CompareWith(GDAT* other, ZFile* report) {
  if (report == nullptr) return false;
  report->WriteString("GDAT COMPARISON\n");
  report->WriteString("GDAT1 : %p (master)\n", static_cast<void*>(this));
  report->WriteString("GDAT2 : %p\n\n", static_cast<void*>(other));
  if (other == nullptr) return false;

  ENT1* mine = pTable.get();
  ENT1* theirs = other->pTable.get();
  const unsigned myCount = mine != nullptr ? mine->GetCount() : 0;
  const unsigned theirCount = theirs != nullptr ? theirs->GetCount() : 0;
  report->WriteString("#DATA\t%05d | %05d\n", iElementCount, other->iElementCount);
  report->WriteString("ENT1\t%p | %p\n", static_cast<void*>(mine), static_cast<void*>(theirs));
  report->WriteString("#ENT %05u | %05u\n", myCount, theirCount);

  // Counts made now: ones built before later adds would miss elements.
  BuildUsageStats();
  other->BuildUsageStats();
  const int lo = std::min(iElementCount, other->iElementCount);
  const int hi = std::max(iElementCount, other->iElementCount);
  // Both usage lists cover this range. A number is listed when at least one side holds data there
  // that no entry names.
  for (int i = 0; i < lo; i++) {
    const bool mineUnnamed = GetElementSize(i) > 0 && vUsage[i] == 0;
    const bool theirsUnnamed = other->GetElementSize(i) > 0 && other->vUsage[i] == 0;
    if (!mineUnnamed && !theirsUnnamed) continue;
    report->WriteString("#%05d -- CNT: %03d | %03d -- SZ: %05u | %05u\n", i, vUsage[i], other->vUsage[i],
                        GetElementSize(i), other->GetElementSize(i));
  }
  const bool mineLonger = iElementCount > other->iElementCount;
  // Beyond the shorter count only one container has usage figures, so the other's columns are
  // filled with x.
  const GDAT* longer = mineLonger ? this : other;
  for (int i = lo; i < hi; i++) {
    if (longer->vUsage[i] != 0) continue;
    if (mineLonger) {
      report->WriteString("#%05d -- CNT: %03d | xxx -- SZ: %05u | xxxxx\n", i, vUsage[i], GetElementSize(i));
    } else {
      report->WriteString("#%05d -- CNT: xxx | %03d -- SZ: xxxxx | %05u\n", i, other->vUsage[i],
                          other->GetElementSize(i));
    }
  }

  // The walk below needs both tables in the same order. This sorts the containers' own tables, so
  // a comparison leaves both reordered.
  if (mine != nullptr) mine->Sort();
  if (theirs != nullptr) theirs->Sort();
  InvalidateIndex();
  other->InvalidateIndex();
  report->WriteString("\nENTRIES:\n");
  report->WriteString("#ENT %05u | %05u\n", myCount, theirCount);
  unsigned a = 0;
  unsigned b = 0;
  // Walks the two sorted tables side by side. With keys A, C here and B, C there, it reports A on
  // the left only, B on the right only, then C once with both values.
  while (a < myCount || b < theirCount) {
    const tEntryData* x = a < myCount ? mine->GetEntry(a) : nullptr;
    const tEntryData* y = b < theirCount ? theirs->GetEntry(b) : nullptr;
    // A finished side is handled before comparing, because ENT1_CompareEntries sorts null first
    // and would keep choosing the table that has run out.
    int order = x == nullptr ? 1 : y == nullptr ? -1 : ENT1_CompareEntries(x, y);
    // Equal means the same key, whatever the values, so a changed value shows as two figures on
    // one line. Repeated keys are paired off one by one.
    if (order == 0) {
      report->WriteString("# C%02X I%02X T(%s) E%02X-%02X-%02X V%04X | V%04X || S%05d | S%05d\n", x->category,
                          x->index, TypeName(x->type), x->e1, x->e2, x->e3, x->value, y->value, 0, 0);
      a++;
      b++;
    } else if (order < 0) {
      report->WriteString("# C%02X I%02X T(%s) E%02X-%02X-%02X V%04X | V---- || S%05d | S-----\n", x->category,
                          x->index, TypeName(x->type), x->e1, x->e2, x->e3, x->value, 0);
      a++;
    } else {
      report->WriteString("# C%02X I%02X T(%s) E%02X-%02X-%02X V---- | V%04X || S----- | S%05d\n", y->category,
                          y->index, TypeName(y->type), y->e1, y->e2, y->e3, y->value, 0);
      b++;
    }
  }
  return false;
}
