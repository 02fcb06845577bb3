/*
 * Treats the Markdown tables in the data directory's README as the manifest, and checks each row
 * that names a path against the file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/RealData.h"
#include "support/Sha256.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

// Every file the README of the real-data directory lists is there, with the
// size and the SHA-256 digest the README gives.
TEST(RealData, EveryListedFileHasItsSize) {
  VORNAK_REQUIRE_REAL_DATA();
  const std::string dir = vtest::RealDataDir();
  std::string readme = vtest::ReadWholeFile(dir + "/README.md");
  ASSERT_FALSE(readme.empty());
  int listed = 0;
  for (const std::string& line : vtest::SplitLines(readme)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    // Dropping the leading bar keeps the path at index 0: "| a/b.dat | x | 12 |" gives "a/b.dat",
    // "x", "12".
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) {
      size_t a = cell.find_first_not_of(' ');
      size_t b = cell.find_last_not_of(' ');
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    // Header, separator and prose rows have no slash in their first cell.
    if (cells.size() < 3 || cells[0] == "file" || cells[0].find('/') == std::string::npos) continue;
    listed++;
    // With an error code a missing file fails its own row instead of throwing, so later rows still
    // run.
    std::error_code ec;
    auto size = std::filesystem::file_size(dir + "/" + cells[0], ec);
    EXPECT_FALSE(ec) << cells[0];
    EXPECT_EQ(std::to_string(size), cells[2]) << cells[0];
    if (cells.size() > 3 && cells[3].size() == 64) {
      EXPECT_EQ(vtest::Sha256Hex(vtest::ReadWholeFile(dir + "/" + cells[0])), cells[3]) << cells[0];
    }
  }
  // Without this, a README whose rows no longer parse would pass unchecked.
  EXPECT_GT(listed, 0);
}

}  // namespace
