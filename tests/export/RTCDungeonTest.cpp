/*
 * Feeds dungeon descriptions built in memory to RTCDungeon::Load and checks the maps, tiles, start
 * position and printed messages that result. Texts are mostly joined from a Main Data section, a
 * [Layout] line and level blocks, then passed to LoadText, which hands back the reader with its
 * result and captured output. Order matters in these texts: the reader takes a fixed number of
 * Main Data lines, and it uses up the line that ends the layout, so an items section needs a line
 * to spare before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "export/ExportTestTools.h"
#include "export/RTCDungeon.h"
#include "support/MemoryFile.h"
#include "support/RtcText.h"

namespace {

struct Loaded {
  std::unique_ptr<RTCDungeon> dungeon;
  bool ok = false;
  vtest::Printed printed;
};

// The file object is local to this function, so the tests can look only at what Load has stored in
// the dungeon.
Loaded LoadText(const std::string& text) {
  Loaded loaded;
  loaded.dungeon = std::make_unique<RTCDungeon>();
  auto file = vtest::FileOf(text);
  loaded.printed = vtest::CapturePrinted([&] { loaded.ok = loaded.dungeon->Load(file.get(), false); });
  return loaded;
}

std::string MainData(const std::vector<std::string>& lines) { return vtest::RtcMainData(lines); }

std::string Block(int level, const std::string& attributes, const std::vector<std::string>& rows) {
  return vtest::RtcLevelBlock(level, attributes, rows);
}

// Tiles are stored column by column with a stride of 256, whatever the map's real height: (1,1) is
// tiles[257]. The type sits above the low five bits, so a tile of 0x20 gives 1.
int Type(const Dungeon& d, int map, int x, int y) { return d.maps[map].tiles[x * 256 + y] >> 5; }

// The 4 x 3 level 2 of the reader's own example.
const std::string kLevel2 = Block(2, "OFFSET=(1,2)\nSIZE=(4,3)\n", {"0000", "0110", "0000"});

TEST(RTCDungeonTest, ConstructedAsKindSevenAndNullFileFails) {
  auto d = std::make_unique<RTCDungeon>();
  EXPECT_EQ(d->kind, static_cast<uint32_t>(Dungeon::KIND_RTC));
  EXPECT_FALSE(d->Load(nullptr, false));
}

TEST(RTCDungeonTest, EntranceOnTheThirdMainDataLine) {
  // The first two numbers of ENTRANCE become the start X and Y; the two lines before it must not
  // stop the search.
  Loaded l = LoadText(MainData({"A=(1)", "B=(2)", "ENTRANCE=(3,5,0,0)"}));
  EXPECT_TRUE(l.ok);
  EXPECT_EQ(l.dungeon->GetStartX(), 3);
  EXPECT_EQ(l.dungeon->GetStartY(), 5);
  EXPECT_NE(l.printed.out.find("RTC [ENTRANCE] = [3,5,0,0]"), std::string::npos);
  EXPECT_NE(l.printed.out.find("Reading RTC dungeon description ..."), std::string::npos);
}

TEST(RTCDungeonTest, EntranceNumbersOfTwoDigits) {
  // A reader that took a single digit would give 1 here instead of 12.
  Loaded l = LoadText(MainData({"ENTRANCE=(12,7,0,0)"}));
  EXPECT_EQ(l.dungeon->GetStartX(), 12);
  EXPECT_EQ(l.dungeon->GetStartY(), 7);
}

TEST(RTCDungeonTest, EntranceAfterTheThirteenthLineIsNotSeen) {
  std::string text = MainData({});
  // Inserting before the last character puts ENTRANCE behind the thirteen lines that the reader
  // takes, so the start stays at 0,0.
  text.insert(text.size() - 1, "ENTRANCE=(3,5,0,0)\n");
  Loaded l = LoadText(text);
  EXPECT_EQ(l.dungeon->GetStartX(), 0);
  EXPECT_EQ(l.dungeon->GetStartY(), 0);
}

TEST(RTCDungeonTest, LevelBlockGivesCountOffsetsSizeAndTiles) {
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + kLevel2);
  const RTCDungeon& d = *l.dungeon;
  // The count is the highest level number plus one, not the number of blocks: one block for level
  // 2 gives 3.
  EXPECT_EQ(d.GetNumberOfMaps(), 3);
  EXPECT_EQ(d.descriptors[2].offsetX, 1);
  EXPECT_EQ(d.descriptors[2].offsetY, 2);
  // Width and height are stored less one in five-bit fields: SIZE=(4,3) gives 3 from bit 6 up and
  // 2 from bit 11 up.
  EXPECT_EQ((d.descriptors[2].layout >> 6) & 0x1F, 3);
  EXPECT_EQ((d.descriptors[2].layout >> 11) & 0x1F, 2);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      bool floor = y == 1 && (x == 1 || x == 2);
      EXPECT_EQ(Type(d, 2, x, y), floor ? 1 : 0) << x << "," << y;
    }
  }
  EXPECT_NE(l.printed.out.find("Read maps = 3\n"), std::string::npos);
}

TEST(RTCDungeonTest, GridStartsAtRowsOfZerosAndOnes) {
  // A line counts as the first row only if it holds nothing but zeros and ones. It may be shorter
  // than the width: "1" fills (0,0) and "0110" still lands on row 1.
  struct Case {
    const char* first;
    bool read;
  } cases[] = {{"1000", true}, {"0100", true}, {"1100", true}, {"1", true}, {"10x0", false}};
  for (const Case& c : cases) {
    Loaded l = LoadText(MainData({}) + "[Layout]\n" +
                        Block(0, "SIZE=(4,2)\n", {c.first, "0110"}));
    const RTCDungeon& d = *l.dungeon;
    if (c.read) {
      EXPECT_EQ(Type(d, 0, 0, 0), c.first[0] == '1' ? 1 : 0) << c.first;
      EXPECT_EQ(Type(d, 0, 1, 1), 1) << c.first;
      EXPECT_EQ(Type(d, 0, 3, 1), 0) << c.first;
    } else {
      // The line is passed over and the next one is taken as the first row.
      EXPECT_EQ(Type(d, 0, 1, 0), 1) << c.first;
    }
  }
}

TEST(RTCDungeonTest, SecondBlockWithoutSizeTakesTheFirstOne) {
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + Block(0, "SIZE=(3,2)\n", {"000", "010"}) +
                      Block(1, "OFFSET=(4,4)\n", {"111", "101"}));
  const RTCDungeon& d = *l.dungeon;
  EXPECT_EQ(d.GetNumberOfMaps(), 2);
  EXPECT_EQ(d.GetMapWidth(1), 3);
  EXPECT_EQ(d.GetMapHeight(1), 2);
  EXPECT_EQ(Type(d, 1, 2, 0), 1);
  EXPECT_EQ(Type(d, 1, 1, 1), 0);
  // Column 3 lies just past the inherited width of 3, so it must stay untouched.
  EXPECT_EQ(Type(d, 1, 3, 0), 0);
}

TEST(RTCDungeonTest, StairsItemsWithBlanksOrTabs) {
  std::string layout = "[Layout]\n" + Block(0, "SIZE=(8,8)\n", std::vector<std::string>(8, "11111111"));
  for (const char* line : {"12 FLOORITEM_STAIRSDOWN 5 6 0", "12\tFLOORITEM_STAIRSDOWN\t\t5\t6\t0"}) {
    // The comment line ends the layout and is used up, which leaves [Items] to be found. The lone
    // "13" has no further fields and must not keep the line after it from being read.
    Loaded l = LoadText(MainData({}) + layout + "/* items */\n[Items]\n" + line + "\n13\n" +
                        "14\tFLOORITEM_STAIRSUP\t2\t3\t0\n");
    const RTCDungeon& d = *l.dungeon;
    // The numbers after the name are x, y and level, so "5 6 0" is column 5, row 6 of level 0. Bit
    // 0x04 tells stairs going up from stairs going down.
    DM_TILE down = d.maps[0].tiles[5 * 256 + 6];
    EXPECT_EQ(down >> 5, DM_TILE_STAIRS) << line;
    EXPECT_EQ(down & 0x04, 0) << line;
    DM_TILE up = d.maps[0].tiles[2 * 256 + 3];
    EXPECT_EQ(up >> 5, DM_TILE_STAIRS);
    EXPECT_EQ(up & 0x04, 0x04);
    EXPECT_EQ(Type(d, 0, 0, 0), 1);
  }
}

TEST(RTCDungeonTest, ItemsOutsideTheLevelAreIgnored) {
  // Each item breaks one bound: x equal to the width of 2, a level that was not given, a negative
  // x, and numbers far beyond the map.
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + Block(0, "SIZE=(2,2)\n", {"11", "11"}) +
                      "/**/\n[Items]\n1 FLOORITEM_STAIRSUP 2 0 0\n2 FLOORITEM_STAIRSUP 0 0 5\n"
                      "3 FLOORITEM_STAIRSUP -1 0 0\n4 FLOORITEM_STAIRSUP 300 70000 0\n");
  const RTCDungeon& d = *l.dungeon;
  EXPECT_EQ(d.maps[0].tiles[2 * 256 + 0], 0);
  EXPECT_EQ(Type(d, 0, 0, 0), 1);
  EXPECT_EQ(d.maps[5].tiles[0], 0);
}

TEST(RTCDungeonTest, NoItemsSectionStillLoadsTheLevels) {
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + kLevel2);
  // A missing items section is not a failure.
  EXPECT_TRUE(l.ok);
  EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 3);
}

TEST(RTCDungeonTest, ShortMainDataSwallowsTheLayoutHead) {
  // Main Data is taken by line count, not up to the next heading, so [Layout] and the whole level
  // block are swallowed as attributes and level 2 is never set up.
  Loaded l = LoadText("[Main Data]\nENTRANCE=(1,1,0,0)\n[Layout]\n" + kLevel2);
  EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 1);
  EXPECT_EQ(l.dungeon->descriptors[2].offsetX, 0);
}

TEST(RTCDungeonTest, TheLineThatEndsTheLayoutIsConsumed) {
  std::string layout = MainData({}) + "[Layout]\n" + Block(0, "SIZE=(2,2)\n", {"11", "11"});
  const std::string items = "[Items]\n1 FLOORITEM_STAIRSUP 1 1 0\n";
  // Blank lines do not end the layout. Here [Items] itself ends it and is used up, so the stairs
  // line is not applied and (1,1) stays floor.
  Loaded blank = LoadText(layout + "\n\n" + items);
  EXPECT_EQ(Type(*blank.dungeon, 0, 1, 1), DM_TILE_FLOOR);
  Loaded comment = LoadText(layout + "/* Items */\n" + items);
  EXPECT_EQ(Type(*comment.dungeon, 0, 1, 1), DM_TILE_STAIRS);
}

TEST(RTCDungeonTest, Level255IsSkippedAndTheCountStays) {
  // The block after the refused one must still be read, and it has no SIZE of its own, so it
  // relies on the 2 x 2 given earlier.
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + Block(0, "SIZE=(2,2)\n", {"11", "11"}) +
                      Block(255, "SIZE=(2,2)\n", {"11", "11"}) + Block(1, "", {"01", "10"}));
  EXPECT_NE(l.printed.err.find("ERROR:RTC: level 255 out of range\n"), std::string::npos);
  // Counting the refused block would give 256 instead of 2.
  EXPECT_EQ(l.dungeon->GetNumberOfMaps(), 2);
  EXPECT_EQ(l.dungeon->maps[255].tiles[0], 0);
  EXPECT_EQ(Type(*l.dungeon, 1, 1, 0), 1);
}

TEST(RTCDungeonTest, OversizedLevelIsHeldToThirtyTwo) {
  std::vector<std::string> rows(40, std::string(40, '1'));
  // The stairs at (35,35) lie inside the size as written but outside the size as held, so they
  // must be dropped too.
  Loaded l = LoadText(MainData({}) + "[Layout]\n" + Block(0, "SIZE=(40,40)\n", rows) +
                      "/**/\n[Items]\n1 FLOORITEM_STAIRSUP 35 35 0\n");
  const RTCDungeon& d = *l.dungeon;
  EXPECT_NE(l.printed.err.find("ERROR:RTC: level 0 size out of range\n"), std::string::npos);
  // A five-bit field holding the size less one can express 32 at most.
  EXPECT_EQ(d.GetMapWidth(0), 32);
  EXPECT_EQ(d.GetMapHeight(0), 32);
  EXPECT_EQ(Type(d, 0, 31, 31), 1);
  // These three look just past the right edge, far outside, and just below the bottom edge, where
  // rows of 40 ones would have left floor.
  EXPECT_EQ(d.maps[0].tiles[32 * 256 + 0], 0);
  EXPECT_EQ(d.maps[0].tiles[35 * 256 + 35], 0);
  EXPECT_EQ(d.maps[0].tiles[0 * 256 + 32], 0);
}

// A line is read whole or refused: one over 2,046 characters, or holding a
// NUL byte, stops the reading at it, and the load fails; no tail of a cut
// line is read as a line of its own.
TEST(RTCDungeonTest, ALineTooLongOrNotTextStopsTheReading) {
  const std::string layout = "[Layout]\n" + Block(0, "SIZE=(2,2)\n", {"11", "11"});
  const std::string items = "[Items]\n1 FLOORITEM_STAIRSUP 1 1 0\n";
  const struct {
    const char* name;
    std::string text;
    std::string error;  // after "ERROR:RTC dungeon (in memory): "
  } cases[] = {
      // Cut at 2,047 characters, the comment's tail would open the items.
      {"a comment of 2,100 characters", MainData({}) + layout + "/*" + std::string(2045, ' ') + items + "*/\n",
       "line 22 is longer than 2046 characters: the rest is not read\n"},
      {"a NUL byte", MainData({}) + layout + "/* " + std::string(1, '\0') + " */\n" + items,
       "line 22 holds a NUL byte at column 4: the rest is not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = LoadText(c.text);
    EXPECT_FALSE(l.ok);
    // Comparing the whole error output also proves that nothing else was reported.
    EXPECT_EQ(l.printed.err, "ERROR:RTC dungeon (in memory): " + c.error);
    // The level read before the bad line stays in the dungeon although the load fails; (1,1) still
    // being floor shows that the items behind that line were not applied.
    EXPECT_EQ(Type(*l.dungeon, 0, 1, 0), DM_TILE_FLOOR);
    EXPECT_EQ(Type(*l.dungeon, 0, 1, 1), DM_TILE_FLOOR);
  }
  // A line of 2,046 characters (its CR among them), CR LF line ends and a
  // byte-order mark.
  std::string crlf = "\xEF\xBB\xBF" + MainData({"ENTRANCE=(1,1,0,0)"}) + layout + "/*" + std::string(2041, ' ') +
                     "*/\n" + items;
  // After the insert the line feed sits at at + 1, so the search goes on from at + 2; starting any
  // earlier would find the same one forever. The long comment is 2 + 2041 + 2 = 2045 characters,
  // and the CR brings it to the limit of 2046.
  for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
  Loaded l = LoadText(crlf);
  EXPECT_TRUE(l.ok) << l.printed.err;
  EXPECT_EQ(l.dungeon->GetStartX(), 1);
  EXPECT_EQ(Type(*l.dungeon, 0, 1, 1), DM_TILE_STAIRS);
}

TEST(RTCDungeonTest, CleanLineCutsLongTokens) {
  auto dungeon = std::make_unique<RTCDungeon>();
  RTCDungeon& d = *dungeon;
  std::string line = std::string(300, 'K') + "=(" + std::string(300, 'v') + ")\n";
  // CleanRTCLine leaves its result in RTC_sLineAttribute and RTC_sLineValue, which outlive the
  // call and are replaced by the next one. Each part is cut to 255 characters by itself, so a long
  // attribute does not cost the value anything.
  vtest::CapturePrinted([&] { EXPECT_TRUE(d.CleanRTCLine(&line[0])); });
  ASSERT_NE(RTC_sLineAttribute, nullptr);
  ASSERT_NE(RTC_sLineValue, nullptr);
  EXPECT_EQ(std::string(RTC_sLineAttribute), std::string(255, 'K'));
  EXPECT_EQ(std::string(RTC_sLineValue), std::string(255, 'v'));
  // The value runs to the last closing bracket, so an inner one is kept and the text behind the
  // last is dropped.
  std::string plain = "KEY=(a)b)c\n";
  vtest::CapturePrinted([&] { d.CleanRTCLine(&plain[0]); });
  EXPECT_STREQ(RTC_sLineValue, "a)b");
  // Without a value the pointer must go back to null, or the "a)b" of the previous line would be
  // taken for this one's.
  std::string bare = "KEY\n";
  vtest::CapturePrinted([&] { d.CleanRTCLine(&bare[0]); });
  EXPECT_EQ(RTC_sLineValue, nullptr);
}

TEST(RTCDungeonTest, LongTokensInTheFileAreCut) {
  std::string token(300, 'Z');
  // An overlong token is placed in each of the three sections, with good lines after it in the
  // first two to show that reading carries on.
  Loaded l = LoadText(MainData({token + "=(" + token + ")", "ENTRANCE=(4,4,0,0)"}) + "[Layout]\n" +
                      Block(0, token + "=(1)\nSIZE=(2,1)\n", {"01"}) + "/**/\n[Items]\n" + token +
                      " " + token + " " + token + "\n");
  EXPECT_TRUE(l.ok);
  EXPECT_EQ(l.dungeon->GetStartX(), 4);
  EXPECT_EQ(Type(*l.dungeon, 0, 1, 0), 1);
}

TEST(RTCDungeonTest, ASecondLoadStartsAfresh) {
  // Both loads go to the same object, so the second has to clear what the first one set.
  auto d = std::make_unique<RTCDungeon>();
  auto first = vtest::FileOf(vtest::RtcSampleText());
  auto second = vtest::FileOf(MainData({}) + "[Layout]\n" + Block(0, "SIZE=(2,1)\n", {"10"}));
  vtest::CapturePrinted([&] {
    EXPECT_TRUE(d->Load(first.get(), false));
    EXPECT_TRUE(d->Load(second.get(), false));
  });
  EXPECT_EQ(d->GetNumberOfMaps(), 1);
  EXPECT_EQ(d->GetStartX(), 0);
  EXPECT_EQ(d->descriptors[0].offsetX, 0);
  EXPECT_EQ(d->GetMapWidth(0), 2);
  EXPECT_EQ(d->GetMapHeight(0), 1);
  EXPECT_EQ(Type(*d, 0, 0, 0), 1);
  EXPECT_EQ(Type(*d, 0, 1, 0), 0);
  // (1,1) is outside the 2 x 1 level of the second text, so a tile kept from the first load would
  // not be overwritten by it.
  EXPECT_EQ(d->maps[0].tiles[1 * 256 + 1], 0);
  EXPECT_EQ(d->GetMapWidth(1), 5);
}

TEST(RTCDungeonTest, EveryPrefixOfAFileLoads) {
  std::string text = vtest::RtcSampleText();
  // The range covers the empty file at 0 and the whole text at the end; between them the cut falls
  // at every place within a line. A file that stops early still loads, with whatever was complete
  // enough to use.
  for (size_t n = 0; n <= text.size(); ++n) {
    Loaded l = LoadText(text.substr(0, n));
    ASSERT_TRUE(l.ok) << n;
    ASSERT_LE(l.dungeon->GetNumberOfMaps(), 2) << n;
  }
}

}  // namespace
