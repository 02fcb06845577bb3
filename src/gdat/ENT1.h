#ifndef VORNAK_GDAT_ENT1_H
#define VORNAK_GDAT_ENT1_H

#include <cstdint>

#include "gdat/DATA.h"

class DataMap;

// One entry of a Dungeon Master II entry table. Bytes 0-5 are the key; the
// value is an element number for the item types (1, 2, 3, 5, 7, 8) and the
// asset itself for the others. In the encoded table the value is big-endian.
struct tEntryData {
  uint8_t category;
  uint8_t index;
  uint8_t type;
  uint8_t e1;
  uint8_t e2;
  uint8_t e3;
  uint16_t value;
};

// The order of entries: category, index, e1, type, e2, e3 (e1 before type);
// the value is not compared. A null pointer sorts first.
int ENT1_CompareEntries(const void* a, const void* b);

// The entry table of a Dungeon Master II container (element 0): decodes the
// element into entries, refines the pack's item map from them, and is
// searched, filtered, sorted, finalised and encoded by the container writer.
class ENT1 : public DATA {
 public:
  static constexpr uint16_t kNewSignature = 0x8005;
  static constexpr uint16_t kEncodedSignature = 0x8001;
  static constexpr uint8_t kRemovedCategory = 0xFF;
  static constexpr uint32_t kHeaderSize = 20;
  static constexpr uint32_t kEntrySize = 8;
  static constexpr uint32_t kMaxEntries = 65535;
  // The 16 bytes that follow the count in every encoded table.
  static const unsigned char vQxigirf[16];

  ENT1();
  ENT1(DATA* source, DataMap* map);
  ~ENT1() override;

  bool Decode() override;
  bool Encode() override;
  bool Extract(const ZOutputPath& path) override;

  bool Prepare(int n);
  bool Extend(int n);
  bool AddEntry(tEntryData entry);
  int Compare(const tEntryData* a, const tEntryData* b) const;
  bool Sort();
  bool Finalize();

  tEntryData* SearchEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3);
  tEntryData* SearchEntryNextAfter(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2,
                                   uint8_t e3, int* position = nullptr);
  bool ExistEntry(uint8_t category, uint8_t index, uint8_t type, uint8_t e1, uint8_t e2, uint8_t e3);
  ENT1* GetFilteredEntriesByIndex(uint8_t category, uint8_t index);

  // Whether entries of this type name an element (types 1, 2, 3, 5, 7, 8).
  static bool IsItemType(uint8_t type);
  // The item class given to an element named by an entry of this type.
  static const char* GetTypeClass(uint8_t type, bool variant2Sounds);
  // The three-letter report label of a type ("img", "snd", ...), or null
  // for types 16 to 255.
  static const char* GetTypeShortName(uint8_t type);

  uint16_t GetSignature() const { return iSignature; }
  uint16_t GetCount() const { return iCount; }
  uint16_t GetCapacity() const { return iCapacity; }
  const unsigned char* GetHeader() const { return vHeader; }
  tEntryData* GetEntries() const { return pEntries; }
  // Entry i, or null when i is not below the count.
  tEntryData* GetEntry(uint32_t i) const { return i < iCount ? &pEntries[i] : nullptr; }
  DataMap* GetDataMap() const { return pMap; }

 private:
  void ReleaseEntries();
  bool ReplaceEntries(uint32_t slots);

  uint16_t iSignature = kNewSignature;
  uint16_t iCount = 0;
  uint16_t iCapacity = 0;
  unsigned char vHeader[16] = {};
  DataMap* pMap = nullptr;
  tEntryData* pEntries = nullptr;
};

#endif
