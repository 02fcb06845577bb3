#ifndef VORNAK_GDAT_DATAPACK_H
#define VORNAK_GDAT_DATAPACK_H

#include <cstdint>
#include <vector>

class DATA;
class DataMap;
class ZFile;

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

  bool Read(ZFile* file);
  bool CSBWinRead(ZFile* file);
  bool Write(ZFile* file);
  bool AutoDetect(bool on);
  bool UseDataMap(DataMap* map);
  bool CheckForIMG9();
  bool DecodeAll();

  uint32_t GetPackFormat() const { return iPackFormat; }
  uint32_t GetPlatform() const { return iPlatform; }
  uint32_t GetItemCount() const { return static_cast<uint32_t>(vItems.size()); }
  // Item i, or null when i is not below the item count.
  DATA* GetItem(uint32_t i) const { return i < vItems.size() ? vItems[i] : nullptr; }
  DataMap* GetDataMap() const { return pMap; }
  bool IsAutoDetect() const { return bAutoDetect; }

  uint32_t iExtractionScale = 1;
  bool bForceBackground = false;
  uint32_t iBackgroundColor = 0;

 private:
  void ClearItems();
  bool ReadFirstGame(ZFile* file, bool hasSignature, bool bigEndian);
  bool ReadContainer(ZFile* file, bool bigEndian);
  bool CreateItems(const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& unpacked);
  void ReadItemBytes(ZFile* file);
  DataMap* ChooseBuiltInMap() const;

  uint32_t iPackFormat = ePackFormatNone;
  uint32_t iPlatform = 0;
  std::vector<DATA*> vItems;
  DataMap* pMap = nullptr;
  bool bAutoDetect = false;
};

#endif
