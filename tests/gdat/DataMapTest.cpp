/*
 * Checks a table that gives each item of a pack a four-character type code plus optional texts.
 * Maps come from three places: generated from an item count, format and variant, read from
 * comma-separated text, or built empty at a given size. The tests then query them item by item or
 * export them back to text. The two helpers turn both kinds of result into strings, so that an
 * index outside the map and a whole export can be compared directly. Reading goes through a file
 * in a temporary directory, which has to outlive the file object using it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZFile.h"
#include "gdat/DataMap.h"
#include "gdat/GdatTestTools.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string Code(DataMap& map, uint32_t i) {
  const char* code = map.GetDataType(i);
  return code == nullptr ? "<none>" : code;
}

// The string is built from pointer and length, so the comparison covers exactly the exported bytes
// and needs no terminator.
std::string ExportText(DataMap& map) {
  ZFile out;
  EXPECT_TRUE(map.Export(&out));
  return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

TEST(DataMap, GenerateSpotChecks) {
  struct Case {
    uint32_t count;
    int format, variant;
    uint32_t item;
    const char* code;
  };
  // The count selects the layout along with format and variant: 575 items in format 1, variant 2
  // give SND2 at 533, while 576 items give NULL even at 0. Where the item equals the count, as in
  // 563 of 563, the lookup is already outside the map.
  const Case cases[] = {
      {563, 1, 1, 0, "IMG1"},    {563, 1, 1, 538, "IMG1"},  {563, 1, 1, 548, "IMG1"},  {563, 1, 1, 532, "IMG1"},
      {563, 1, 1, 533, "SND1"},  {563, 1, 1, 555, "SND1"},  {563, 1, 1, 556, "TXT1"},  {563, 1, 1, 557, "FNT1"},
      {563, 1, 1, 558, "I558"},  {563, 1, 1, 562, "I562"},  {563, 1, 1, 563, "<none>"}, {600, 1, 1, 562, "I562"},
      {600, 1, 1, 563, "NULL"},  {600, 2, 1, 0, "IMG1"},    {575, 1, 2, 533, "SND2"},  {575, 1, 2, 563, "SND2"},
      {575, 1, 2, 574, "SND2"},  {575, 1, 2, 538, "IMG1"},  {576, 1, 2, 0, "NULL"},    {576, 1, 2, 563, "NULL"},
      {575, 2, 2, 0, "NULL"},    {713, 1, 3, 712, "SND3"},  {713, 1, 3, 12, "NULL"},   {713, 1, 3, 0, "IMG3"},
      {713, 1, 3, 694, "TXT2"},  {713, 1, 3, 713, "<none>"}, {749, 1, 3, 748, "NULL"}, {749, 2, 2, 696, "RAW1"},
      {749, 2, 2, 748, "RAW2"},  {749, 2, 2, 697, "NULL"},  {749, 2, 2, 727, "NULL"},  {749, 2, 2, 695, "FNT1"},
      {749, 1, 2, 0, "IMG1"},    {749, 2, 3, 0, "NULL"},    {4630, 3, 2, 0, "ENT1"},   {4630, 3, 2, 1, "IMGD"},
      {4630, 3, 2, 2, "RAW1"},   {4630, 3, 2, 4629, "RAW1"}, {10, 3, 3, 1, "RAW1"},    {10, 3, 3, 0, "ENT1"},
  };
  for (const Case& c : cases) {
    // Capture starts before Generate because format 3 prints a line while the map is being built;
    // the other formats must print nothing.
    CaptureStdout();
    std::unique_ptr<DataMap> map(DataMap::Generate(c.count, c.format, c.variant));
    std::string out = GetCapturedStdout();
    EXPECT_EQ(Code(*map, c.item), c.code) << c.count << "," << c.format << "," << c.variant << " item " << c.item;
    EXPECT_EQ(map->GetCount(), c.count);
    EXPECT_EQ(map->GetMapFormat(), static_cast<uint32_t>(c.format));
    EXPECT_EQ(map->GetMapVariant(), static_cast<uint32_t>(c.variant));
    EXPECT_EQ(out, c.format == 3 ? "Autodetect pack as DM2 gdat.\n" : "");
  }
}

TEST(DataMap, GenerateCountsOfTheFirstGameMap) {
  std::unique_ptr<DataMap> map(DataMap::Generate(563, 1, 1));
  int img = 0, snd = 0;
  for (uint32_t i = 0; i < 563; i++) {
    img += Code(*map, i) == "IMG1";
    snd += Code(*map, i) == "SND1";
  }
  // 535 + 21 = 556, which leaves 7 of the 563 items for other codes, among them TXT1 at 556 and
  // FNT1 at 557.
  EXPECT_EQ(img, 535);
  EXPECT_EQ(snd, 21);
}

TEST(DataMap, ExportAndReadBack) {
  CaptureStdout();
  std::unique_ptr<DataMap> map(DataMap::Generate(2, 3, 3));
  GetCapturedStdout();
  const std::string text = ExportText(*map);
  EXPECT_EQ(text, "0000,ENT1,NULL,???,???,\n0001,RAW1,NULL,???,???,\n");

  vtest::TempDir dir;
  ZFile file;
  vtest::LoadBytes(dir, file, text, "_graphics.map");
  DataMap back;
  EXPECT_TRUE(back.Read(&file));
  EXPECT_EQ(back.GetCount(), 2u);
  // Reading makes room for 1024 entries however few lines there are; the count tells how many are
  // filled.
  EXPECT_EQ(back.GetCapacity(), 1024u);
  EXPECT_EQ(Code(back, 0), "ENT1");
  EXPECT_EQ(Code(back, 1), "RAW1");
  EXPECT_EQ(ExportText(back), text);
}

TEST(DataMap, ReadSkipsATitleLine) {
  vtest::TempDir dir;
  ZFile file;
  vtest::LoadBytes(dir, file, "CODES\n0000,IMG7,NULL,a,b,\n0001,SND2,,\r\n7,TXT3\n8,IMG1,NULL,d,e\r\n");
  DataMap map;
  EXPECT_TRUE(map.Read(&file));
  EXPECT_EQ(map.GetCount(), 4u);
  EXPECT_EQ(Code(map, 0), "IMG7");
  EXPECT_STREQ(map.GetDescription(0), "a");
  EXPECT_EQ(map.GetEntry(0)->sSecondText, "b");
  // Empty fields are no fields: "\r" is the line's third field.
  EXPECT_EQ(Code(map, 1), "SND2");
  EXPECT_EQ(std::string(map.GetEntry(1)->sSecondCode), "\r");
  // A short line leaves the rest of the fresh entry.
  EXPECT_EQ(map.GetEntry(2)->iNumber, 7u);
  EXPECT_EQ(Code(map, 2), "TXT3");
  EXPECT_EQ(std::string(map.GetEntry(2)->sSecondCode), "xxxx");
  EXPECT_EQ(map.GetDescription(2), nullptr);
  // Lines are read up to the line feed: a carriage return stays with the text.
  EXPECT_EQ(map.GetEntry(3)->sSecondText, "e\r");
  EXPECT_EQ(Code(map, 4), "<none>");
}

TEST(DataMap, ReadRefusesTooManyLines) {
  std::string text;
  // 1025 lines are one more than a map read from text can hold. The result is false, yet the first
  // 1024 entries stay.
  for (int i = 0; i < 1025; i++) text += std::to_string(i) + ",RAW1,NULL,d,e,\n";
  vtest::TempDir dir;
  ZFile file;
  vtest::LoadBytes(dir, file, text);
  DataMap map;
  EXPECT_FALSE(map.Read(&file));
  EXPECT_EQ(map.GetCount(), 1024u);
  EXPECT_FALSE(map.Read(nullptr));
}

// A line is read whole or refused, never cut and its tail read as an entry of
// its own: one over 1,021 characters, holding a NUL byte or a number past an
// int ends the reading with a line naming the file and the line. A
// byte-order mark before the first line is no part of it.
TEST(DataMap, ReadTakesEveryLineWholeOrRefusesIt) {
  // This prefix is 15 characters long, and the lengths below build on it: 15 + 1004 + a comma + a
  // carriage return = 1021, the longest line accepted. The line feed is not counted.
  const std::string entry = "0001,SND2,NULL,";
  const struct {
    const char* name;
    std::string text;
    bool read;
    // Entries read before the refused line remain, so a failed read can still leave a count of 1.
    uint32_t count;
    std::string error;  // after "ERROR:Item map <path>: "
  } cases[] = {
      {"a title of 2,000 characters", std::string(2000, 'T') + "\n" + entry + "a,b,\n", false, 0,
       "line 1 is longer than 1021 characters: not read\n"},
      {"an entry of 2,000 characters", "0000,IMG1,NULL,a,b,\n" + entry + std::string(2000 - 15, 'd') + "\n", false, 1,
       "line 2 is longer than 1021 characters: not read\n"},
      {"an entry of 1,021 characters, its CR among them", entry + std::string(1021 - 17, 'd') + ",\r\n0002,TXT2\n",
       true, 2, ""},
      {"a NUL byte", entry + "a" + std::string(1, '\0') + "b,c,\n0002,TXT2\n", false, 0,
       "line 1 holds a NUL byte at column 17: not read\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" + entry + "a,b,\n", true, 1, ""},
      // atoi would read it as 1.
      {"a number past an int", entry + "a,b,\n4294967297,IMG1\n", false, 1,
       "line 2: the number 4294967297 does not fit an int: not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::TempDir dir;
    ZFile file;
    vtest::LoadBytes(dir, file, c.text, "_graphics.map");
    DataMap map;
    testing::internal::CaptureStderr();
    EXPECT_EQ(map.Read(&file), c.read);
    const std::string err = vtest::StripAnsi(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err, c.error.empty() ? "" : "ERROR:Item map " + (dir / "_graphics.map") + ": " + c.error);
    EXPECT_EQ(map.GetCount(), c.count);
    // A failed read is left out because its entry 0 may come from a different first line, such as
    // the IMG1 one.
    if (c.count > 0 && c.read) {
      EXPECT_EQ(map.GetEntry(0)->iNumber, 1u);
      EXPECT_EQ(Code(map, 0), "SND2");
    }
  }
  // An entry of 1,021 characters keeps its last field whole.
  vtest::TempDir dir;
  ZFile file;
  vtest::LoadBytes(dir, file, entry + "a," + std::string(1021 - 17, 'e') + "\n", "_graphics.map");
  DataMap map;
  ASSERT_TRUE(map.Read(&file));
  EXPECT_EQ(map.GetEntry(0)->sSecondText, std::string(1021 - 17, 'e'));
}

TEST(DataMap, ExportShowsBothTextsOnlyWhenBothExist) {
  DataMap map(1);
  map.SetDescription(0, "name");
  EXPECT_EQ(ExportText(map), "0000,NULL,NULL,???,???,\n");
}

TEST(DataMap, UpdatesOutsideTheCountAreRefused) {
  DataMap map(6);
  // A refused range changes nothing, not even items inside the map. The accepted call below
  // reaches item 5, the last of six.
  EXPECT_FALSE(map.SetDataTypeRange(5, 4, "IMG9"));
  EXPECT_EQ(Code(map, 4), "NULL");
  EXPECT_TRUE(map.SetDataTypeRange(0, 6, "IMG9"));
  EXPECT_EQ(Code(map, 5), "IMG9");
  EXPECT_FALSE(map.SetDataType(6, "RAW1"));
  EXPECT_FALSE(map.SetDescription(6, "x"));
  EXPECT_EQ(map.GetDataType(6), nullptr);
  // Only four characters are kept.
  EXPECT_TRUE(map.SetDataType(1, "SND6XYZ"));
  EXPECT_EQ(Code(map, 1), "SND6");

  // Both pointers refer to one shared buffer: it holds "IMG9" after the first call and "SND6"
  // after the second, so a caller must copy a code before asking for another.
  const char* first = map.GetDataType(0);
  const char* second = map.GetDataType(1);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "SND6");
}

}  // namespace
