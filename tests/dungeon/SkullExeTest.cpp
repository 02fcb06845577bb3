/*
 * Tests how SkullExe takes an executable image, hands out pointers to the records inside it,
 * resets the creature records, writes the image out and exports its tables as CSV. The images are
 * generated patterns, so no real executable is needed. LoadImage passes bytes through a ZFile;
 * tests then change records in place through GetAI and GetSpell, and ExportLines, Cells and Column
 * take the exported text apart for comparison. The export tests work inside a temporary directory,
 * because the names in the spell table come from lookup tables under the relative path vrk/.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "core/ZTableData.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullExe.h"
#include "support/HeadCheckRead.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

using namespace dm2test;

namespace {

// The smallest image that is accepted. It ends exactly with the last spell record: 0x76612 + 34 *
// 8 = 484882 + 272 = 485154.
const uint32_t kImageSize = 485154;

// An executable image of n bytes, byte i = i * 7 & 0xFF.
std::string PatternImage(uint32_t n) {
  std::string bytes(n, '\0');
  // As 7 is odd, 256 neighbouring bytes hold 256 different values, so data taken from a slightly
  // wrong offset shows up as a mismatch.
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7) & 0xFF);
  return bytes;
}

// The ZFile ends with this function while the tests go on using the image, so the object must not
// depend on the file after Load.
bool LoadImage(SkullExe& exe, const std::string& bytes) {
  ZFile file;
  FillFile(&file, bytes);
  return exe.Load(&file);
}

// What ExportDataCSV wrote, split into lines.
std::vector<std::string> ExportLines(SkullExe& exe, int which, bool* result = nullptr) {
  ZFile out;
  bool ok = exe.ExportDataCSV(&out, which);
  if (result != nullptr) *result = ok;
  // An export that wrote nothing gives an empty list; callers assert the line count before they
  // index into it.
  if (out.GetData() == nullptr || out.GetLength() == 0) return {};
  std::string text(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
  std::vector<std::string> lines = vtest::SplitLines(text);
  // The newline after the last row can leave an empty piece; if it stayed, 62 records and a header
  // would count as 64 lines, not 63.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A cell counts only when a semicolon closes it: "a;b;" gives a and b, but "a;b" gives a alone.
// The cell counts in the tests therefore also check the closing semicolon of a row.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t semi = line.find(';'); semi != std::string::npos; semi = line.find(';', start)) {
    cells.push_back(line.substr(start, semi - start));
    start = semi + 1;
  }
  return cells;
}

// The cell under a column name of the header line.
std::string Column(const std::vector<std::string>& lines, size_t row, const std::string& name) {
  // Row 0 is the header, so record n is found at row n + 1. The bracketed return texts appear in
  // the failure message and tell a missing column from a row that is too short.
  std::vector<std::string> header = Cells(lines[0]);
  std::vector<std::string> cells = Cells(lines[row]);
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return i < cells.size() ? cells[i] : "<no cell>";
  }
  return "<no column " + name + ">";
}

// The IDs stop at 3, so a missile with result 9 finds no name here.
const char* const kTestSpellTable = "ID;SK\n0;a\n1;b\n2;c\n3;Fire Ball\n";

// Writes straight into the loaded image. A spell record has 8 bytes, so a longer list would run
// into the next one. A failed ASSERT leaves this helper but not the calling test.
void SetSpell(SkullExe& exe, int i, std::vector<uint8_t> bytes) {
  uint8_t* r = exe.GetSpell(i);
  ASSERT_NE(r, nullptr);
  for (size_t b = 0; b < bytes.size(); ++b) r[b] = bytes[b];
}

TEST(SkullExe, RecordsLieAtTheirOffsets) {
  SkullExe exe;
  EXPECT_FALSE(exe.Control());
  EXPECT_EQ(exe.GetAI(0), nullptr);
  EXPECT_EQ(exe.GetSpell(0), nullptr);
  ASSERT_TRUE(LoadImage(exe, PatternImage(kImageSize)));
  EXPECT_TRUE(exe.Control());
  EXPECT_EQ(exe.GetSize(), kImageSize);
  const uint8_t* image = exe.GetImage();
  // Creature records lie 36 bytes apart and spell records 8, so spell 33 starts 33 * 8 = 264 bytes
  // after spell 0.
  EXPECT_EQ(exe.GetAI(0), image + 0x72778);
  EXPECT_EQ(exe.GetAI(61), image + 0x72778 + 61 * 36);
  EXPECT_EQ(exe.GetSpell(0), image + 0x76612);
  EXPECT_EQ(exe.GetSpell(33), image + 0x76612 + 264);
  // 62 and 34 are the first indexes past the two tables. They give null, as negative ones do, and
  // not a pointer into neighbouring data.
  EXPECT_EQ(exe.GetAI(62), nullptr);
  EXPECT_EQ(exe.GetAI(-1), nullptr);
  EXPECT_EQ(exe.GetSpell(34), nullptr);
  EXPECT_EQ(exe.GetSpell(-1), nullptr);
  // A load without a file keeps the image.
  EXPECT_TRUE(exe.Load(nullptr));
  EXPECT_EQ(exe.GetSize(), kImageSize);
}

TEST(SkullExe, WriteGivesTheSameBytes) {
  vtest::TempDir dir;
  const std::string bytes = PatternImage(kImageSize);
  vtest::WriteWholeFile(dir / "SKULL.EXE", bytes);
  ZFile in;
  ASSERT_TRUE(in.ReadFile((dir / "SKULL.EXE").c_str()));
  SkullExe exe;
  ASSERT_TRUE(exe.Load(&in));
  ZFile out;
  ASSERT_TRUE(exe.Write(&out));
  ASSERT_TRUE(out.WriteFile((dir / "OUT.EXE").c_str()));
  EXPECT_EQ(vtest::ReadWholeFile(dir / "OUT.EXE"), bytes);
  EXPECT_FALSE(exe.Write(nullptr));
  SkullExe empty;
  ZFile none;
  EXPECT_FALSE(empty.Write(&none));
}

TEST(SkullExe, ResetSetsTheCreatureDefaultsOnly) {
  SkullExe exe;
  const std::string bytes = PatternImage(kImageSize);
  ASSERT_TRUE(LoadImage(exe, bytes));
  ASSERT_TRUE(exe.ResetHardTables());
  // Bytes 4-5 are the hit points, low byte first, so the default is 10.
  const uint8_t expected[36] = {0x00, 0x00, 0x32, 0x00, 0x0A, 0x00, 0, 0, 0, 0, 0, 0,
                                0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0x01,
                                0x11, 0x00, 0x00, 0xF0, 0x00, 0x0A, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 62; ++i) {
    EXPECT_EQ(std::memcmp(exe.GetAI(i), expected, 36), 0) << "record " << i;
  }
  const uint32_t first = 0x72778;
  const uint32_t end = first + 62 * 36;
  const uint8_t* image = exe.GetImage();
  // Differences are counted and checked once, so a reset that strays gives one failure and not one
  // per byte. The skipped range runs from 0x72778 up to, but not including, 0x73030; the rune and
  // spell tables lie in the part that is compared.
  size_t changed = 0;
  for (uint32_t i = 0; i < kImageSize; ++i) {
    if (i >= first && i < end) continue;
    if (image[i] != static_cast<uint8_t>(bytes[i])) ++changed;
  }
  EXPECT_EQ(changed, 0u);
  SkullExe empty;
  EXPECT_FALSE(empty.ResetHardTables());
}

TEST(SkullExe, ShortFileIsRefusedAndTheObjectKept) {
  SkullExe exe;
  Outcome o = Capture([&] { return LoadImage(exe, PatternImage(kImageSize - 1)); });
  EXPECT_FALSE(o.result);
  EXPECT_NE(o.err.find("ERROR:SkullExe: file too short (485153 bytes, 485154 needed)"),
            std::string::npos)
      << o.err;
  EXPECT_FALSE(exe.Control());
  ZFile out;
  EXPECT_FALSE(exe.ExportDataCSV(&out, 0));
  EXPECT_EQ(out.GetCurrentPos(), 0u);

  // A loaded image stays when a later file is refused, and a second good
  // load replaces it.
  ASSERT_TRUE(LoadImage(exe, PatternImage(kImageSize)));
  EXPECT_FALSE(Capture([&] { return LoadImage(exe, std::string(10, 'x')); }).result);
  EXPECT_EQ(exe.GetSize(), kImageSize);
  // 0x78 * 7 = 840 = 0x348, so the pattern has 0x48 here. Finding it shows that the old contents
  // survived, not just the old size.
  EXPECT_EQ(exe.GetAI(0)[0], static_cast<uint8_t>((0x72778 * 7) & 0xFF));
  // The needed size is a minimum: two bytes more are accepted and counted in GetSize.
  ASSERT_TRUE(LoadImage(exe, std::string(kImageSize + 2, '\x01')));
  EXPECT_EQ(exe.GetSize(), kImageSize + 2);
  EXPECT_EQ(exe.GetAI(0)[0], 1);
}

// An executable over 16 MiB is refused by its size: before it is read from
// a path, and from a buffer; 16 MiB itself is taken.
TEST(SkullExe, OverSixteenMegabytesIsRefusedByItsSize) {
  vtest::TempDir dir;
  const std::string path = dir / "big.exe";
  struct Case {
    uint64_t size;
    bool taken;
  } cases[] = {{kImageSize, true}, {SkullExe::kMaximumSize, true}, {SkullExe::kMaximumSize + 1ull, false},
               {2ull << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    vtest::WriteSparseFile(path, "MZ", c.size);
    ZFile file;
    // The size check is handed to ReadFile, so the refusal comes from there and Load is never
    // reached for the larger files.
    Outcome read = Capture([&] { return file.ReadFile(path.c_str(), true, SkullExe::kSizeCheck); });
    EXPECT_EQ(read.result, c.taken);
    const std::string refusal =
        "ERROR:SkullExe: big.exe is " + std::to_string(c.size) + " bytes, more than an executable holds (at most 16777216)\n";
    EXPECT_EQ(read.err, c.taken ? "" : refusal);
    if (!c.taken) {
      EXPECT_EQ(file.GetReadFailure(), ZFile::tReadFailure::kRefused);
      continue;
    }
    SkullExe exe;
    EXPECT_TRUE(exe.Load(&file));
    EXPECT_EQ(exe.GetSize(), c.size);
  }
  SkullExe exe;
  // This way bypasses ReadFile's check, so Load has to test the size itself. A buffer has no file
  // name, hence "the executable" in the message.
  Outcome o = Capture([&] { return LoadImage(exe, std::string(SkullExe::kMaximumSize + 1, '\0')); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.err, "ERROR:SkullExe: the executable is 16777217 bytes, more than an executable holds (at most 16777216)\n");
  EXPECT_FALSE(exe.Control());
}

class SkullExeExport : public testing::Test {
 protected:
  void SetUp() override {
    // A zeroed image lets each test set just the bytes it is about; the other cells come out as
    // zeros or their names.
    ASSERT_TRUE(LoadImage(exe, std::string(kImageSize, '\0')));
  }
  // Not part of SetUp, so that a test can also export without lookup tables. Creatures has a row
  // for ID 0 alone, which leaves creature 1 without a name.
  void WriteTables() {
    std::filesystem::create_directory(dir / "vrk");
    vtest::WriteWholeFile(dir / "vrk/DMX_Spells.csv", kTestSpellTable);
    vtest::WriteWholeFile(dir / "vrk/DMX_Potions.csv", "ID;SK\n0;Ku Potion\n1;Ros Potion\n");
    vtest::WriteWholeFile(dir / "vrk/DMX_Creatures.csv", "ID;SK\n0;Thorn Demon\n");
  }
  // The order matters: here is built from dir.path(), and as members are destroyed in reverse, it
  // goes before the directory does.
  vtest::TempDir dir;
  vtest::ScopedChdir here{dir.path()};
  SkullExe exe;
};

TEST_F(SkullExeExport, CreatureTable) {
  uint8_t* r = exe.GetAI(5);
  // Flags are written from the highest bit down, so 0x80 puts the 1 into the first flag column,
  // B0F0.
  r[0] = 0x80;
  // Low byte first: 0x012C = 300 hit points.
  r[4] = 0x2C;
  r[5] = 0x01;
  r[9] = 0x04;
  // One byte fills two columns: the high nibble 5 is FIRE RES, the low nibble 10 is B24. In byte
  // 25 it is the other way round, with 12 from the low nibble as POISON RES and 3 as B25.
  r[24] = 0x5A;
  r[25] = 0x3C;
  bool ok = false;
  std::vector<std::string> lines = ExportLines(exe, SkullExe::TABLE_CREATURES, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 63u);
  std::vector<std::string> header = Cells(lines[0]);
  ASSERT_EQ(header.size(), 52u);
  EXPECT_EQ(lines[0].substr(0, 13), "AI NAME;B0F0;");
  EXPECT_EQ(header.back(), "B35");
  EXPECT_EQ(lines[0].back(), ';');
  const std::string& stalagmite = lines[1 + 5];
  EXPECT_EQ(stalagmite.rfind("Stalagmite;1;0;0;0;0;0;0;0;", 0), 0u) << stalagmite;
  EXPECT_EQ(Cells(stalagmite).size(), 52u);
  struct {
    const char* column;
    const char* value;
  } cases[] = {{"HIT POINTS", "300"}, {"FLYING", "1"},     {"INVISIBLE", "0"},
               {"FIRE RES", "5"},     {"B24", "10"},      {"B25", "3"},
               {"POISON RES", "12"},  {"ARMOR?", "0"},    {"WEIGHT", "0"}};
  for (const auto& c : cases) EXPECT_EQ(Column(lines, 6, c.column), c.value) << c.column;
  EXPECT_EQ(lines[1].rfind("??? Amplifier Like;", 0), 0u);
  EXPECT_EQ(lines[62].rfind("Ghost;", 0), 0u);
}

TEST_F(SkullExeExport, RuneTable) {
  // The rune table is reached by stepping back from the first spell: 0x76612 - 0x765F0 = 34 bytes.
  // Its 24 bytes are four classes of six symbols.
  uint8_t* runes = exe.GetSpell(0) - (0x76612 - 0x765F0);
  for (int i = 0; i < 24; ++i) runes[i] = static_cast<uint8_t>(0x60 + i);
  // Index 7 is the second symbol of the second class. The byte is read as signed, so 0xFF prints
  // as -1 where 103 would stand.
  runes[7] = 0xFF;
  bool ok = false;
  std::vector<std::string> lines = ExportLines(exe, SkullExe::TABLE_RUNES, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "CLASS;SYMBOL1;SYMBOL2;SYMBOL3;SYMBOL4;SYMBOL5;SYMBOL6;");
  EXPECT_EQ(lines[1], "POWER;96;97;98;99;100;101;");
  EXPECT_EQ(lines[2], "INFLUENCE;102;-1;104;105;106;107;");
  EXPECT_EQ(lines[3].rfind("FORM;", 0), 0u);
  EXPECT_EQ(lines[4], "ALIGNMENT;114;115;116;117;118;119;");
}

TEST_F(SkullExeExport, SpellTableWithLookupTables) {
  WriteTables();
  // Bytes 0-3 hold the symbols from alignment back to power, byte 4 the difficulty and byte 5 the
  // skill. The last two form a little-endian word, here 0x0032: the low four bits are type 2, the
  // next six are result 3.
  SetSpell(exe, 16, {0x00, 0x6E, 0x69, 0x60, 0x05, 0x10, 0x32, 0x00});
  SetSpell(exe, 0, {0x5F, 0x77, 0x78, 0x61, 0xFB, 25, 0x09, 0x2C});  // type 9, skill 25
  SetSpell(exe, 1, {0, 0, 0, 0, 0, 0xFF, 0x11, 0x00});  // potion 1, skill -1
  SetSpell(exe, 2, {0, 0, 0, 0, 0, 0, 0x14, 0x00});     // summoning of creature 1: no row
  SetSpell(exe, 3, {0, 0, 0, 0, 0, 0, 0x23, 0x00});     // enchantment: no lookup
  SetSpell(exe, 4, {0, 0, 0, 0, 0, 0, 0x92, 0x00});     // missile 9: no row
  bool ok = false;
  std::vector<std::string> lines = ExportLines(exe, SkullExe::TABLE_SPELLS, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[0],
            "ID;SPELL NAME;POWER;INFLUENCE;FORM;ALIGNMENT;DIFFICULTY;SKILL;SKILL NAME;RESULT;"
            "RESULT NAME;TYPE;TYPE NAME;V4;V5;");
  EXPECT_EQ(lines[1 + 16], "16;Fireball;LO;FUL;KATH;___;5;16;Wizard 1: Fire;3;Fire Ball;2;"
                           "Missile;0;0;");
  EXPECT_EQ(lines[1 + 0], "0;Long Light;UM;???;SAR;???;-5;25;???;0;null;9;???;3;2;");
  EXPECT_EQ(lines[1 + 1], "1;Darkness;___;___;___;___;0;-1;???;1;Ros Potion;1;Potion;0;0;");
    EXPECT_EQ(Column(lines, 1 + 2, "RESULT NAME"), "null");
  EXPECT_EQ(Column(lines, 1 + 3, "RESULT NAME"), "null");
  EXPECT_EQ(Column(lines, 1 + 4, "RESULT NAME"), "null");
  EXPECT_EQ(lines[1 + 33].rfind("33;Pull;", 0), 0u);
}

TEST_F(SkullExeExport, SpellTableWithoutLookupTables) {
  // Runs through types 0 to 4, so the kinds that look up a name and those that don't both have to
  // give "null" when vrk/ doesn't exist.
  for (int i = 0; i < 34; ++i) {
    const uint8_t type = static_cast<uint8_t>(i % 5);
    SetSpell(exe, i, {0, 0, 0, 0, 0, 0, static_cast<uint8_t>(type), 0});
  }
  std::vector<std::string> lines = ExportLines(exe, SkullExe::TABLE_SPELLS);
  ASSERT_EQ(lines.size(), 35u);
  for (size_t row = 1; row < lines.size(); ++row) {
    EXPECT_EQ(Column(lines, row, "RESULT NAME"), "null") << lines[row];
  }
}

TEST_F(SkullExeExport, OtherTablesWriteNothing) {
  for (int which : {3, -1, 100}) {
    ZFile out;
    EXPECT_FALSE(exe.ExportDataCSV(&out, which)) << which;
    EXPECT_EQ(out.GetCurrentPos(), 0u);
    // No data at all, so not even a header line was written before the table number was refused.
    EXPECT_EQ(out.GetData(), nullptr);
  }
  EXPECT_FALSE(exe.ExportDataCSV(nullptr, 0));
  EXPECT_FALSE(exe.ImportDataCSV(nullptr, 0));
}

// The lookup tables kept under vrk/ in the repository.
TEST_F(SkullExeExport, TablesOfTheRepository) {
  std::filesystem::copy(std::string(VORNAK_SOURCE_DIR) + "/vrk", dir / "vrk",
                        std::filesystem::copy_options::recursive);
  ZFile creatures;
  ASSERT_TRUE(creatures.ReadFile("vrk/DMX_Creatures.csv"));
  ZTableData table;
  ASSERT_TRUE(table.Load(&creatures, true));
  EXPECT_EQ(table.GetRowCount(), 88);
  EXPECT_STREQ(table.GetRowData(0, "SK"), "Thorn Demon");
  EXPECT_STREQ(table.GetRowData(87, "ID"), "87");
  for (const char* name : {"DMX_Potions.csv", "DMX_Spells.csv", "DM_ActivationList.csv"}) {
    const std::string text = vtest::ReadWholeFile(dir / (std::string("vrk/") + name));
    // One newline means that the table holds its header line and no rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << name;
  }
  EXPECT_EQ(vtest::ReadWholeFile(dir / "vrk/DM_ActivationList.csv"), "INDEX;CATEGORY\n");

  // The word is 0x0314: type 4 and result 0x31 = 49. The result reaches into byte 7, so reading
  // byte 6 alone would give 1.
  SetSpell(exe, 29, {0, 0, 0, 0, 0, 0, 0x14, 0x03});  // summoning of creature 49
  std::vector<std::string> lines = ExportLines(exe, SkullExe::TABLE_SPELLS);
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(Column(lines, 1 + 29, "RESULT"), "49");
  EXPECT_EQ(Column(lines, 1 + 29, "RESULT NAME"), "Attack Minion");
  EXPECT_EQ(Column(lines, 1 + 29, "TYPE NAME"), "Summoning");
}

}  // namespace
