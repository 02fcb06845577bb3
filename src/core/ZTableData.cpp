#include "core/ZTableData.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZFile.h"

namespace {

const char kDelimiter = ';';
const char* const kBlankCell = " ";
// Lines are read in pieces of this size and joined, so a line may be of any
// length.
const uint32_t kLinePiece = 511;

// Every line of the file, without its line end. A piece is taken by the bytes
// the cursor moved over, so a stray NUL byte can't hide the '\n' after it.
std::vector<std::string> ReadLines(ZFile* file) {
  std::vector<std::string> lines;
  std::string line;
  char piece[kLinePiece];
  file->Rewind();
  uint32_t start = file->GetCurrentPos();
  while (file->ReadTextLine(piece, sizeof(piece))) {
    uint32_t end = file->GetCurrentPos();
    line.append(piece, end - start);
    start = end;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> SplitCells(const std::string& line) {
  std::string text;
  for (char c : line) {
    if (c != '\r' && c != '\0') text += c;
  }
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
    if (cell.empty()) cell = kBlankCell;
  }
  return cells;
}

bool CopyCut(const std::optional<std::string>* cell, char* destination, size_t size) {
  if (cell == nullptr || !cell->has_value() || destination == nullptr || size == 0) return false;
  size_t n = (*cell)->size() < size - 1 ? (*cell)->size() : size - 1;
  std::memcpy(destination, (*cell)->data(), n);
  destination[n] = '\0';
  return true;
}

long ToLong(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

}  // namespace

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
  std::vector<std::string> lines = ReadLines(file);
  file->Rewind();
  if (lines.empty()) return 0;

  std::vector<std::string> first = SplitCells(lines[0]);
  size_t rows = header ? lines.size() - 1 : lines.size();
  if (first.size() > static_cast<size_t>(kMaxCount) || rows > static_cast<size_t>(kMaxCount)) {
    ZConsole::Error("Table too large: %zu columns, %zu rows (at most %d of each)\n", first.size(),
                    rows, kMaxCount);
    return 0;
  }
  columns_ = static_cast<uint16_t>(first.size());
  rows_ = static_cast<uint16_t>(rows);
  names_.assign(columns_, std::nullopt);
  // A row keeps only the cells its line holds, so memory follows the file's
  // size, not rows x columns.
  cells_.assign(rows_, {});
  size_t line = 0;
  if (header) {
    for (size_t c = 0; c < first.size(); c++) names_[c] = first[c];
    line = 1;
  }
  for (size_t row = 0; row < rows_; row++, line++) {
    std::vector<std::string> cells = SplitCells(lines[line]);
    const size_t kept = cells.size() < columns_ ? cells.size() : columns_;
    cells_[row].reserve(kept);
    for (size_t c = 0; c < kept; c++) cells_[row].emplace_back(std::move(cells[c]));
  }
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

const std::optional<std::string>* ZTableData::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  const auto& cells = cells_[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= cells.size()) return nullptr;
  const auto& cell = cells[static_cast<size_t>(column)];
  return cell ? &cell : nullptr;
}

int ZTableData::GetRowNumber(const char* value, const char* column) const {
  int c = GetColumnNumber(column);
  if (c < 0 || value == nullptr) return -1;
  for (int row = 0; row < rows_; row++) {
    const auto* cell = Cell(row, c);
    if (cell != nullptr && **cell == value) return row;
  }
  return -1;
}

char* ZTableData::GetRowCellData(int row, int column) {
  const auto* cell = Cell(row, column);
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

bool ZTableData::GetInteger(int row, const char* column, int* value) {
  const auto* cell = Cell(row, GetColumnNumber(column));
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
  if (cell == nullptr || value == nullptr) return false;
  *value = static_cast<float>(std::atof((*cell)->c_str()));
  return true;
}
