#ifndef VORNAK_CORE_ZTABLEDATA_H
#define VORNAK_CORE_ZTABLEDATA_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ScriptSource;
class ZFile;

// A text table of cells separated by ';', one row a line, with an optional
// first line of column names (the lookup tables under vrk, and table exports).
//
// A line ends as a script line does ("\n", "\r\n" or a lone "\r"). Each line
// is split on ';'; one trailing ';' ends the row, and every empty field,
// leading or inner, is one blank " " cell, so "2;;" gives "2" and " ", and
// "a;;;b" gives a, blank, blank, b. The first line sets the number of
// columns; cells beyond it are dropped. A missing cell reads as null.
class ZTableData {
 public:
  static constexpr int kMaxKeys = 16;
  static constexpr int kMaxCount = 65535;  // rows and columns are 16-bit

  ZTableData();
  virtual ~ZTableData();
  ZTableData(const ZTableData&) = delete;
  ZTableData& operator=(const ZTableData&) = delete;

  // Parses the text in the file from its start, a line at a time with the
  // line limit of scripts; 1 on success, 0 for a file with no data, and 0
  // after a message naming the file for a line longer than the limit, a NUL
  // byte or a table over 65535 rows (the table is then empty).
  int Load(ZFile* file, bool header);
  // The same from the file at path (a '\' in it read as '/'), read a line at
  // a time, never whole: 0 after one "ERROR:" line naming it for a file that
  // can't be read, is empty or larger than 1 MiB, or is refused as above.
  // The file is an input of the running job.
  int LoadFile(const char* path, bool header);
  // Writes the column names (when the table has some) and the rows, each cell
  // followed by ';', then ends the write. False for a null file.
  bool Write(ZFile* file) const;

  // Makes the named column key number key (0-15); false when there is no such
  // column.
  bool SetKey(int key, const char* column);
  // The first column of that exact name, or -1.
  int GetColumnNumber(const char* name) const;
  // The first row whose cell in that column equals the value, or -1.
  int GetRowNumber(const char* value, const char* column) const;
  // Cells; null for a missing cell, column or row.
  char* GetRowData(int row, const char* column);
  char* GetRowCellData(int row, int column);
  char* GetRowID(int row);
  // Copy the cell into a destination of size bytes, cut to fit and always
  // terminated; false (destination untouched) for a missing cell.
  bool GetString(int row, const char* column, char* destination, size_t size);
  bool GetCellString(int row, int column, char* destination, size_t size);
  // The cell whole; false (text untouched) for a missing cell.
  bool GetString(int row, const char* column, std::string* text);
  bool GetInteger(int row, const char* column, int* value);
  bool GetShort(int row, const char* column, short* value);
  bool GetFloat(int row, const char* column, float* value);
  int GetRowNumberFromKey1(const char*) const { return -1; }
  bool ChangeValueFromKey1(const char*, const char*) { return true; }

  uint16_t GetRowCount() const { return rows_; }
  uint16_t GetColumnCount() const { return columns_; }
  // The name of a column, or null.
  const char* GetColumnName(int column) const;
  int GetKeyCount() const { return keyCount_; }
  int GetKeyColumn(int key) const;

 private:
  void Clear();
  int LoadLines(ScriptSource* source, bool header);
  const std::optional<std::string>* Cell(int row, int column) const;

  int keyCount_ = 0;
  int keyColumn_[kMaxKeys];
  std::vector<std::optional<std::string>> names_;
  std::vector<std::vector<std::optional<std::string>>> cells_;  // per row, the cells its line holds
  uint16_t columns_ = 0;
  uint16_t rows_ = 0;
};

#endif
