/*
 * Builds Lands of Lore style savegames byte by byte, loads them through LoreSavegame and checks
 * the text that Extract dumps. SaveBuilder fills a zeroed buffer at fixed offsets, and LoadAndDump
 * writes it to a file, loads it, extracts it and hands back the text with the captured output. The
 * tests then pick out lines by their prefix. The dump names items through a chain: an inventory
 * word selects an item record, and that record's type word selects a row of vrk/LOL_Items.csv.
 * That table is found relative to the working directory, so it has to be written before
 * LoadAndDump runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "eob/LoreSavegame.h"
#include "support/Capture.h"
#include "support/TempDir.h"
#include "support/TextTools.h"

namespace {

using vtest::Capture;
using vtest::TempDir;

// A savegame of the full size whose fields are set by the test.
struct SaveBuilder {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(LoreSavegame::kFileSize, 0);
  // Stores the low byte first, so Word(at, 500), which is 0x01F4, writes F4 and then 01.
  void Word(size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // The cast to unsigned comes before the shift so that a negative value is split by its bit
  // pattern. 1234 is 0x4D2 and is stored as D2 04 00 00.
  void Long(size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  // Copies the characters without a terminator. The zeroed buffer supplies it, provided that the
  // bytes after the text are still untouched.
  void Text(size_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
  size_t Champion(int c) const { return LoreSavegame::kChampionOffset + c * LoreSavegame::kChampionSize; }
  size_t Item(int i) const { return LoreSavegame::kItemsOffset + i * LoreSavegame::kItemSize; }
};

// Loads the bytes and dumps them from inside dir, where the test puts its
// own item table.
struct Dump {
  bool loaded = false;
  bool extracted = false;
  std::string text;
  vtest::Outcome o;
};

// Changes into dir first, because both save.dat and the item table are opened by relative names. A
// new LoreSavegame is made on each call, so nothing read by an earlier call can show up in a later
// dump.
Dump LoadAndDump(const TempDir& dir, const std::vector<uint8_t>& bytes) {
  Dump d;
  vtest::ScopedChdir in(dir.path());
  vtest::WriteWholeFile("save.dat", std::string(bytes.begin(), bytes.end()));
  d.o = Capture([&] {
    ZFile file;
    file.ReadFile("save.dat", true);
    LoreSavegame save;
    d.loaded = save.Load(&file);
    ZFile out;
    d.extracted = save.Extract(&out);
    // The write is ended before the data is taken. The text is copied into d because out goes away
    // when the lambda returns.
    out.EndWrite();
    d.text.assign(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
    return true;
  });
  return d;
}

// Types count from the first row below the header: 0 is Nothing, 1 is Long Sword and 2 is Ration.
void WriteItemTable(const TempDir& dir) {
  std::filesystem::create_directories(dir / "vrk");
  vtest::WriteWholeFile(dir / "vrk/LOL_Items.csv", "ITEM;WEIGHT\nNothing;0\nLong Sword;5\nRation;1\n");
}

// A last line without a newline counts too: end becomes text.size(), and at then moves past it and
// ends the loop. The returned lines carry no newline.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, start.size(), start) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(LoreSavegame, DumpsTheSaveNameChampionsInventoryItemsAndMaps) {
  TempDir dir;
  WriteItemTable(dir);
  SaveBuilder s;
  s.Text(0, "Before the castle");
  s.Text(s.Champion(0) + 2, "Conrad");
  s.Word(s.Champion(0) + 57, 35);
  s.Word(s.Champion(0) + 59, 40);
  s.Word(s.Champion(0) + 61, 7);
  s.Word(s.Champion(0) + 63, 12);
  s.bytes[s.Champion(0) + 102] = 3;
  s.bytes[s.Champion(0) + 103] = 0xFF;  // a signed level
  s.Long(s.Champion(0) + 108, 1234);
  s.Long(s.Champion(0) + 116, 99999);
  s.Word(s.Item(0) + 12, 1);  // item record 0: a long sword
  s.Word(s.Item(7) + 12, 2);
  s.bytes[s.Item(7) + 11] = 4;
  s.bytes[s.Item(7) + 14] = 9;
  s.Word(s.Item(8) + 12, 77);  // no such row
  // Inventory words are two bytes each, so offset 2 is slot 1 and points at item record 7, of type
  // 2, a Ration. Offset 4 is slot 2, whose 500 lies beyond the 400 item records and must come out
  // as type FFFF with no name.
  s.Word(LoreSavegame::kInventoryOffset + 2, 7);
  s.Word(LoreSavegame::kInventoryOffset + 4, 500);
  // The dump shows the first 1024 bytes of a map, so index 1023 is the last one expected in the
  // text and index 1024 must stay out of it.
  s.bytes[LoreSavegame::kMapsOffset + 1023] = 0xAB;
  s.bytes[LoreSavegame::kMapsOffset + 1024] = 0xCD;  // not dumped
  s.bytes[LoreSavegame::kMapsOffset + 29 * LoreSavegame::kMapSize] = 0x5E;

  Dump d = LoadAndDump(dir, s.bytes);
  ASSERT_TRUE(d.loaded);
  ASSERT_TRUE(d.extracted);
  EXPECT_EQ(d.o.err, "");
  EXPECT_EQ(d.text.compare(0, 31, "SAVE NAME: Before the castle\n\nC"), 0) << d.text.substr(0, 80);
  EXPECT_NE(d.text.find("CHAMPION 0: Conrad\nHP:   0035 / 0040\nMana: 0007 / 0012\n"
                        "Fighter: 03 XP = 001234\nThief:   -1 XP = 000000\nWizard:  00 XP = 099999\n"),
            std::string::npos);
  // A champion with an empty name still gets its block.
  EXPECT_NE(d.text.find("\nCHAMPION 2: \n"), std::string::npos);

  const std::vector<std::string> inventory = LinesStarting(d.text, "Inventory ");
  ASSERT_EQ(inventory.size(), 50u);
  EXPECT_EQ(inventory[0], "Inventory 00 = [0000]=[0001] Long Sword");
  EXPECT_EQ(inventory[1], "Inventory 01 = [0007]=[0002] Ration");
  EXPECT_EQ(inventory[2], "Inventory 02 = [01F4]=[FFFF] ");
  // Slot 49 was left at zero, which is a reference to item record 0 and not an empty slot, so it
  // repeats the Long Sword.
  EXPECT_EQ(inventory[49], "Inventory 49 = [0000]=[0001] Long Sword");

  const std::vector<std::string> items = LinesStarting(d.text, "Item ");
  ASSERT_EQ(items.size(), 400u);
  EXPECT_EQ(items[7], "Item 007 = [0002] Ration\t\t Map = 04 / Charges = 9");
  // Type 77 is 0x4D and has no row in the table: the number is still printed and the name is left
  // blank.
  EXPECT_EQ(items[8], "Item 008 = [004D] \t\t Map = 00 / Charges = 0");

  const std::vector<std::string> maps = LinesStarting(d.text, "M");
  std::vector<std::string> mapLines;
  for (const std::string& line : maps) {
    // The prefix M also matches the "Mana:" lines. Their colon stands at index 4, while in "M00:"
    // it stands at index 3, which tells them apart.
    if (line.size() > 4 && line[3] == ':') mapLines.push_back(line);
  }
  ASSERT_EQ(mapLines.size(), 30u);
  // Five characters for "M00: " and three for each of the 1024 bytes, as in "AB ".
  for (const std::string& line : mapLines) EXPECT_EQ(line.size(), 5u + 3 * 1024) << line.substr(0, 4);
  EXPECT_EQ(mapLines[0].substr(mapLines[0].size() - 3), "AB ");
  EXPECT_EQ(mapLines[29].substr(0, 8), "M29: 5E ");
  EXPECT_EQ(d.text.find("CD "), std::string::npos);
}

TEST(LoreSavegame, AnAllZeroInventoryNamesItemRecordZeroFiftyTimes) {
  TempDir dir;
  WriteItemTable(dir);
  SaveBuilder s;
  s.Word(s.Item(0) + 12, 2);
  Dump d = LoadAndDump(dir, s.bytes);
  const std::vector<std::string> inventory = LinesStarting(d.text, "Inventory ");
  ASSERT_EQ(inventory.size(), 50u);
  for (size_t i = 0; i < inventory.size(); ++i) {
    EXPECT_EQ(inventory[i], "Inventory " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " = [0000]=[0002] Ration");
  }
}

TEST(LoreSavegame, WithoutTheItemTableTheDumpHasNoNames) {
  TempDir dir;
  SaveBuilder s;
  s.Word(s.Item(0) + 12, 1);
  Dump d = LoadAndDump(dir, s.bytes);
  EXPECT_TRUE(d.extracted);
  // A missing item table is reported on the error stream but does not fail the extraction, and the
  // numbers are still dumped.
  EXPECT_EQ(d.o.err, "ERROR:Can't open file vrk/LOL_Items.csv\n");
  EXPECT_NE(d.text.find("Inventory 00 = [0000]=[0001] \n"), std::string::npos);
  EXPECT_EQ(LinesStarting(d.text, "Item ").size(), 400u);
}

TEST(LoreSavegame, NullFilesAndShortSavegames) {
  LoreSavegame save;
  EXPECT_FALSE(save.Load(nullptr));
  EXPECT_FALSE(save.Extract(nullptr));

  // A short savegame: what it holds is read, the rest is reported and left
  // as it was, and the maps are zero.
  TempDir dir;
  WriteItemTable(dir);
  SaveBuilder full;
  full.Text(0, "Full");
  // This marks the first byte of map 0 in the full save. The later dump of the short save has to
  // show 00 there.
  full.bytes[LoreSavegame::kMapsOffset] = 0x11;
  LoadAndDump(dir, full.bytes);
  std::vector<uint8_t> shortSave(100, 0);
  std::memcpy(shortSave.data(), "Short", 5);
  Dump d = LoadAndDump(dir, shortSave);
  EXPECT_TRUE(d.loaded);
  EXPECT_TRUE(d.extracted);
  EXPECT_NE(d.text.find("SAVE NAME: Short\n"), std::string::npos);
  EXPECT_NE(d.text.find("M00: 00 00"), std::string::npos);
  // The notice about the early end goes to the standard output, while Load itself still succeeds.
  EXPECT_NE(d.o.out.find("EOF!"), std::string::npos) << d.o.out;
  EXPECT_EQ(LinesStarting(d.text, "Inventory ").size(), 50u);
}

}  // namespace
