// The mapping tables under vrk as the Dungeon Strikes Back export reads them:
// every name is one the Lua export can write, and, where the folder of their
// sources is at hand (../shared/facts/dsb beside the source tree), each row
// equals the row it was taken from.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZTableData.h"

namespace {

const char* const kTables[] = {"DSB_Monsters", "DSB_Weapons", "DSB_Clothes", "DSB_Potions",
                               "DSB_Misc",     "DSB_Door",    "DSB_DoorGFX"};

std::string VrkPath(const std::string& table) {
  return std::string(VORNAK_SOURCE_DIR) + "/vrk/" + table + ".csv";
}

std::string FactsDir() { return std::string(VORNAK_SOURCE_DIR) + "/../shared/facts/dsb"; }

std::unique_ptr<ZTableData> LoadVrk(const std::string& table) {
  auto data = std::make_unique<ZTableData>();
  ZFile file;
  EXPECT_TRUE(file.ReadFile(VrkPath(table).c_str(), true)) << table;
  EXPECT_EQ(data->Load(&file, true), 1) << table;
  return data;
}

// A cell as the export takes it: a missing or blank cell is no name.
std::string Cell(ZTableData& data, int row, const char* column) {
  const char* text = data.GetRowData(row, column);
  if (text == nullptr) return "";
  std::string cell = text;
  return cell.find_first_not_of(' ') == std::string::npos ? "" : cell;
}

// The rows of a tab-separated file, the first being the column names.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t')) cells.push_back(cell);
    if (!line.empty() && line.back() == '\t') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

bool IsObjectName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

TEST(DSBTables, ColumnsAndNamesAreWhatTheExportWrites) {
  for (const char* table : kTables) {
    auto data = LoadVrk(table);
    const std::string gfx = "DSB_DoorGFX";
    const std::vector<std::string> columns = table == gfx
                                                 ? std::vector<std::string>{"DSB-DM", "DSB-CSB", "DSB-SK", "ABSOLUTE"}
                                                 : std::vector<std::string>{"DSB-DM", "DSB-CSB", "DSB-SK"};
    ASSERT_EQ(data->GetColumnCount(), columns.size()) << table;
    for (size_t c = 0; c < columns.size(); ++c) EXPECT_STREQ(data->GetColumnName(static_cast<int>(c)), columns[c].c_str());
    EXPECT_GT(data->GetRowCount(), 0) << table;
    for (int row = 0; row < data->GetRowCount(); ++row) {
      for (const char* column : {"DSB-DM", "DSB-CSB"}) {
        const std::string name = Cell(*data, row, column);
        EXPECT_TRUE(IsObjectName(name)) << table << " row " << row << " " << column << ": \"" << name << "\"";
        EXPECT_LT(name.size(), 64u);
      }
      // No source names the second game's objects.
      EXPECT_EQ(Cell(*data, row, "DSB-SK"), "") << table << " row " << row;
      if (table == gfx) {
        const std::string absolute = Cell(*data, row, "ABSOLUTE");
        EXPECT_TRUE(absolute.empty() || absolute == "yes") << "row " << row;
      }
    }
  }
}

TEST(DSBTables, EveryRowEqualsItsSource) {
  if (!std::filesystem::is_directory(FactsDir())) GTEST_SKIP() << "no " << FactsDir();
  for (const char* table : kTables) {
    const auto facts = ReadTsv(FactsDir() + "/" + table + ".tsv");
    ASSERT_GT(facts.size(), 1u) << table;
    const std::vector<std::string>& names = facts[0];
    auto column = [&](const std::string& name) {
      for (size_t c = 0; c < names.size(); ++c) {
        if (names[c] == name) return static_cast<int>(c);
      }
      return -1;
    };
    const int index = column("INDEX");
    const int dm = column("DSB-DM");
    const int csb = column("DSB-CSB");
    const int absolute = column("ABSOLUTE");
    ASSERT_TRUE(index >= 0 && dm >= 0 && csb >= 0) << table;

    auto data = LoadVrk(table);
    int named = 0;
    for (size_t r = 1; r < facts.size(); ++r) {
      const auto& fact = facts[r];
      ASSERT_GT(fact.size(), static_cast<size_t>(csb)) << table << " line " << r + 1;
      // Data row n of a table is type number n.
      ASSERT_EQ(fact[index], std::to_string(r - 1)) << table;
      const int row = static_cast<int>(r - 1);
      if (fact[dm].empty()) {
        // A type without a source has no row; rows without one end the table.
        EXPECT_GE(row, data->GetRowCount()) << table << " row " << row;
        continue;
      }
      ++named;
      EXPECT_EQ(Cell(*data, row, "DSB-DM"), fact[dm]) << table << " row " << row;
      EXPECT_EQ(Cell(*data, row, "DSB-CSB"), fact[csb]) << table << " row " << row;
      if (absolute >= 0) {
        const std::string expected = static_cast<size_t>(absolute) < fact.size() ? fact[absolute] : "";
        EXPECT_EQ(Cell(*data, row, "ABSOLUTE"), expected) << table << " row " << row;
      }
    }
    EXPECT_EQ(data->GetRowCount(), named) << table;
  }
}

}  // namespace
