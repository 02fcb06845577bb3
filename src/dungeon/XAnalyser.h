#ifndef VORNAK_DUNGEON_XANALYSER_H
#define VORNAK_DUNGEON_XANALYSER_H

#include <cstdint>
#include <vector>

class Dungeon;

// Per-map statistics of a dungeon (tiles by type, share of walls, objects on
// the floor by category, weapons by type) and their text report
// "output/pcdm_master.rep".
class XAnalyser {
 public:
  static const int kMaxMaps = 256;
  static const int kTileTypes = 8;
  static const int kCategories = 16;
  static const int kSubtypes = 256;
  static const int kWeaponNames = 46;

  struct tMapStats {
    uint32_t tileCount;
    uint32_t tileTypes[kTileTypes];
    float wallRatio;
    uint32_t categories[kCategories];
    // Objects by category and subtype; only weapons (category 5) are counted.
    uint32_t subtypes[kCategories][kSubtypes];
  };

  XAnalyser();
  explicit XAnalyser(Dungeon* dungeon);
  virtual ~XAnalyser();

  // Fills the records of the dungeon's maps. Object counts add up over runs;
  // tile counts are taken afresh. 0 without a dungeon.
  bool Analyse();
  // Writes "output/pcdm_master.rep" (making "output" when needed). 0 without
  // a dungeon, when the report is an input of the job, or when the file
  // can't be written.
  bool Report();
  // "output/pcdm_master.rep".
  static const char* ReportPath();

  const tMapStats& GetMapStats(int map) const;
  static const char* GetWeaponName(int type);

 private:
  Dungeon* dungeon_;
  std::vector<tMapStats> maps_;  // 256 records, 4 MiB: kept off the stack
};

#endif
