// The dungeon description text: written from a first-game dungeon, read back
// into a dungeon, and both on the real Dungeon Master dungeon when it is at
// hand.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "core/ZTableData.h"
#include "dungeon/MasterDungeon.h"
#include "shell/DungeonScriptReader.h"
#include "core/ScriptSource.h"
#include "shell/VRKInterface.h"
#include "support/DungeonBuilder.h"
#include "support/MemoryFile.h"
#include "support/RealData.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

// A failed export is recorded without stopping the caller, so the string returned then holds
// whatever reached the buffer before the failure.
std::string ExportText(MasterDungeon& dungeon) {
  ZFile out;
  EXPECT_TRUE(dungeon.ExportScript(&out));
  return vtest::BytesOf(out);
}

// Each call reads into a new dungeon, so what the text leaves out stays as the constructor set it.
// The dungeon is returned even when the reading failed, and the caller's checks then run on the
// part that was read.
std::unique_ptr<MasterDungeon> ReadText(const std::string& text) {
  auto dungeon = std::make_unique<MasterDungeon>();
  auto in = vtest::FileOf(text);
  EXPECT_TRUE(ReadDungeonScript(dungeon.get(), in.get()));
  return dungeon;
}

// The bytes become ints so that a failed comparison prints numbers instead of characters. A count
// of 0 gives an empty vector.
std::vector<int> List(const uint8_t* list, int count) { return std::vector<int>(list, list + count); }

// Sizes, tile types and the four lists of every map are the same.
void ExpectSameMaps(const Dungeon& a, const Dungeon& b) {
  // An ASSERT leaves this function but not the test that called it. Equal counts and sizes have to
  // be settled first, because the loops below index both dungeons with the bounds of the first.
  ASSERT_EQ(a.GetNumberOfMaps(), b.GetNumberOfMaps());
  for (int m = 0; m < a.GetNumberOfMaps(); m++) {
    SCOPED_TRACE("map " + std::to_string(m));
    ASSERT_EQ(a.GetMapWidth(m), b.GetMapWidth(m));
    ASSERT_EQ(a.GetMapHeight(m), b.GetMapHeight(m));
    // The tile type sits from bit 5 upward. The five lower bits are shifted out, so two tiles of
    // one type that differ there still count as the same.
    for (int x = 0; x < a.GetMapWidth(m); x++) {
      for (int y = 0; y < a.GetMapHeight(m); y++)
        ASSERT_EQ(a.GetTile(x, y, m) >> 5, b.GetTile(x, y, m) >> 5) << x << "," << y;
    }
    // The lengths come from the descriptors and the entries from the map arrays. Each side is cut
    // by its own count, so a missing or extra entry shows up as a difference in length.
    const tDMMapDescriptor& da = a.descriptors[m];
    const tDMMapDescriptor& db = b.descriptors[m];
    EXPECT_EQ(List(a.maps[m].creatureTypes, Dungeon::CreatureTypeCount(da)),
              List(b.maps[m].creatureTypes, Dungeon::CreatureTypeCount(db)));
    EXPECT_EQ(List(a.maps[m].wallOrnaments, Dungeon::WallOrnamentCount(da)),
              List(b.maps[m].wallOrnaments, Dungeon::WallOrnamentCount(db)));
    EXPECT_EQ(List(a.maps[m].floorOrnaments, Dungeon::FloorOrnamentCount(da)),
              List(b.maps[m].floorOrnaments, Dungeon::FloorOrnamentCount(db)));
    EXPECT_EQ(List(a.maps[m].doorOrnaments, Dungeon::DoorOrnamentCount(da)),
              List(b.maps[m].doorOrnaments, Dungeon::DoorOrnamentCount(db)));
  }
}

// A line shorter than the prefix doesn't match: compare() stops at the end of the line and finds
// the two unequal.
int CountLinesStarting(const std::vector<std::string>& lines, const std::string& start) {
  int n = 0;
  for (const std::string& line : lines) n += line.compare(0, start.size(), start) == 0 ? 1 : 0;
  return n;
}

}  // namespace

// The text is compared exactly up to its first tile, because the order of the head lines matters.
// After that, counts and single fragments are enough.
TEST(DungeonScriptWriter, WritesTheHeadLinesMapsListsTilesAndObjects) {
  auto dungeon = vtest::BuildSmallDungeon(3, false);
  const std::string text = ExportText(*dungeon);
  const std::string head =
      "SET MODE DUNGEON_MASTER RESTRICTED SYSTEM PC\n"
      "DEFINE WEAPON #01 EYE_OF_TIME\n"
      "DEFINE CREATURE #01 MUMMY\n"
      "DEFINE CREATURE #06 SCREAMER\n"
      "SET STARTING_POINT X 1 Y 1 F 1 M 0\n"
      "REM\nREM\nREM\n"
      "CHANGE MAP 0\n"
      "REM CREATURE LIST\n"
      "REM WALL DECORATIONS LIST\n"
      "LIST ADD WALL_DECORATION #1\n"
      "REM CREATURE LIST\n"
      "LIST ADD FLOOR_DECORATION #2\n"
      "REM CREATURE LIST\n"
      "LIST ADD DOOR_ORNATE #3\n"
      "TILE WALL X 0 Y 0\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::vector<std::string> lines = vtest::SplitLines(text);
  EXPECT_EQ(CountLinesStarting(lines, "CHANGE MAP"), 3);
  // One line is due for each square, walls included: 48 + 70 + 96 = 214 for maps of 8 by 6, 10 by
  // 7 and 12 by 8.
  EXPECT_EQ(CountLinesStarting(lines, "TILE "), 8 * 6 + 10 * 7 + 12 * 8);
  // Searching for the lines as one string also proves their order: the item follows its tile
  // directly, and its fields follow the item.
  EXPECT_NE(text.find("TILE DOOR X 3 Y 2\nITEM DOOR # 0 P 0 X 3 Y 2\n"
                      "SET TYPE 0 ORNATE 0 VERTICAL 0 BUTTON 0 DESTROYABLE 0 BASHABLE 0\n"),
            std::string::npos);
  // Two objects on one square come out one after the other under a single tile line, each numbered
  // 0 within its own category.
  EXPECT_NE(text.find("TILE FLOOR X 4 Y 3\nITEM MISC # 0 P 0 X 4 Y 3\nSET TYPE 0 KEEP 0 CAPACITY 0\n"
                      "ITEM CLOTHING # 0 P 0 X 4 Y 3\nSET TYPE 0 KEEP 0 CURSED 0 BROKEN 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("TILE STAIRS X 6 Y 4\n"), std::string::npos);
  EXPECT_NE(text.find("TILE PIT X 2 Y 4\n"), std::string::npos);
  EXPECT_NE(text.find("LIST ADD WALL_DECORATION #2\nLIST ADD WALL_DECORATION #9\n"), std::string::npos);
}

// The record is filled by hand with bits that differ from field to field, so a field taken from
// the wrong place shows up in the text.
TEST(DungeonScriptWriter, ActuatorFieldsComeFromTheRecord) {
  auto dungeon = vtest::BuildSmallDungeon(1, false);
  dm_Reference ref = dungeon->CreateNewReference(3);
  uint8_t* record = dungeon->GetItemPointer(3, Dungeon::ReferenceIndex(ref));
  ASSERT_NE(record, nullptr);
  const uint8_t bytes[6] = {0x85, 0x01, 0xD4, 0x9B, 0x00, 0x00};
  // Writing starts at byte 2 and leaves the first two bytes as CreateNewReference set them. Bytes
  // 2 and 3 form the little-endian word 0x0185: its low seven bits give type 5, and the rest,
  // 0x0185 >> 7, gives value 3. In the next word, 0x9BD4, the top four bits give graphics 9, bit 2
  // gives once 1, and bits 3 and 4 give effect 2.
  for (int i = 0; i < 6; i++) record[2 + i] = bytes[i];
  // The top two bits of a reference hold the position on the square, so 2 << 14 must come out as P
  // 2.
  ASSERT_TRUE(dungeon->StackItemOnGround(0, 6, 1, static_cast<dm_Reference>(ref | (2 << 14))));
  const std::string text = ExportText(*dungeon);
  EXPECT_NE(text.find("TILE FLOOR X 6 Y 1\nITEM ACTUATOR # 0 P 2 X 6 Y 1\n"
                      "SET TYPE 5 VALUE 3\n"
                      "SET GRAPHICS 9 ONCE 1 EFFECT 2 SOUND 1 CYCLE 1 DELAY 3 OFF 1\n"
                      "SET TARGET_X 15 TARGET_Y 19 TARGET_F 1\n"),
            std::string::npos)
      << text;
  EXPECT_FALSE(dungeon->ExportScript(nullptr));
}

// The objects are checked by the number of records used in each category. An item line that was
// dropped or read twice would change a count even though the maps still agreed.
TEST(DungeonScriptReader, AnExportedDungeonReadsBackWithItsMapsAndLists) {
  auto original = vtest::BuildSmallDungeon(3, false);
  auto copy = ReadText(ExportText(*original));
  ExpectSameMaps(*original, *copy);
  EXPECT_EQ(copy->objectLists[0].used, 3u);   // the doors
  EXPECT_EQ(copy->objectLists[5].used, 1u);   // the weapon
  EXPECT_EQ(copy->objectLists[6].used, 1u);   // the clothing
  EXPECT_EQ(copy->objectLists[10].used, 1u);  // the misc item
  EXPECT_EQ(copy->objectLists[4].used, 0u);
}

// The first table holds texts that must be read to the end, the second holds lines that must stop
// the reading. Both judge the reader by the state of the dungeon afterwards.
TEST(DungeonScriptReader, LinesAndTheirEffects) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const MasterDungeon&)> check;
  };
  // A map has no size line of its own: it grows to hold the squares named. X 2 Y 3 makes it 3 wide
  // and 4 high, which several cases below rely on.
  const std::string oneMap = "CHANGE MAP 0\nTILE FLOOR X 2 Y 3\n";
  // Words of 63 characters, padded to a line of 1,023.
  const std::string fitting = "TILE PIT X " + std::string(62, '0') + "1 Y 1";
  // Each text is complete in itself and is read into its own dungeon, so the cases can be
  // reordered or extended freely.
  const Case cases[] = {
      {"unknown tile word is a wall", oneMap + "TILE FOO X 2 Y 3\n",
       [](const MasterDungeon& d) {
         // The square was a floor before, so this shows that the unknown word overwrites it with a
         // wall and doesn't merely leave it alone.
         EXPECT_EQ(d.GetTile(2, 3, 0) >> 5, DM_TILE_WALL);
         EXPECT_EQ(d.GetMapWidth(0), 3);
         EXPECT_EQ(d.GetMapHeight(0), 4);
       }},
      {"change map raises the count", oneMap + "CHANGE MAP 5\n",
       [](const MasterDungeon& d) { EXPECT_EQ(d.GetNumberOfMaps(), 6); }},
      {"a creature group of one", oneMap + "ITEM CREATURE",
       [](const MasterDungeon& d) {
         // The item line names no square, so the creature goes to the last tile named, (2,3). The
         // line also ends the text without a line break and is read all the same.
         std::vector<dm_Reference> objects = d.GetTileObjects(0, 2, 3);
         ASSERT_EQ(objects.size(), 1u);
         EXPECT_EQ(Dungeon::ReferenceCategory(objects[0]), 4);
         const uint8_t* r = d.GetItemPointer(4, Dungeon::ReferenceIndex(objects[0]));
         ASSERT_NE(r, nullptr);
         // Byte 4 is the creature type. The words from byte 6 on are little-endian hit points, one
         // for each of the four places in a group, and they are filled even though the group has
         // one member.
         EXPECT_EQ(r[4], 0);
         EXPECT_EQ(r[6] | r[7] << 8, 16);
         EXPECT_EQ(r[8] | r[9] << 8, 20);
         EXPECT_EQ(r[10] | r[11] << 8, 24);
         EXPECT_EQ(r[12] | r[13] << 8, 32);
         // The size of the group is stored less one in bits 5 and 6, so 0 stands for a single
         // creature.
         EXPECT_EQ((r[14] >> 5) & 3, 0);
         // The map had no creature list, so placing the creature must have added its type to it.
         EXPECT_EQ(Dungeon::CreatureTypeCount(d.descriptors[0]), 1);
       }},
      {"an item before any tile lies on the starting point",
       "CHANGE MAP 0\nTILE FLOOR X 5 Y 5\nSET STARTING_POINT M 0 Y 1 F 2 X 4\nITEM WEAPON # 9 P 3 X 0 Y 0\n",
       [](const MasterDungeon& d) {
         // The starting point replaces (5,5) as the current square, and its words may come in any
         // order. The X 0 Y 0 on the item line has no say in where the item goes.
         EXPECT_EQ(d.GetTileObjects(0, 4, 1).size(), 1u);
         EXPECT_EQ(d.GetTileObjects(0, 5, 5).size(), 0u);
       }},
      {"numbers at their limits",
       "CHANGE MAP 254\nTILE PIT X 31 Y 31\nLIST ADD CREATURE #255\nSET STARTING_POINT X 0 Y 31 F 99999999999 M 300\n"
       "TILE DOOR\n",
       [](const MasterDungeon& d) {
         // The highest map number is 254, because the count is one more and has to fit a byte. The
         // outsized F and M of the starting point don't stop the reading, unlike an outsized X or
         // Y.
         EXPECT_EQ(d.GetNumberOfMaps(), 255);
         EXPECT_EQ(d.GetTile(31, 31, 254) >> 5, DM_TILE_PIT);
         // A tile line without coordinates takes the square of the starting point, (0,31). It
         // stays in map 254, since the M of the starting point doesn't change the current map.
         EXPECT_EQ(d.GetTile(0, 31, 254) >> 5, DM_TILE_DOOR);
         EXPECT_EQ(List(d.maps[254].creatureTypes, Dungeon::CreatureTypeCount(d.descriptors[254])),
                   std::vector<int>{255});
       }},
      {"words without a number read 0", oneMap + "CHANGE MAP 3\nCHANGE MAP\nTILE PIT X\nLIST ADD CREATURE 7\n",
       [](const MasterDungeon& d) {
         // CHANGE MAP without a number selects map 0 and never lowers the count, which stays at 4
         // after map 3 was named.
         EXPECT_EQ(d.GetNumberOfMaps(), 4);
         // X without a number reads 0, while the missing Y keeps the 3 of the tile before it, so
         // the pit lies at (0,3).
         EXPECT_EQ(d.GetTile(0, 3, 0) >> 5, DM_TILE_PIT);
         // A list entry needs its # sign: the bare 7 is read as 0, not as 7.
         EXPECT_EQ(List(d.maps[0].creatureTypes, Dungeon::CreatureTypeCount(d.descriptors[0])), std::vector<int>{0});
       }},
      {"fifteen list entries",
       [] {
         // The entries run from 20 to 34, so the last one shows that none was shifted or lost.
         // Fifteen is the most a list can hold, as its count has four bits in the descriptor.
         std::string t = "CHANGE MAP 0\n";
         for (int i = 0; i < 15; i++) t += "LIST ADD CREATURE #" + std::to_string(i + 20) + "\n";
         return t + "LIST ADD WALL_DECORATION #4\nLIST ADD FLOOR_DECORATION #x\nLIST ADD DOOR_ORNATE #7\n"
                    "LIST ADD OTHER #1\n";
       }(),
       [](const MasterDungeon& d) {
         EXPECT_EQ(Dungeon::CreatureTypeCount(d.descriptors[0]), 15);
         EXPECT_EQ(d.maps[0].creatureTypes[14], 34);
         // The slot after the last entry must stay untouched, and the full creature list must not
         // keep the other three lists from taking entries.
         EXPECT_EQ(d.maps[0].creatureTypes[15], 0);
         EXPECT_EQ(List(d.maps[0].wallOrnaments, Dungeon::WallOrnamentCount(d.descriptors[0])), std::vector<int>{4});
         // #x has the sign but no number, so it adds an entry of 0 and isn't skipped.
         EXPECT_EQ(List(d.maps[0].floorOrnaments, Dungeon::FloorOrnamentCount(d.descriptors[0])),
                   std::vector<int>{0});
         EXPECT_EQ(List(d.maps[0].doorOrnaments, Dungeon::DoorOrnamentCount(d.descriptors[0])), std::vector<int>{7});
       }},
      {"a byte-order mark before the first line", "\xEF\xBB\xBF" "CHANGE MAP 2\r\nTILE PIT X 1 Y 1\r\n",
       [](const MasterDungeon& d) {
         // With the mark left on it, the first word would not be CHANGE and the map count would
         // not reach 3. The mark is a string literal of its own because the C of CHANGE is a
         // hexadecimal digit and would be taken into the escape \xBF.
         EXPECT_EQ(d.GetNumberOfMaps(), 3);
         EXPECT_EQ(d.GetTile(1, 1, 2) >> 5, DM_TILE_PIT);
       }},
      {"comments, separators and unknown lines", "REM CHANGE MAP 4\nCHANGE,MAP;2\r\nFOO BAR\n\n ,;\nTILE;STAIRS,X,1;Y,1\n",
       [](const MasterDungeon& d) {
         // Three maps prove both halves: the REM line didn't raise the count to 5, and commas and
         // semicolons divided the words of the next line as spaces do.
         EXPECT_EQ(d.GetNumberOfMaps(), 3);
         EXPECT_EQ(d.GetTile(1, 1, 2) >> 5, DM_TILE_STAIRS);
       }},
      {"items that place nothing", oneMap + "ITEM TEXT\nITEM POTION\nITEM CHEST\nITEM SCROLL\nITEM TELEPORTER\n"
                                            "ITEM ACTUATOR\nITEM MISSILE\nITEM null\nITEM FOO\n",
       [](const MasterDungeon& d) { EXPECT_EQ(d.GetTileObjects(0, 2, 3).size(), 0u); }},
      {"lines and words that just fit",
       oneMap + "REM " + std::string(1019, 'R') + "\n" + fitting + std::string(1023 - fitting.size(), ' ') + "\nFOO " +
           std::string(100, 'W') + "\nTILE DOOR" + [] {
             // Fifteen pairs and the two words TILE DOOR make 32 words, the limit.
             std::string pairs;
             for (int i = 0; i < 15; i++) pairs += " Y 5";
             return pairs;
           }() + "\n",
       [](const MasterDungeon& d) {
         // The X word is 62 zeros and a 1, which is 63 characters and still reads as 1. The
         // unknown FOO line before the door carries a word of 100 characters and doesn't stop the
         // reading.
         EXPECT_EQ(d.GetTile(1, 1, 0) >> 5, DM_TILE_PIT);
         // The repeated Y words leave 5, and X keeps the 1 of the pit line.
         EXPECT_EQ(d.GetTile(1, 5, 0) >> 5, DM_TILE_DOOR);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadText also expects the reader to report success, so a case here fails if any of its lines
    // is refused.
    auto dungeon = ReadText(c.text);
    c.check(*dungeon);
  }
  // A line is read whole or not at all: a NUL byte (the text is no text), a
  // line, a word or a count of words over its limit stops the reading at
  // its line, which is not cut to a shorter one that says something else. So
  // does a number the dungeon can't hold, named with its word: nothing of
  // its line is written, nor of the lines after.
  const std::string fifteen = [] {
    // Exactly enough lines to fill the list, so that the entry a case puts after them is the
    // sixteenth.
    std::string t;
    for (int i = 0; i < 15; i++) t += "LIST ADD FLOOR_DECORATION #" + std::to_string(i) + "\n";
    return t;
  }();
  const struct {
    const char* name;
    // Several of these lines would make sense if cut short or wrapped: a NUL ending the line would
    // leave CHANGE MAP 7, and 4294967297 is 2^32 + 1, which becomes 1 in 32 bits.
    std::string line;  // after the two lines of oneMap
    // The words of the reason are numbered from 1, so in TILE PIT X 1 the coordinate is word 4.
    std::string why;
    int at = 3;        // the line named
  } refused[] = {
      {"a NUL byte", "CHANGE MAP 7" + std::string(1, '\0') + "0", "a NUL byte"},
      {"a line of 1,024 characters", "CHANGE MAP 7" + std::string(1024 - 12, ' '),
       "the line is longer than 1023 characters"},
      {"a comment of 1,030 characters", "REM " + std::string(1026, 'x'), "the line is longer than 1023 characters"},
      {"a word of 64 characters", "TILE PIT X " + std::string(63, '0') + "1 Y 1",
       "word 4 is 64 characters long, the limit is 63"},
      {"33 words", "TILE PIT" + [] {
         // Two words, thirty from the pairs and the last X make 33, one over the limit.
         std::string pairs;
         for (int i = 0; i < 15; i++) pairs += " Y 2";
         return pairs;
       }() + " X",
       "the line has 33 words, the limit is 32"},
      {"map 300", "CHANGE MAP 300", "word 3 \"300\": map 300 is outside 0-254"},
      {"map -1", "CHANGE MAP -1", "word 3 \"-1\": map -1 is outside 0-254"},
      {"map 255, which the one-byte count can't hold", "CHANGE MAP 255", "word 3 \"255\": map 255 is outside 0-254"},
      {"X past an int", "TILE FLOOR X 4294967297 Y 2", "word 4 \"4294967297\": the number does not fit an int"},
      {"Y below an int", "TILE PIT X 1 Y -2147483649", "word 6 \"-2147483649\": the number does not fit an int"},
      {"X off the grid", "TILE FLOOR X 40 Y 0", "word 4 \"40\": X 40 is outside 0-31"},
      {"Y off the grid", "TILE PIT X 1 Y -1", "word 6 \"-1\": Y -1 is outside 0-31"},
      {"a starting point off the grid", "SET STARTING_POINT X 4 Y 32 F 0 M 0\nITEM WEAPON",
       "word 6 \"32\": Y 32 is outside 0-31"},
      {"a list entry past its byte", "LIST ADD CREATURE #256", "word 4 \"#256\": entry 256 is outside 0-255"},
      {"a negative list entry", "LIST ADD DOOR_ORNATE #-1", "word 4 \"#-1\": entry -1 is outside 0-255"},
      {"a list entry past an int", "LIST ADD WALL_DECORATION #99999999999",
       "word 4 \"#99999999999\": the number does not fit an int"},
      {"a sixteenth list entry", fifteen + "LIST ADD FLOOR_DECORATION #99",
       "word 3 \"FLOOR_DECORATION\": the list of map 0 holds 15 entries already", 18},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto dungeon = std::make_unique<MasterDungeon>();
    // The pit line after the refused one is valid by itself, so a pit at (1,1) would mean that the
    // reading went on.
    auto text = vtest::FileOf(oneMap + c.line + "\nTILE PIT X 1 Y 1\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadDungeonScript(dungeon.get(), text.get()));
    // The whole captured text is compared, not searched, so a second message or a missing line
    // number fails as well. Colour codes are removed first.
    EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()),
              "ERROR:Dungeon description (in memory) line " + std::to_string(c.at) + ": " + c.why +
                  ", the rest is not read\n");
    const Dungeon& d = *dungeon;
    // These checks hold for every case: the two lines of oneMap took effect, and nothing that came
    // later did.
    EXPECT_EQ(d.GetNumberOfMaps(), 1);
    EXPECT_EQ(d.GetTile(2, 3, 0) >> 5, DM_TILE_FLOOR);
    EXPECT_EQ(d.GetTile(1, 1, 0) >> 5, DM_TILE_WALL);
    // (1,2) is the square that X 4294967297 Y 2 would change if the number wrapped to 1.
    EXPECT_EQ(d.GetTile(1, 2, 0) >> 5, DM_TILE_WALL);
    // (4,0) is where the weapon could land if the starting point had taken its X before its Y was
    // refused.
    EXPECT_TRUE(d.GetTileObjects(0, 4, 0).empty());
    // Counts can't be negative, so a sum of 0 means that each of the three lists is empty.
    EXPECT_EQ(Dungeon::CreatureTypeCount(d.descriptors[0]) + Dungeon::DoorOrnamentCount(d.descriptors[0]) +
                  Dungeon::WallOrnamentCount(d.descriptors[0]),
              0);
    // The fifteen entries before the refused one stay in the list; the reader doesn't undo lines
    // it has already carried out.
    EXPECT_EQ(Dungeon::FloorOrnamentCount(d.descriptors[0]), c.at == 18 ? 15 : 0);
  }
  auto dungeon = std::make_unique<MasterDungeon>();

  // Without a text or without a dungeon the reader returns false.
  EXPECT_FALSE(ReadDungeonScript(dungeon.get(), nullptr));
  EXPECT_FALSE(ReadDungeonScript(nullptr, vtest::FileOf("CHANGE MAP 1\n").get()));
}

// The current dungeon is shared through VRKInterface by the tests of this program. Each import
// test therefore counts on finding none, and unloads its own at the end.
TEST(DungeonScriptImport, WithoutACurrentDungeonTheImportBecomesCurrent) {
  ASSERT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  auto text = vtest::FileOf("CHANGE MAP 1\nTILE PIT X 2 Y 2\n");
  EXPECT_TRUE(VRKInterface::ImportScript(text.get()));
  Dungeon* current = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->kind, static_cast<uint32_t>(Dungeon::KIND_MASTER));
  EXPECT_EQ(current->GetNumberOfMaps(), 2);
  EXPECT_EQ(current->GetTile(2, 2, 1) >> 5, DM_TILE_PIT);
  // A second import goes into the same dungeon.
  auto more = vtest::FileOf("CHANGE MAP 4\n");
  // The pointer must stay the same: an import from memory adds to the current dungeon, so the
  // count rises from 2 to 5 in place.
  EXPECT_TRUE(VRKInterface::ImportScript(more.get()));
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), current);
  EXPECT_EQ(current->GetNumberOfMaps(), 5);
  // One that is no text says so.
  auto binary = vtest::FileOf("CHANGE MAP 6\n" + std::string(1, '\0'));
  testing::internal::CaptureStderr();
  // The first line is carried out before the NUL on the second stops the reading, so the count is
  // 7 although the import fails. An import from a file keeps such a partial result out of the
  // current dungeon.
  EXPECT_FALSE(VRKInterface::ImportScript(binary.get()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("line 2: a NUL byte"), std::string::npos);
  EXPECT_EQ(current->GetNumberOfMaps(), 7);
  VRKInterface::UnloadCurrentMasterDungeon();
}

// An empty file is said once, by the reader, in the words of what the file
// is for: the description as a description, never as a script.
TEST(DungeonScriptImport, AnEmptyFileIsSaidOnceAsWhatItIs) {
  vtest::TempDir dir;
  const std::string empty = dir / "empty";
  vtest::WriteWholeFile(empty, "");
  // Every loader gets the same empty file. The full error text is compared, so a general message
  // printed by a lower layer as well would fail the case.
  const struct {
    const char* what;
    std::function<bool()> read;
    std::string err;
  } cases[] = {
      {"the description", [&] { return VRKInterface::ImportScriptFile(empty.c_str()); },
       "ERROR:Dungeon description " + empty + " is empty, nothing read\n"},
      {"a table", [&] { return ZTableData().LoadFile(empty.c_str(), true) > 0; },
       "ERROR:Table " + empty + " is empty: it has no line of column names\n"},
      {"a BMP", [&] { return GImage(empty.c_str(), IMGFORMAT_BMP).IsValid(); }, "ERROR:BMP " + empty + " is empty\n"},
      {"a script", [&] { return ScriptSource().Open(empty.c_str()); },
       "ERROR:Script " + empty + " is empty, nothing run\n"},
      {"any file", [&] { return ZFile().ReadFile(empty.c_str(), true); },
       "ERROR:File " + empty + " is empty, nothing read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.read());
    EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()), c.err);
  }
  // The refused description must not leave an empty dungeon behind as the current one.
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
}

// A description file is read line by line, in pieces, into a new dungeon
// that becomes current once the file was read whole; a file that can't be
// read whole replaces nothing.
TEST(DungeonScriptImport, AFileReadWholeBecomesTheCurrentDungeonAndNoOtherDoes) {
  ASSERT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  vtest::TempDir dir;
  testing::internal::CaptureStderr();
  // The checks run from no current dungeon to a good import and then to a refused one, so the last
  // step has something that could wrongly be replaced.
  EXPECT_FALSE(VRKInterface::ImportScriptFile((dir / "missing.script").c_str()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't open file"), std::string::npos);
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);

  // An empty file, or none named, is said once, as the description it is.
  vtest::WriteWholeFile(dir / "empty.script", "");
  const struct {
    std::string path;
    std::string err;
  } refused[] = {
      {dir / "empty.script", "ERROR:Dungeon description " + (dir / "empty.script") + " is empty, nothing read\n"},
      {"", "ERROR:Dungeon description: no file named, nothing read\n"},
  };
  for (const auto& c : refused) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(VRKInterface::ImportScriptFile(c.path.c_str()));
    EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()), c.err);
    EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  }
  testing::internal::CaptureStderr();
  // A null path is treated like an empty one and gets the same message.
  EXPECT_FALSE(VRKInterface::ImportScriptFile(nullptr));
  EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()),
            "ERROR:Dungeon description: no file named, nothing read\n");

  // The REM line has exactly 1,023 characters before its line break, so the carriage return isn't
  // counted towards the limit. The last line has no line break and must still be carried out.
  vtest::WriteWholeFile(dir / "d.script", "REM " + std::string(1019, 'x') + "\r\nCHANGE MAP 1\nTILE PIT X 2 Y 2");
  EXPECT_TRUE(VRKInterface::ImportScriptFile((dir / "d.script").c_str()));
  Dungeon* current = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetNumberOfMaps(), 2);
  EXPECT_EQ(current->GetTile(2, 2, 1) >> 5, DM_TILE_PIT);

  vtest::WriteWholeFile(dir / "long.script", "CHANGE MAP 3\nTILE PIT X 2 Y 2\nREM " + std::string(1026, 'x') + "\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(VRKInterface::ImportScriptFile((dir / "long.script").c_str()));
  EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()),
            "ERROR:Dungeon description " + (dir / "long.script") +
                " line 3: the line is longer than 1023 characters, the rest is not read\n");
  // The same pointer and the old count of 2 together show that the current dungeon was neither
  // replaced nor written to.
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), current);
  EXPECT_EQ(current->GetNumberOfMaps(), 2);
  VRKInterface::UnloadCurrentMasterDungeon();
}

// Line numbers are 64-bit: past 2^31 lines, a line is named by its own number
// (the source is told of the lines before it instead of reading them).
TEST(DungeonScriptImport, LinesPastTwoToTheThirtyFirstAreNamedRight) {
  vtest::TempDir dir;
  vtest::WriteWholeFile(dir / "d.script", "CHANGE MAP 1\nTILE PIT X 2 Y 2\nREM " + std::string(1100, 'x') + "\n");
  ScriptSource source;
  uint64_t size = 0;
  ASSERT_TRUE(source.OpenText((dir / "d.script").c_str(), nullptr, ZFile::kAnyFile, &size));
  // The lines are skipped after opening and before any reading. The refused third line is then
  // 2147483647 + 3 = 2147483650, which a signed 32-bit number can't hold.
  source.SkipLineNumbers(2147483647);
  auto dungeon = std::make_unique<MasterDungeon>();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadDungeonScriptSource(dungeon.get(), &source));
  EXPECT_EQ(vtest::StripAnsi(testing::internal::GetCapturedStderr()),
            "ERROR:Dungeon description " + (dir / "d.script") +
                " line 2147483650: the line is longer than 1023 characters, the rest is not read\n");
  // The source stays at the refused line, so a caller can still ask where the reading stopped.
  EXPECT_EQ(source.GetLineNumber(), 2147483650u);
}

TEST(DungeonScriptRealData, PcDungeonWritesAndReadsBack) {
  VORNAK_REQUIRE_REAL_DATA();
  auto owned = std::make_unique<MasterDungeon>();
  MasterDungeon& real = *owned;
  ZFile file;
  ASSERT_TRUE(file.ReadFile(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT").c_str(), true));
  ASSERT_TRUE(real.Load(&file, false));
  const std::string text = ExportText(real);
  const std::vector<std::string> lines = vtest::SplitLines(text);
  // The totals belong to this one data file. A change in what the writer puts out, even a single
  // remark line, moves the line count.
  EXPECT_EQ(lines.size(), 17446u);
  EXPECT_NE(text.find("\nSET STARTING_POINT X 1 Y 3 F 2 M 0\n"), std::string::npos);
  EXPECT_EQ(CountLinesStarting(lines, "CHANGE MAP "), 14);
  EXPECT_EQ(CountLinesStarting(lines, "TILE "), 12004);
  EXPECT_EQ(CountLinesStarting(lines, "ITEM "), 1839);
  const char* const categories[] = {"DOOR",   "TELEPORTER", "TEXT",   "ACTUATOR", "CREATURE", "WEAPON",
                                    "CLOTHING", "POTION",   "SCROLL", "CHEST",    "MISC"};
  // The order is that of the category numbers 0 to 10, and the counts add up to the 1,839 item
  // lines above.
  const int perCategory[] = {170, 175, 91, 684, 182, 102, 121, 28, 46, 12, 228};
  // The blank and # end the category word, so a longer word with the same beginning isn't counted.
  for (int c = 0; c < 11; c++)
    EXPECT_EQ(CountLinesStarting(lines, std::string("ITEM ") + categories[c] + " #"), perCategory[c]) << categories[c];
  EXPECT_EQ(CountLinesStarting(lines, "LIST ADD "), 279);
  EXPECT_EQ(CountLinesStarting(lines, "LIST ADD CREATURE "), 42);
  EXPECT_EQ(CountLinesStarting(lines, "LIST ADD WALL_DECORATION "), 168);
  EXPECT_EQ(CountLinesStarting(lines, "LIST ADD FLOOR_DECORATION "), 37);
  EXPECT_EQ(CountLinesStarting(lines, "LIST ADD DOOR_ORNATE "), 32);

  auto copy = ReadText(text);
  // The reader's creatures are of type 0: maps that hold creatures but have
  // no type 0 in their list get a 0 appended.
  for (int m = 0; m < real.GetNumberOfMaps(); m++) {
    tDMMapDescriptor& d = real.descriptors[m];
    const int count = Dungeon::CreatureTypeCount(d);
    // Of the fourteen maps, only 0 and 9 keep their creature list as it was.
    const bool appended = (m >= 1 && m <= 8) || (m >= 10 && m <= 13);
    EXPECT_EQ(Dungeon::CreatureTypeCount(copy->descriptors[m]), count + (appended ? 1 : 0)) << "map " << m;
    if (appended) {
      EXPECT_EQ(copy->maps[m].creatureTypes[count], 0) << "map " << m;
      // The creature count is in the upper four bits, so adding 0x10 raises it by one. The loaded
      // dungeon is given the same extra entry as the copy, which lets the full comparison below
      // cover every list.
      d.doorsCreatures = static_cast<uint8_t>(d.doorsCreatures + 0x10);
      real.maps[m].creatureTypes[count] = 0;
    }
  }
  ExpectSameMaps(real, *copy);
}
