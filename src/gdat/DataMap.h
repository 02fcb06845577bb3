#ifndef VORNAK_GDAT_DATAMAP_H
#define VORNAK_GDAT_DATAMAP_H

#include <cstdint>
#include <string>
#include <vector>

class ZFile;

// One entry of an item map: item i's four-letter class code with a second
// code and two free texts.
struct tDataMapEntry {
  uint32_t iNumber = 0;
  char sCode[8] = {};
  char sSecondCode[8] = {};
  bool bHasDescription = false;
  std::string sDescription;
  bool bHasSecondText = false;
  std::string sSecondText;
};

// The item map of a graphics container: item number to class code ("IMG1",
// "SND2", "RAW1", ...). First-game containers store no item types, so their
// maps are generated from the item count; a Dungeon Master II map starts with
// item 0 as the entry table and every other item raw. The text form is the
// "_graphics.map" written beside an extraction.
class DataMap {
 public:
  static constexpr uint32_t kTextCapacity = 1024;

  DataMap();
  explicit DataMap(unsigned int n);
  virtual ~DataMap();

  DataMap(const DataMap&) = delete;
  DataMap& operator=(const DataMap&) = delete;

  bool Create(uint32_t n);
  // Reads the text form from the file's cursor: lines end at a line feed (a
  // carriage return before it stays with the last field); a first line that
  // does not begin with a digit is a title and is skipped. False for no
  // file, an empty one and one of more than 1024 entry lines (the entries
  // read stay), and, after a message naming the file and the line, for a
  // line over ScriptSource::kItemMapLineLength characters (a carriage
  // return before its line feed counts) or holding a NUL byte (no line is
  // cut and its tail taken as an entry) and for a number that does not fit
  // an int (atoi would make another one of it).
  bool Read(ZFile* file);
  bool Export(ZFile* file);

  // Entry i's code in one static buffer that the next call overwrites; null
  // when i is not below the count.
  char* GetDataType(uint32_t i);
  bool SetDataType(uint32_t i, const char* code);
  bool SetDataTypeRange(uint32_t first, uint32_t last, const char* code);
  bool SetDescription(uint32_t i, const char* text);

  static DataMap* Generate(uint32_t count, int format, int variant);

  uint32_t GetCount() const { return iCount; }
  uint32_t GetCapacity() const { return iCapacity; }
  uint32_t GetMapFormat() const { return iMapFormat; }
  uint32_t GetMapVariant() const { return iMapVariant; }
  // Entry i, or null when i is not below the count.
  const tDataMapEntry* GetEntry(uint32_t i) const;
  // Entry i's description, or null when it has none or i is out of range.
  const char* GetDescription(uint32_t i) const;

 private:
  void Reset(uint32_t n, const char* code);

  uint32_t iCount = 0;
  uint32_t iCapacity = 0;
  uint32_t iMapFormat = 0;
  uint32_t iMapVariant = 0;
  std::vector<tDataMapEntry> vEntries;
};

#endif
