/*
 * Reads ';'-separated text into rows of optional strings and answers lookups by row, column number
 * or column name. Load and LoadFile both clear the table and feed LoadLines, which splits each
 * line with SplitCells and lets the first line fix the column count. The typed getters turn a name
 * into a number with GetColumnNumber and fetch through Cell, which does the bounds checks for
 * them. Pointers handed out lead into the table's own strings and end with the next load. Keys are
 * cleared by a load too, so SetKey belongs after it.
 */
#include "core/ZTableData.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZText.h"
#include "platform/ZPlatform.h"

namespace {

const char kDelimiter = ';';
const char* const kBlankCell = " ";
// The largest table file read from a path: the lookup tables hold a few
// kilobytes, and a table of this size costs little memory.
const uint64_t kMaxTableFileBytes = 1u << 20;

// Cuts at each ';', then fills the empty fields. For "2;;" the finds at 1 and 2 push "2" and "",
// start becomes 3, the text's size, and nothing more is pushed. An empty line gives no cells at
// all.
std::vector<std::string> SplitCells(const std::string& text) {
  std::vector<std::string> cells;
  if (text.empty()) return cells;
  size_t start = 0;
  while (true) {
    size_t end = text.find(kDelimiter, start);
    if (end == std::string::npos) {
      // One trailing ';' ends the row without a cell of its own.
      if (start < text.size()) cells.push_back(text.substr(start));
      break;
    }
    cells.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (std::string& cell : cells) {
    // A field that is present but empty thus has a value, which sets it apart from a missing cell.
    if (cell.empty()) cell = kBlankCell;
  }
  return cells;
}

bool CopyCut(const std::optional<std::string>* cell, char* destination, size_t size) {
  if (cell == nullptr || !cell->has_value() || destination == nullptr || size == 0) return false;
  // Leaves one byte for the zero: "abcdef" into 4 bytes copies 3 and gives "abc". The check for
  // size 0 above keeps size - 1 from wrapping.
  size_t n = (*cell)->size() < size - 1 ? (*cell)->size() : size - 1;
  std::memcpy(destination, (*cell)->data(), n);
  destination[n] = '\0';
  return true;
}

// Clamps to the int range, since long is 64 bits on some platforms: "3000000000" gives 2147483647.
// Text without a leading number, such as a blank cell, gives 0.
long ToLong(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

}  // namespace

// keyColumn_ has no initializer of its own; Clear gives its entries their -1.
ZTableData::ZTableData() { Clear(); }

ZTableData::~ZTableData() = default;

void ZTableData::Clear() {
  keyCount_ = 0;
  for (int& column : keyColumn_) column = -1;
  names_.clear();
  cells_.clear();
  columns_ = 0;
  rows_ = 0;
}

int ZTableData::Load(ZFile* file, bool header) {
  Clear();
  if (file == nullptr || file->GetData() == nullptr || file->GetLength() == 0) return 0;
  file->Rewind();
  ScriptSource source(file);
  const int loaded = LoadLines(&source, header);
  // Rewound after a refusal as well, so the next reader of the file starts at its beginning.
  file->Rewind();
  return loaded;
}

int ZTableData::LoadFile(const char* path, bool header) {
  Clear();
  if (path == nullptr || path[0] == '\0') {
    ZConsole::Error("Table: no file named\n");
    return 0;
  }
  const std::string name = ZPlatform::NativePath(path);
  ScriptSource source;
  uint64_t size = 0;
  static const ZFile::tEmptyFile kEmptyTable = {"Table", ": it has no line of column names"};
  if (!source.OpenText(name.c_str(), "a table of this job", kEmptyTable, &size)) return 0;
  const std::string shown = ZPlatform::ShownPath(source.GetName());
  const char* label = shown.c_str();
  // Checked before the first line is read, so an oversized file costs no table memory.
  if (size > kMaxTableFileBytes) {
    ZConsole::Error("Table %s is %llu bytes, more than a table is read from (at most %llu): not read\n",
                    label, static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(kMaxTableFileBytes));
    return 0;
  }
  return LoadLines(&source, header);
}

int ZTableData::LoadLines(ScriptSource* source, bool header) {
  const std::string shown = ZPlatform::ShownPath(source->GetName());
  const char* name = shown.c_str();
  // Clears what was loaded so far: a refused file leaves an empty table, never half of one.
  auto refuse = [&](const std::string& why) {
    ZConsole::Error("Table %s: %s: not read\n", name, why.c_str());
    Clear();
    return 0;
  };
  std::string line;
  bool first = true;
  while (true) {
    const ScriptSource::tLine got = source->Next(&line, ScriptSource::kTableLineLength);
    if (got == ScriptSource::tLine::kEnd) break;
    if (got == ScriptSource::tLine::kNulByte) {
      return refuse(ZFormat("a NUL byte in line %llu, column %zu",
                            static_cast<unsigned long long>(source->GetLineNumber()), source->GetNulColumn()));
    }
    if (got != ScriptSource::tLine::kLine) return refuse(source->WhyNotRead(got, ScriptSource::kTableLineLength));
    std::vector<std::string> cells = SplitCells(line);
    if (first) {
      // A line of the length limit holds far fewer cells than the 16-bit
      // column count allows.
      first = false;
      columns_ = static_cast<uint16_t>(cells.size());
      // One entry per column even without a header, which keeps names_ as long as columns_;
      // GetColumnName relies on that. Unnamed columns can be reached by number only.
      names_.assign(columns_, std::nullopt);
      if (header) {
        for (size_t c = 0; c < cells.size(); c++) names_[c] = std::move(cells[c]);
        continue;
      }
    }
    // Tested before the row is added: row 65535 still fits the 16-bit count, and the next one
    // refuses the whole table.
    if (cells_.size() >= static_cast<size_t>(kMaxCount)) {
      ZConsole::Error("Table too large: %s has more than %d rows (at most %d): not read\n", name, kMaxCount, kMaxCount);
      Clear();
      return 0;
    }
    // A row keeps only the cells its line holds, so memory follows the
    // file's size, not rows x columns.
    const size_t kept = cells.size() < columns_ ? cells.size() : columns_;
    // Added even when the line is empty, so a blank line still takes up a row number.
    cells_.emplace_back();
    cells_.back().reserve(kept);
    for (size_t c = 0; c < kept; c++) cells_.back().emplace_back(std::move(cells[c]));
  }
  // True only when the source held no line. A header alone is a success with 0 rows.
  if (first) return 0;
  rows_ = static_cast<uint16_t>(cells_.size());
  return 1;
}

bool ZTableData::Write(ZFile* file) const {
  if (file == nullptr) return false;
  bool named = false;
  for (const auto& name : names_) named = named || name.has_value();
  if (named) {
    for (const auto& name : names_) file->WriteString("%s;", name ? name->c_str() : "");
    file->WriteString("\n");
  }
  for (const auto& row : cells_) {
    for (size_t c = 0; c < columns_; c++) {
      // A short row is filled up to the column count: "a" in a table of 3 columns is written as
      // "a;;;". Loading that again gives blank cells where cells were missing.
      const auto* cell = c < row.size() && row[c] ? &*row[c] : nullptr;
      file->WriteString("%s;", cell != nullptr ? cell->c_str() : "");
    }
    file->WriteString("\n");
  }
  file->EndWrite();
  return true;
}

bool ZTableData::SetKey(int key, const char* column) {
  if (key < 0 || key >= kMaxKeys) return false;
  int number = GetColumnNumber(column);
  if (number < 0) return false;
  keyColumn_[key] = number;
  // The count is the highest key set plus one, not the number of keys set: key 3 alone gives 4,
  // with keys 0 to 2 still at -1.
  if (key + 1 > keyCount_) keyCount_ = key + 1;
  return true;
}

int ZTableData::GetKeyColumn(int key) const {
  return key >= 0 && key < kMaxKeys ? keyColumn_[key] : -1;
}

int ZTableData::GetColumnNumber(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t c = 0; c < names_.size(); c++) {
    if (names_[c] && *names_[c] == name) return static_cast<int>(c);
  }
  return -1;
}

const char* ZTableData::GetColumnName(int column) const {
  if (column < 0 || column >= columns_ || !names_[static_cast<size_t>(column)]) return nullptr;
  return names_[static_cast<size_t>(column)]->c_str();
}

// Returns either null or a pointer to an optional that holds a value, so callers may dereference
// twice after a null check. An unknown column name arrives here as -1 and ends as null.
const std::optional<std::string>* ZTableData::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  const auto& cells = cells_[static_cast<size_t>(row)];
  // The row exists, but its line had fewer cells than the first line.
  if (static_cast<size_t>(column) >= cells.size()) return nullptr;
  const auto& cell = cells[static_cast<size_t>(column)];
  return cell ? &cell : nullptr;
}

int ZTableData::GetRowNumber(const char* value, const char* column) const {
  int c = GetColumnNumber(column);
  if (c < 0 || value == nullptr) return -1;
  for (int row = 0; row < rows_; row++) {
    // Cells missing in short rows are passed over; they match no value, not even "".
    const auto* cell = Cell(row, c);
    if (cell != nullptr && **cell == value) return row;
  }
  return -1;
}

char* ZTableData::GetRowCellData(int row, int column) {
  const auto* cell = Cell(row, column);
  // The caller gets the table's own characters, not a copy: writing through the pointer changes
  // the cell, and must stay within its present length.
  return cell != nullptr ? const_cast<char*>((*cell)->c_str()) : nullptr;
}

char* ZTableData::GetRowData(int row, const char* column) {
  return GetRowCellData(row, GetColumnNumber(column));
}

char* ZTableData::GetRowID(int row) { return GetRowCellData(row, 0); }

bool ZTableData::GetString(int row, const char* column, char* destination, size_t size) {
  return CopyCut(Cell(row, GetColumnNumber(column)), destination, size);
}

bool ZTableData::GetCellString(int row, int column, char* destination, size_t size) {
  return CopyCut(Cell(row, column), destination, size);
}

bool ZTableData::GetString(int row, const char* column, std::string* text) {
  const auto* cell = Cell(row, GetColumnNumber(column));
  if (cell == nullptr || !cell->has_value() || text == nullptr) return false;
  *text = **cell;
  return true;
}

bool ZTableData::GetInteger(int row, const char* column, int* value) {
  const auto* cell = Cell(row, GetColumnNumber(column));
  // False means a missing cell or a null value pointer. A cell without a number is no failure: it
  // stores 0 and returns true.
  if (cell == nullptr || value == nullptr) return false;
  *value = static_cast<int>(ToLong(**cell));
  return true;
}

bool ZTableData::GetShort(int row, const char* column, short* value) {
  const auto* cell = Cell(row, GetColumnNumber(column));
  if (cell == nullptr || value == nullptr) return false;
  *value = static_cast<short>(ToLong(**cell));
  return true;
}

bool ZTableData::GetFloat(int row, const char* column, float* value) {
  const auto* cell = Cell(row, GetColumnNumber(column));
  // As with GetInteger, a cell that holds no number stores 0 and returns true.
  if (cell == nullptr || value == nullptr) return false;
  *value = static_cast<float>(std::atof((*cell)->c_str()));
  return true;
}
