#ifndef VORNAK_GDAT_DATAPACK_H
#define VORNAK_GDAT_DATAPACK_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZFile.h"

class DATA;
class DataMap;
class ENT1;
struct tEntryData;

// Pack formats a read gives the pack.
enum ePackFormat : uint32_t {
  ePackFormatNone = 0,
  ePackFormatDM1 = 1,  // first-game pack with a signature
  ePackFormatDM2 = 3,  // Dungeon Master II container
  ePackFormatCSBWin = 5
};

// A graphics container read from a file: any of its variants is cut into raw
// items, an item map says what each item is, and each item is replaced by an
// object of its class and decoded.
class DataPack {
 public:
  DataPack();
  virtual ~DataPack();

  DataPack(const DataPack&) = delete;
  DataPack& operator=(const DataPack&) = delete;

  // Reads the pack from the file's buffer; the items view their bytes in one
  // copy of the item data that the pack keeps.
  bool Read(ZFile* file);
  // The same, but the items view the file's own buffer, which the pack takes
  // over: the file is left empty, and the container is held in memory once.
  bool ReadTaking(ZFile* file);
  bool CSBWinRead(ZFile* file);
  // For ZFile::ReadFile: the head of a container file checked against the
  // file's size before the rest is read. The tables its header declares
  // must fit the file and the items they size must end where it ends, or
  // the file is refused with the message a whole read would give. The head
  // holds every table of a first-game or Dungeon Master II layout.
  static const ZFile::tHeadCheck kSizeCheck;
  bool Write(ZFile* file);
  bool AutoDetect(bool on);
  bool UseDataMap(DataMap* map);
  bool CheckForIMG9();
  bool DecodeAll();
  // With on, DecodeAll frees the pictures and sounds that their bytes alone
  // decode again, and ExtractAll decodes each again just before writing it
  // and frees it after, so that a whole extraction holds one decoded item of
  // those kinds at a time. A pack with a merge list (item 1) keeps them all.
  void ReleaseDecodedUntilExtraction(bool on) { bReleaseDecoded = on; }

  // Analysis and extraction tree (DataPackExtract.cpp). `dir` is a path
  // prefix written directly in front of every name, so it ends with its
  // separator ("out/"), or "" for the root of a tree.
  bool Analyse();
  bool BuildStructure(const ZOutputPath& dir);
  bool ExtractAll(const ZOutputPath& dir, bool dumpAll, bool listsOnly);
  bool SetRangeAlternateDMColors(int first, int count, int color);

  // From Analyse: how many entries use item i, and its category and index
  // (-1 when no entry names it or Analyse has not run).
  uint32_t GetUsageCount(uint32_t i) const { return i < vUsage.size() ? vUsage[i] : 0; }
  int GetItemCategory(uint32_t i) const { return i < vItemCategory.size() ? vItemCategory[i] : -1; }
  int GetItemIndex(uint32_t i) const { return i < vItemIndex.size() ? vItemIndex[i] : -1; }
  // From BuildStructure: 256 once it ran, and the directory names of the
  // used categories and (category, index) pairs (null for unused ones).
  uint32_t GetCategoryCount() const { return iCategoryCount; }
  const char* GetCategoryName(uint32_t category) const;
  const char* GetIndexName(uint32_t category, uint32_t index) const;
  // The directory name of a category number ("Creatures", "Category02").
  static std::string CategoryDirectoryName(uint32_t category);

  uint32_t GetPackFormat() const { return iPackFormat; }
  uint32_t GetPlatform() const { return iPlatform; }
  uint32_t GetItemCount() const { return static_cast<uint32_t>(vItems.size()); }
  // Item i, or null when i is not below the item count.
  DATA* GetItem(uint32_t i) const { return i < vItems.size() ? vItems[i] : nullptr; }
  // The number of bytes item i takes in the file. The item itself is held
  // unpacked, so for a packed item of a first-game pack this is not its size.
  uint32_t GetStoredSize(uint32_t i) const;
  DataMap* GetDataMap() const { return pMap; }
  bool IsAutoDetect() const { return bAutoDetect; }

  uint32_t iExtractionScale = 1;
  bool bForceBackground = false;
  uint32_t iBackgroundColor = 0;

 private:
  void ClearItems();
  // True when item 1 is the merge list of intermediate pictures.
  bool HasMergeList() const;
  bool ReadFirstGame(ZFile* file, bool hasSignature, bool bigEndian);
  bool ReadContainer(ZFile* file, bool bigEndian);
  bool CreateItems(const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& unpacked, ZFile* file);
  bool UnpackItems();
  DataMap* ChooseBuiltInMap() const;
  // Item 0 when the pack is a Dungeon Master II container, else null.
  DATA* EntryTableItem() const;
  // "<dir>PACK/<category>/<index>/data%05u" when BuildStructure named the
  // item's directories, else "<dir>data%05u".
  ZOutputPath ExtractionName(const ZOutputPath& dir, uint32_t i) const;
  void ApplyAlternateColors();
  // "_<text>" of the first text entry of a creature's or an item's
  // directory, or "" when it has none; the entries come from captions, the
  // first entry of each caption key (CaptionSlot).
  std::string Caption(const std::vector<const tEntryData*>& captions, uint8_t category, uint8_t index) const;
  // Where an entry goes among the caption keys, or -1 when it is none: keys
  // (category, index, 5, e1, 16 k, 0) of categories 15 to 22, e1 0 for
  // creatures and 24 for the items, k from 0 to 15.
  static int CaptionSlot(const tEntryData& entry);
  // String 0 of item i when it is a decoded text item, else null.
  const char* CaptionText(uint32_t i) const;
  static void SetAlternateColor(DATA* item, int color);
  // Gives a picture the extraction scale and the forced background.
  void PrepareImage(DATA* item) const;
  // The second pass: completes the pictures that the merge list of item 1
  // names and writes them again.
  bool MergeIntermediateImages(const ZOutputPath& dir);
  static bool HeadFitsSize(ZFile* head, uint64_t size);
  // The size the layout is checked against: the file's, or the size given
  // to a check of its head.
  uint64_t FileSize(ZFile* file) const;
  // The file must hold at least `end` bytes for the next fixed part to be
  // read.
  bool FileReaches(ZFile* file, uint64_t end) const;
  // The header, the size tables and the item data must end exactly at the
  // file's last byte.
  bool FileEndsAt(ZFile* file, uint64_t end) const;
  // False when a head being checked does not hold the tables up to end:
  // the whole read checks them then.
  bool HeadHolds(ZFile* file, uint64_t end) const;

  uint32_t iPackFormat = ePackFormatNone;
  uint32_t iPlatform = 0;
  std::vector<DATA*> vItems;
  // The items' sizes in the file, as read.
  std::vector<uint32_t> vStoredSizes;
  DataMap* pMap = nullptr;
  bool bAutoDetect = false;
  // Set while ReadTaking reads.
  bool bTakeFileBuffer = false;
  // Set while kSizeCheck reads a head: the layout is checked against the
  // size of the whole file, and nothing is made.
  bool bLayoutOnly = false;
  uint64_t iCheckedSize = 0;
  bool bReleaseDecoded = false;
  // The items whose decoded form DecodeAll freed.
  std::vector<bool> vReleased;

  std::vector<uint32_t> vUsage;
  std::vector<int> vItemCategory;
  std::vector<int> vItemIndex;
  uint32_t iCategoryCount = 0;
  // One name per category, empty when unused; the index names of a used
  // category hold 256 names, empty when unused.
  std::vector<std::string> vCategoryNames;
  std::vector<std::vector<std::string>> vIndexNames;
};

#endif
