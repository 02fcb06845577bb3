#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZTableData.h"
#include "support/LargestAllocation.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const char* const kMummies = "ID;NAME\r\n1;Mummy\r\n2;;\r\n";

// A ZFile holding the text, as a table file read from disk would.
void FillText(ZFile* file, const std::string& text) {
  file->WriteFrom(text.data(), static_cast<uint32_t>(text.size()));
  file->EndWrite();
}

// Loads the text; the end message of the line loop is swallowed.
int LoadText(ZTableData* table, const std::string& text, bool header) {
  ZFile file;
  FillText(&file, text);
  CaptureStdout();
  int result = table->Load(&file, header);
  GetCapturedStdout();
  return result;
}

// Every cell of the table, missing cells as "<null>".
std::vector<std::vector<std::string>> Cells(ZTableData& table) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < table.GetRowCount(); r++) {
    std::vector<std::string> row;
    for (int c = 0; c < table.GetColumnCount(); c++) {
      const char* cell = table.GetRowCellData(r, c);
      row.push_back(cell != nullptr ? cell : "<null>");
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Written(const ZTableData& table) {
  ZFile out;
  EXPECT_TRUE(table.Write(&out));
  return std::string(reinterpret_cast<char*>(out.GetData()), out.GetLength());
}

TEST(ZTableData, HeaderGivesColumnNamesAndRows) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, kMummies, true), 1);
  EXPECT_EQ(t.GetColumnCount(), 2);
  EXPECT_STREQ(t.GetColumnName(0), "ID");
  EXPECT_STREQ(t.GetColumnName(1), "NAME");
  EXPECT_EQ(t.GetColumnName(2), nullptr);
  EXPECT_EQ(Cells(t), (std::vector<std::vector<std::string>>{{"1", "Mummy"}, {"2", " "}}));

  EXPECT_EQ(t.GetColumnNumber("ID"), 0);
  EXPECT_EQ(t.GetColumnNumber("id"), -1);
  EXPECT_EQ(t.GetRowNumber("2", "ID"), 1);
  EXPECT_EQ(t.GetRowNumber("3", "ID"), -1);
  EXPECT_EQ(t.GetRowNumber("2", "NOPE"), -1);
  EXPECT_EQ(t.GetRowData(5, "ID"), nullptr);
  EXPECT_EQ(t.GetRowData(-1, "ID"), nullptr);
  EXPECT_EQ(t.GetRowData(0, "NOPE"), nullptr);
  EXPECT_STREQ(t.GetRowData(0, "NAME"), "Mummy");
  EXPECT_STREQ(t.GetRowID(1), "2");
  EXPECT_EQ(t.GetRowID(2), nullptr);
  EXPECT_EQ(t.GetRowCellData(0, -1), nullptr);

  int v = 0;
  EXPECT_TRUE(t.GetInteger(0, "ID", &v));
  EXPECT_EQ(v, 1);
  short s = 0;
  EXPECT_TRUE(t.GetShort(1, "ID", &s));
  EXPECT_EQ(s, 2);
  float f = 0;
  EXPECT_TRUE(t.GetFloat(1, "ID", &f));
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_FALSE(t.GetInteger(7, "ID", &v));
  EXPECT_FALSE(t.GetFloat(0, "NOPE", &f));
  EXPECT_EQ(v, 1);

  // Lines end as the platform's text files do (Win32 "\r\n", POSIX "\n").
  EXPECT_EQ(Written(t), vtest::NativeText("ID;NAME;\n1;Mummy;\n2; ;\n"));
}

TEST(ZTableData, WithoutHeaderEveryLineIsARow) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, kMummies, false), 1);
  EXPECT_EQ(t.GetRowCount(), 3);
  EXPECT_EQ(Cells(t), (std::vector<std::vector<std::string>>{{"ID", "NAME"}, {"1", "Mummy"}, {"2", " "}}));
  EXPECT_EQ(t.GetColumnNumber("ID"), -1);
  EXPECT_EQ(t.GetRowData(0, "ID"), nullptr);
  EXPECT_FALSE(t.SetKey(0, "ID"));
  // Without names the table writes no header line, so it loads back the same.
  std::string text = Written(t);
  EXPECT_EQ(text, vtest::NativeText("ID;NAME;\n1;Mummy;\n2; ;\n"));
  ZTableData back;
  ASSERT_EQ(LoadText(&back, text, false), 1);
  EXPECT_EQ(Cells(back), Cells(t));
}

TEST(ZTableData, EveryEmptyFieldIsOneBlankCell) {
  const std::vector<std::vector<std::string>> expected = {{"1", " ", " ", "4"}, {" ", "x", "y", "z"}};
  ZTableData t;
  ASSERT_EQ(LoadText(&t, "A;B;C;D\n1;;;4\n;x;y;z\n", true), 1);
  EXPECT_EQ(Cells(t), expected);
  ZTableData back;
  ASSERT_EQ(LoadText(&back, Written(t), true), 1);
  EXPECT_EQ(Cells(back), expected);
  EXPECT_STREQ(back.GetColumnName(3), "D");
}

TEST(ZTableData, RowsAreCutToTheColumnsAndShortRowsKeepNulls) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, "A;B\n1;2;3;4;5\n7\n\n", true), 1);
  EXPECT_EQ(Cells(t), (std::vector<std::vector<std::string>>{
                          {"1", "2"}, {"7", "<null>"}, {"<null>", "<null>"}}));
  char buffer[4] = "old";
  EXPECT_FALSE(t.GetCellString(1, 1, buffer, sizeof(buffer)));
  EXPECT_STREQ(buffer, "old");
  EXPECT_EQ(t.GetRowNumber("x", "B"), -1);
}

// A first line of 1,000 separators (within the line limit) and 10,000 lines
// after it: 11 KB of file name 10 M cells, of which the file holds none
// beyond the first line. The load keeps what the file holds: small, and the
// same answers.
TEST(ZTableData, ManyColumnsAndEmptyRowsStaySmall) {
  const std::string text = std::string(1000, ';') + "\n" + std::string(10000, '\n');
  const size_t before = vtest::CurrentHeapBytes();
  ZTableData t;
  ASSERT_EQ(LoadText(&t, text, true), 1);
  if (vtest::LargestAllocation::Watching()) {
    EXPECT_LT(vtest::CurrentHeapBytes() - before, 16u << 20);
  }
  EXPECT_EQ(t.GetColumnCount(), 1000);
  EXPECT_EQ(t.GetRowCount(), 10000);
  EXPECT_STREQ(t.GetColumnName(999), " ");
  EXPECT_EQ(t.GetRowCellData(0, 0), nullptr);
  EXPECT_EQ(t.GetRowCellData(9999, 999), nullptr);
  EXPECT_EQ(t.GetRowNumber(" ", " "), -1);

  // Without the line of names the first row holds its blank cells.
  ZTableData rows;
  ASSERT_EQ(LoadText(&rows, text, false), 1);
  EXPECT_EQ(rows.GetRowCount(), 10001);
  EXPECT_STREQ(rows.GetRowCellData(0, 999), " ");
  EXPECT_EQ(rows.GetRowCellData(1, 0), nullptr);
}

// A short row is written with empty cells up to the table's width.
TEST(ZTableData, ShortRowsAreWrittenToTheFullWidth) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, "A;B;C\n1\n\n4;5;6\n", true), 1);
  ZFile out;
  ASSERT_TRUE(t.Write(&out));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()),
            vtest::NativeText("A;B;C;\n1;;;\n;;;\n4;5;6;\n"));
}

TEST(ZTableData, OddInputsLoadCleanly) {
  ZTableData t;
  // A line longer than any read buffer stays one cell.
  std::string big(600, 'c');
  ASSERT_EQ(LoadText(&t, "N\n" + big + "\n", true), 1);
  EXPECT_EQ(std::string(t.GetRowData(0, "N")), big);

  // An empty first line gives a table without columns.
  ASSERT_EQ(LoadText(&t, "\n1;2\n", true), 1);
  EXPECT_EQ(t.GetColumnCount(), 0);
  EXPECT_EQ(t.GetRowCount(), 1);
  EXPECT_EQ(t.GetRowCellData(0, 0), nullptr);

  // An empty file, a null file and an unread file give 0 and an empty table.
  ZFile empty;
  EXPECT_EQ(t.Load(&empty, true), 0);
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.Load(nullptr, true), 0);
  EXPECT_FALSE(t.Write(nullptr));

  // A NUL byte makes the text no table.
  CaptureStderr();
  EXPECT_EQ(LoadText(&t, std::string("K;V\na\0b;c\nd;e\n", 14), true), 0);
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Table (in memory): a NUL byte in line 2, column 2: not read\n");
  EXPECT_EQ(t.GetRowCount(), 0);
  EXPECT_EQ(t.GetColumnCount(), 0);

  // A last line without its line end counts.
  ASSERT_EQ(LoadText(&t, "K;V\na;b", true), 1);
  EXPECT_STREQ(t.GetRowData(0, "V"), "b");
}

TEST(ZTableData, GetStringCutsToTheDestination) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, "NAME\nabcdefghijklmnopqrst\n", true), 1);
  char small[8];
  std::memset(small, 'Q', sizeof(small));
  EXPECT_TRUE(t.GetString(0, "NAME", small, sizeof(small)));
  EXPECT_STREQ(small, "abcdefg");
  char big[32];
  EXPECT_TRUE(t.GetCellString(0, 0, big, sizeof(big)));
  EXPECT_STREQ(big, "abcdefghijklmnopqrst");
  EXPECT_FALSE(t.GetString(0, "NAME", big, 0));
  EXPECT_FALSE(t.GetString(1, "NAME", big, sizeof(big)));
}

TEST(ZTableData, KeysAndOverlongTables) {
  ZTableData t;
  ASSERT_EQ(LoadText(&t, kMummies, true), 1);
  EXPECT_TRUE(t.SetKey(3, "NAME"));
  EXPECT_EQ(t.GetKeyCount(), 4);
  EXPECT_EQ(t.GetKeyColumn(3), 1);
  EXPECT_EQ(t.GetKeyColumn(0), -1);
  EXPECT_FALSE(t.SetKey(16, "ID"));
  EXPECT_FALSE(t.SetKey(-1, "ID"));
  EXPECT_FALSE(t.SetKey(1, "NOPE"));
  EXPECT_EQ(t.GetRowNumberFromKey1("1"), -1);
  EXPECT_TRUE(t.ChangeValueFromKey1("1", "2"));

  std::string manyRows = "H\n";
  for (int i = 0; i < 65536; i++) manyRows += "r\n";
  CaptureStderr();
  EXPECT_EQ(LoadText(&t, manyRows, true), 0);
  EXPECT_NE(GetCapturedStderr().find("ERROR:Table too large"), std::string::npos);
  EXPECT_EQ(t.GetRowCount(), 0);

  // A line over the line limit of scripts, however many cells it would hold.
  std::string wide;
  for (int i = 0; i < 65536; i++) wide += "c;";
  CaptureStderr();
  EXPECT_EQ(LoadText(&t, "H\n" + wide + "\n", false), 0);
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Table (in memory): line 2 is longer than 1019 characters: not read\n");
  EXPECT_EQ(t.GetColumnCount(), 0);
  EXPECT_EQ(t.GetRowCount(), 0);
  ASSERT_EQ(LoadText(&t, std::string(1019, 'c') + "\n", true), 1);
  EXPECT_EQ(std::string(t.GetColumnName(0)), std::string(1019, 'c'));
}

TEST(ZTableData, LoadsAFileFromDisk) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "DM_Creatures.csv", kMummies);
  ZFile file;
  ASSERT_TRUE(file.ReadFile((dir / "DM_Creatures.csv").c_str(), true));
  ZTableData t;
  CaptureStdout();
  EXPECT_EQ(t.Load(&file, true), 1);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(t.GetRowCount(), 2);
  // The table keeps its own copies.
  file.RequiresBytes(0);
  EXPECT_STREQ(t.GetRowData(0, "NAME"), "Mummy");
}

// A table saved by a Windows editor as UTF-8 begins with a byte-order mark:
// the first column keeps its name, in memory and read from disk.
TEST(ZTableData, AByteOrderMarkIsNoPartOfTheFirstColumnName) {
  const std::string marked = "\xEF\xBB\xBF" + std::string(kMummies);
  ZTableData plain;
  ASSERT_EQ(LoadText(&plain, kMummies, true), 1);
  ZTableData inMemory;
  ASSERT_EQ(LoadText(&inMemory, marked, true), 1);
  EXPECT_EQ(inMemory.GetColumnNumber("ID"), 0);
  EXPECT_EQ(Cells(inMemory), Cells(plain));
  EXPECT_EQ(Written(inMemory), Written(plain));

  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "T.csv", marked);
  ZTableData fromDisk;
  CaptureStderr();
  ASSERT_EQ(fromDisk.LoadFile((dir / "T.csv").c_str(), true), 1);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_STREQ(fromDisk.GetColumnName(0), "ID");
  EXPECT_EQ(Cells(fromDisk), Cells(plain));
}

// A table file is read a line at a time: one that can't be read, is empty,
// is over 1 MiB or is refused gets one line naming it (with the system's
// separator), and an empty table.
TEST(ZTableData, LoadFileNamesEveryFileItCantRead) {
  vtest::TempDir dir;
  vtest::ScopedChdir here{dir.path()};
  std::filesystem::create_directory("vrk");
  vtest::WriteWholeFile(dir / "vrk/T.csv", kMummies);
  ZTableData t;
  CaptureStderr();
  ASSERT_EQ(t.LoadFile("vrk\\T.csv", true), 1);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(Cells(t), (std::vector<std::vector<std::string>>{{"1", "Mummy"}, {"2", " "}}));

  // A file, and a table, are named with the system's separator.
  const std::string opened = vtest::MessagePath("vrk/T.csv");
  const std::string name = opened;
  struct Case {
    const char* name;
    bool exists;
    std::string text;
    uint64_t size;  // the size the file is given (sparse), 0 for the text's
    std::string error;
  };
  const Case cases[] = {
      {"missing", false, "", 0, "ERROR:Can't open file " + opened + "\n"},
      {"empty", true, "", 0, "ERROR:Table " + name + " is empty: it has no line of column names\n"},
      {"over 1 MiB", true, "ID;NAME\n", (1u << 20) + 1,
       "ERROR:Table " + name + " is 1048577 bytes, more than a table is read from (at most 1048576): not read\n"},
      {"64 MiB", true, "ID;NAME\n", 64u << 20,
       "ERROR:Table " + name + " is 67108864 bytes, more than a table is read from (at most 1048576): not read\n"},
      {"long line", true, "ID\n" + std::string(1020, 'x') + "\n", 0,
       "ERROR:Table " + name + ": line 2 is longer than 1019 characters: not read\n"},
      {"NUL byte", true, std::string("ID\n1\0", 5), 0, "ERROR:Table " + name + ": a NUL byte in line 2, column 2: not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "vrk/T.csv");
    if (c.exists) {
      vtest::WriteWholeFile(dir / "vrk/T.csv", c.text);
      if (c.size != 0) std::filesystem::resize_file(dir / "vrk/T.csv", c.size);
    }
    ZTableData table;
    CaptureStderr();
    EXPECT_EQ(table.LoadFile("vrk\\T.csv", true), 0);
    EXPECT_EQ(GetCapturedStderr(), c.error);
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.GetRowCount(), 0);
  }

  // What is no file is named by its kind, never opened.
  std::filesystem::remove(dir / "vrk/T.csv");
  std::filesystem::create_directory(dir / "vrk/T.csv");
  CaptureStderr();
  EXPECT_EQ(t.LoadFile("vrk/T.csv", true), 0);
  EXPECT_EQ(GetCapturedStderr(), "ERROR:Can't open file " + opened + ": it is a directory\n");
}

}  // namespace
