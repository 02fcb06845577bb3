#ifndef VORNAK_GDAT_GDAT_H
#define VORNAK_GDAT_GDAT_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdat/ENT1.h"

class ASound;
class DataPack;
class GDATDM2Music;
class GImage;
class ZFile;

// A Dungeon Master II graphics container under construction: numbered
// elements (blocks of bytes, owned by the container) and the entry table
// that names them. Element 0 holds the encoded entry table once finalised,
// element 2 the version text, element 1 whatever a loaded container had
// there; new data goes to the first free number from 3 on.
//
// A container is started empty (Prepare) or loaded from a container file
// (BuildFromFile), receives data through the add operations and the merges,
// and ends with Finalize and Write. Every add refuses (false, nothing added)
// when no number is free, when the data can't be converted or encoded, when
// the element would not fit the file layout, or when the entry table is
// full.
class GDAT {
 public:
  // Target platforms: the PC (DOS) container stores 256-colour pictures, the
  // PC-9821 container 16-colour ones.
  static constexpr int kPlatformPC = 3;
  static constexpr int kPlatformPC9821 = 9;
  // Entry slots of a new table and of a loaded one.
  static constexpr int kEntryCapacity = 30000;
  // Element slots (and entry slots) a load or a merge makes sure of.
  static constexpr int kMergeCapacity = 20000;
  // The first number handed out to new data.
  static constexpr int kFirstFreeID = 3;
  static constexpr int kVersionElement = 2;
  // The file layout stores the size of every element but element 0 in 16
  // bits.
  static constexpr uint32_t kMaxElementSize = 65535;
  // Usage counts stop here.
  static constexpr uint16_t kMaxUsage = 65000;

  GDAT();
  virtual ~GDAT();

  GDAT(const GDAT&) = delete;
  GDAT& operator=(const GDAT&) = delete;

  // The program's version, which Finalize stamps into element 2 as
  // "Vornak (v <major>.<minor, two digits><revision>)". The shell passes it
  // in at start-up; until then it reads 0.00 with no revision.
  static void SetVersionInfo(int major, int minor, const char* revision);
  static std::string GetVersionText();

  // --- composition ---
  // n empty element slots (at most 65535, as many as a file can count) in
  // place of the old ones, and a new entry table; the element count and the
  // number search start again.
  bool Prepare(int n);
  // Grows the slots to n (same limit), keeping every element.
  bool ReallocateData(int n);
  bool BuildFromFile(ZFile* file);
  bool BuildFromPack(DataPack* pack);
  int SearchNextAvailableID();
  bool AddElement(int id, const uint8_t* data, int size);
  bool PutVersionString(const char* text, bool force);
  bool AddDataNeutral(const uint8_t* data, int size, int category, int index, int type, int e1, int e2, int e3);
  bool AddOrReplaceDataNeutral(const uint8_t* data, int size, int category, int index, int type, int e1, int e2,
                               int e3);
  bool AddOrReplaceEntry(uint16_t value, int category, int index, int type, int e1, int e2, int e3);
  bool AddData(GDATDM2Music* music, int index);
  bool AddSound(ASound* sound, int category, int index, int e1, int e2, int e3);
  bool AddImage(GImage* image, int category, int index, int e1, int e2, int e3);

  // --- finalisation, merging, comparison and writing ---
  bool Finalize();
  bool Write(ZFile* file);
  bool BuildUsageStats();
  // Merges a container file; false when it can't be read or is no Dungeon
  // Master II container (the container is then unchanged).
  bool AddMerge(const char* path, bool static_merge);
  // A merge that can't add an element or entry (no free element number, the
  // entry table full) stops there with false; the container then holds
  // what was added before.
  bool AddMerge(GDAT* other, bool static_merge);
  // The unmerge: the entries of one category (type -1) or of one type (the
  // category then untested) with their data; category and type both -1
  // copy the elements that no entry names, and no entry.
  bool AddMerge(GDAT* other, int category, int type, bool flag);
  // Whether the unmerge of category and type takes the entry.
  static bool UnmergeTakes(const tEntryData& entry, int category, int type);
  // The entries of a category or of an index, optionally of one type.
  bool AddMerge(GDAT* other, int category, int type, int index, bool flag);
  bool FlushCategory(int category);
  // Writes the report of the differences between this container (the
  // master) and other into the report's write buffer. False in every case:
  // the report is the product.
  bool CompareWith(GDAT* other, ZFile* report);

  // --- state ---
  int GetTargetPlatform() const { return iTargetPlatform; }
  void SetTargetPlatform(int platform) { iTargetPlatform = platform; }
  int GetCapacity() const { return iCapacity; }
  int GetElementCount() const { return iElementCount; }
  int GetNextFreeID() const { return iNextFreeID; }
  // Size and bytes of element id; 0 and null for an empty or unknown one.
  uint32_t GetElementSize(int id) const;
  const uint8_t* GetElementData(int id) const;
  // One count per element below the element count, after BuildUsageStats;
  // null before.
  const uint16_t* GetUsageCounts() const { return bHasUsage ? vUsage.data() : nullptr; }
  ENT1* GetEntryTable() const { return pTable.get(); }

 private:
  // The entry of that key, first in table order, through the key index.
  tEntryData* FindEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3);
  // Brings the key index up to the table: rebuilt whole when the table or
  // its array was replaced or shrank, extended by the entries added since.
  void UpdateIndex();
  void InvalidateIndex();
  // True when an element of that number and size can be stored; prints why
  // not for an element too large for the layout.
  bool ElementFits(int id, const uint8_t* data, int size) const;
  bool TableHasRoom() const;
  // Stores the element under number id and adds the entry naming it (or
  // points the existing entry of that key at it); every check first.
  bool StoreItem(int id, const uint8_t* data, int size, tEntryData key, bool replace);
  // Copies an entry of other, with its element for the item types; false
  // when it could not be added (no free element number, the entry table
  // full, an element too large).
  bool CopyEntry(GDAT* other, const tEntryData& entry);
  // Copies other's elements that no entry of other names, each only into a
  // slot that no entry here names (elements 0 and 2 always); false when one
  // could not be stored.
  bool CopyUnnamedElements(GDAT* other);
  // Copies the entries of other that take accepts; stops at the first that
  // can't be added, with false.
  template <typename Accepts>
  bool CopyEntries(GDAT* other, Accepts takes);
  // The element numbers that the item-type entries here name.
  std::vector<bool> NamedElements() const;
  // A new container read from a container file; null (the reason printed)
  // when the file is no Dungeon Master II container.
  static std::unique_ptr<GDAT> LoadSource(ZFile* file);

  int iTargetPlatform = kPlatformPC;
  int iCapacity = 0;
  int iElementCount = 0;
  int iNextFreeID = -1;
  std::vector<uint32_t> vSizes;
  std::vector<std::unique_ptr<uint8_t[]>> vData;
  std::vector<uint16_t> vUsage;
  bool bHasUsage = false;
  std::unique_ptr<ENT1> pTable;

  // Key index: the six key bytes to the position of the first entry of that
  // key, for the table and array it was built from.
  std::unordered_map<uint64_t, uint32_t> mKeyIndex;
  const ENT1* pIndexedTable = nullptr;
  const tEntryData* pIndexedEntries = nullptr;
  uint32_t iIndexedCount = 0;
};

#endif
