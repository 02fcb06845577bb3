// The door, creature and ornament pictures of the help view, read from a
// data directory of the test's own.

#include "mui/GDDoorPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "support/Capture.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"
#include "support/TextTools.h"
#include "PictureFileTools.h"

namespace {

// Checks which picture files GD_LoadDoors opens, in what order, and what it leaves in the global
// picture tables. ExpectedFiles builds the list of 218 paths from names held in the test, and the
// error lines caught by Capture show which paths the loader tried. Put and Bmp supply
// flat-coloured files in a temporary directory, and ExpectSlots goes over a table from end to end.
// The tables are global and outlive a test, so the tests call GD_LoadDoors before they read them.
std::string Bmp(int width, int height, uint32_t rgb) {
  return vtest::PatternBmp(width, height, [&](int, int) { return rgb; });
}

void Put(const std::string& backslashPath, const std::string& bytes) {
  vtest::PutFile(backslashPath, bytes);
}

// Reads up to each separator with getline, so "-|-|Square Grid" gives "-", "-" and "Square Grid".
// An empty text gives no parts, and an empty part at the very end would be lost, so the nameless
// entries that close the floor list need their "-" to be counted.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The files in the order the tables are filled, written out from the tables
// of names: "-" stands for an entry without a name, a name in brackets is one
// of the editor's own creature pictures.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> files;
  for (const std::string& door : Split("Iron Grate|Wooden|Metal|Force Field", '|')) {
    files.push_back("packages\\master\\doors\\" + door + " D1.bmp");
  }
  // Iron Grate stands at positions 0, 8 and 11 and Clan Stone Door at 4 and 10. A repeated name
  // adds its path again, because the list has one path for each table slot, not one for each file
  // on disk.
  for (const std::string& door :
       Split("Iron Grate|Wooden Door|Metal|Porticullis|Clan Stone Door|Skull Grate|Thorn Roots|"
             "Web Door|Iron Grate|Demon Gate|Clan Stone Door|Iron Grate",
             '|')) {
    files.push_back("packages\\skullkeep\\doors\\" + door + " D1.bmp");
  }
  for (const std::string& creature :
       Split("Giant Scorpion|Swamp Slime|Giggler|Wizards Eye|Pain Rat|Ruster|Screamer|Rockpile|"
             "Ghost|Stone Golem|Mummy|Black Flame|Skeleton|Couatl|Jawa|Magenta Worm|Trolin|"
             "Giant Wasp|Animated Armour|Materializer|Water Elemental|Oitu|Demon|Lord Chaos|"
             "Red Dragon|Evil Lord|Grey Lord",
             '|')) {
    files.push_back("packages\\master\\creatures\\" + creature + " - Front.bmp");
  }
  // A name's position is the creature type, and the bracketed names carry that type in their file
  // name. Adding or dropping an entry therefore shifts the paths of the bracketed ones after it.
  std::vector<std::string> dm2 = Split(
      "Thorn Demon|Cavern Table|Vortex|Amplifier|Bush|Pillar|Stalagmite|Boulder|Face Pillar|Glop|"
      "Laboratory Table|Stone Altar|Rocky|Giggler|Thicket Thief|Tiger Striped Worm|Spectre|"
      "Power Crystal|Tree Gorgon|Fountain|Tree|Obelisk (Marks)|Skull Brazier|Lord Dragoth|Cave In|"
      "Wood Table|Magik Cauldron|[Evil Attack Minion]|Tower Bat|Archer-Guard|...|Vexirk King|"
      "Dark Vexirk|[Pit Ghost]|[Merchant]|Cavern Bat|Spiked Capstan|Evil Fountain|Mummy|"
      "Pipe Shaft|...|Lightning Rod|[SarDes Minion]|[Evil Scout Minion]|Merchant Guard|Barrel|"
      "Magik Reflector|Boiler|[Scout Minion]|[Attack Minion]|[Carry Minion]|[Fetch Minion]|"
      "[Guard Minion]|[U-Haul Minion]|Pulse Rod|Flame Orb|Veg Mouth|[Tombstone]|"
      "[Merchant Tombstone]|Trading Table (Sells)|Trading Table (Buys)|[Obelisk]|[Obelisk]|"
      "[Obelisk]|Wood Directions|Skeleton|Axeman|[Bad Merchant]|[Magik Merchant]|"
      "[Evil Scout Minion]|Void Door|Steam Engine|Axeman Thief|Ghost|Wolf|Cavern Table|"
      "[Dragoth Attack Minion]|Stone Table|[Door Ghost]|Stone Table|Floorspikes|Spiked Wall|"
      "Dru Tan|Cavern Table|Flying Chest|Pedistal|...|[Evil Attack Minion]",
      '|');
  EXPECT_EQ(dm2.size(), 88u);
  for (size_t type = 0; type < dm2.size(); type++) {
    const std::string& name = dm2[type];
    // The brackets are cut off and the type is put in front as two hex digits: type 27 gives "1B -
    // Evil Attack Minion.bmp" and type 87 gives "57 - Evil Attack Minion.bmp". front() needs a
    // name that is not empty.
    if (name.front() == '[') {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%02X", static_cast<unsigned>(type));
      files.push_back("vrk\\dm2\\creatures\\" + std::string(hex) + " - " +
                      name.substr(1, name.size() - 2) + ".bmp");
    } else {
      files.push_back("packages\\skullkeep\\creatures\\" + name + " - Front.bmp");
    }
  }
  // Ornament files are numbered in decimal, unlike the creatures above. A nameless entry still has
  // a file name with its number: door ornament 0 becomes "00 - .bmp", and floor ornament 18, named
  // ".", becomes "18 - ..bmp".
  auto numbered = [&](const std::string& folder, int entry, const std::string& name) {
    char number[8];
    std::snprintf(number, sizeof(number), "%02d", entry);
    files.push_back("vrk\\dm2\\" + folder + "\\" + number + " - " + (name == "-" ? "" : name) +
                    ".bmp");
  };
  std::vector<std::string> doorOrnates =
      Split("-|-|Square Grid|Metal Bars|Jeweled Decoration|Wood Ven|Arched Grid|Square Lock|"
            "Metal Block|Golden Dragons|Red Triangle Lock|Triangle Lock|Force Field Yellow|"
            "Damaged Metal|-|Copper Circle",
            '|');
  for (size_t i = 0; i < doorOrnates.size(); i++) {
    numbered("door ornates", static_cast<int>(i), doorOrnates[i]);
  }
  std::vector<std::string> floorOrnates = Split(
      "-|Rock|Arch Cave to Forest|-|Hexagonal Pad|Swamp|Arch Cave to Cave|Flowers|Fire Rift|Grid|"
      "Cauldron Top|Rounded Grid|Pad|-|Arch Forest to Village|Arch Village to Forest|-|"
      "Cave Hexagonal Pad|.|-|-|-|-|Arch Forest to Crypt|Teleporter Pad|-|Arch Angel|"
      "Arch Crypt to Fog|Arch Stone to Stone|Arch Forest to Forest|Dirt|Arch Wood|"
      "Arch Forest to Fog|-|Arch Portal to Void|Power Pad|Arch Void to Portal|-|-|-|Void Tile|-|-|"
      "Spirit Circle|-|Cave Pit Filled|-|-|-|-|Arch Forest|-|-|-|Arch Forest to Keep|"
      "Arch Keep to Forest|-|Wooden Pit Trap|Swamp|-|Zo Mountain|Bush Cut|Vi Altar|"
      "Ghost Merchant|Cave Circle|Zo Portal|Lightning Rod Engine|-|-|-",
      '|');
  EXPECT_EQ(floorOrnates.size(), 70u);
  for (size_t i = 0; i < floorOrnates.size(); i++) {
    numbered("floor ornates", static_cast<int>(i), floorOrnates[i]);
  }
  // Slot 80 stands apart from the run 0 to 69 and is loaded last. It brings the total to 4 + 12 +
  // 27 + 88 + 16 + 70 + 1 = 218.
  numbered("floor ornates", 80, "Floorspikes");
  return files;
}

// Both bounds are inclusive. The array is taken by reference so that N is its real size and the
// slots outside the range are checked to be null as well. A failed ASSERT_NE leaves this helper
// but not the test that called it.
template <size_t N>
void ExpectSlots(GImage* (&table)[N], size_t filledFrom, size_t filledTo, const char* name) {
  for (size_t i = 0; i < N; i++) {
    if (i >= filledFrom && i <= filledTo) {
      ASSERT_NE(table[i], nullptr) << name << " " << i;
    } else {
      EXPECT_EQ(table[i], nullptr) << name << " " << i;
    }
  }
}

class DoorPictures : public ::testing::Test {
 protected:
  // dir_ has to be declared before here_, whose initializer uses its path. Members are destroyed
  // in reverse order, so here_ goes while the directory object still exists.
  vtest::TempDir dir_;
  vtest::ScopedChdir here_{dir_.path()};
};

// A missing file does not make the load fail: the slot gets a picture that is not valid and has
// width 0. Errors come one for each slot, so a file shared by three slots is reported three times.
TEST_F(DoorPictures, WithNoFilesEveryFilledSlotHoldsAnEmptyPictureAndEachFileIsReportedOnce) {
  vtest::Outcome load = vtest::Capture([] { return GD_LoadDoors(); });
  EXPECT_TRUE(load.result);
  std::vector<std::string> expected;
  // Named as they are opened, with '/'.
  for (std::string file : ExpectedFiles()) {
    for (char& c : file) {
      if (c == '\\') c = '/';
    }
    expected.push_back("ERROR:Can't open file " + file);
  }
  ASSERT_EQ(expected.size(), 218u);
  EXPECT_EQ(vtest::SplitLines(load.err), expected);
  EXPECT_EQ(load.out, "");

  ExpectSlots(gDoors, 0, 3, "gDoors");
  ExpectSlots(gDM2Doors, 0, 11, "gDM2Doors");
  ExpectSlots(gCreatures, 0, 26, "gCreatures");
  ExpectSlots(gDM2Creatures, 0, 87, "gDM2Creatures");
  ExpectSlots(gDM2DoorsOrnates, 0, 15, "gDM2DoorsOrnates");
  for (int i = 0; i < kGDFloorOrnateSlots; i++) {
    // Slots 70 to 79 and those above 80 must stay null, so code that walks this table has to test
    // for null before it asks IsValid.
    bool filled = i <= 69 || i == 80;
    EXPECT_EQ(gDM2FloorOrnates[i] != nullptr, filled) << i;
    if (filled) {
      EXPECT_FALSE(gDM2FloorOrnates[i]->IsValid()) << i;
    }
  }
  for (GImage* picture : gDM2Creatures) {
    if (picture != nullptr) {
      EXPECT_FALSE(picture->IsValid());
    }
  }
  EXPECT_FALSE(gDoors[0]->IsValid());
  EXPECT_EQ(gDoors[0]->GetWidth(), 0u);

  // The library's own list names the same files in the same order.
  ASSERT_EQ(GD_DoorPictureFileCount(), 218);
  for (int i = 0; i < 218; i++) {
    EXPECT_EQ(GD_DoorPictureFile(i)->path, ExpectedFiles()[static_cast<size_t>(i)]);
  }
  // Valid indices run from 0 to 217; one past the end and a negative index both give null.
  EXPECT_EQ(GD_DoorPictureFile(218), nullptr);
  EXPECT_EQ(GD_DoorPictureFile(-1), nullptr);
}

TEST_F(DoorPictures, EveryPictureIsHalvedAndSharedFilesGiveSeparatePictures) {
  // Sizes are halved by integer division, so 100 x 61 becomes 50 x 30 and the odd row is lost.
  // With one colour over the whole picture, the pixel read back does not depend on how the halving
  // combines pixels.
  Put("packages\\master\\doors\\Iron Grate D1.bmp", Bmp(100, 61, 0x102030));
  Put("packages\\skullkeep\\doors\\Iron Grate D1.bmp", Bmp(8, 6, 0x405060));
  Put("vrk\\dm2\\creatures\\1B - Evil Attack Minion.bmp", Bmp(10, 10, 0xFF0000));
  Put("vrk\\dm2\\creatures\\57 - Evil Attack Minion.bmp", Bmp(12, 12, 0x00FF00));
  Put("packages\\skullkeep\\creatures\\Thorn Demon - Front.bmp", Bmp(20, 4, 0x0000FF));
  Put("packages\\skullkeep\\creatures\\... - Front.bmp", Bmp(6, 6, 0x111111));
  Put("vrk\\dm2\\floor ornates\\18 - ..bmp", Bmp(4, 4, 0x222222));
  Put("vrk\\dm2\\door ornates\\00 - .bmp", Bmp(14, 2, 0x333333));
  // The eight files serve twelve slots: the skullkeep Iron Grate fills three, the creature named
  // "..." fills 30, 40 and 86, and the other six files fill one each.
  vtest::Outcome load = vtest::Capture([] { return GD_LoadDoors(); });
  EXPECT_TRUE(load.result);
  // Twelve slots find their file.
  EXPECT_EQ(vtest::SplitLines(load.err).size(), 218u - 12u);

  struct tCase {
    GImage* picture;
    unsigned width, height;
    int red;
  };
  const tCase cases[] = {
      {gDoors[0], 50, 30, 0x10},          {gDM2Doors[0], 4, 3, 0x40},
      {gDM2Doors[8], 4, 3, 0x40},         {gDM2Doors[11], 4, 3, 0x40},
      {gDM2Creatures[27], 5, 5, 0xFF},    {gDM2Creatures[87], 6, 6, 0x00},
      {gDM2Creatures[0], 10, 2, 0x00},    {gDM2Creatures[30], 3, 3, 0x11},
      {gDM2Creatures[86], 3, 3, 0x11},    {gDM2FloorOrnates[18], 2, 2, 0x22},
      {gDM2DoorsOrnates[0], 7, 1, 0x33},
  };
  for (const tCase& c : cases) {
    ASSERT_NE(c.picture, nullptr);
    EXPECT_TRUE(c.picture->IsValid());
    EXPECT_EQ(c.picture->GetWidth(), c.width);
    EXPECT_EQ(c.picture->GetHeight(), c.height);
    EXPECT_EQ(c.picture->GetRed(0, 0), c.red);
  }
  // Slots that share a file must hold separate objects, so that releasing one slot's picture does
  // not touch another's.
  EXPECT_NE(gDM2Doors[0], gDM2Doors[8]);
  EXPECT_NE(gDM2Doors[8], gDM2Doors[11]);
  EXPECT_NE(gDM2Creatures[30], gDM2Creatures[40]);

  // A second load makes new pictures and releases those of the first (the
  // leak checker sees any it keeps).
  ASSERT_TRUE(vtest::Capture([] { return GD_LoadDoors(); }).result);
  EXPECT_EQ(gDoors[0]->GetWidth(), 50u);
  EXPECT_EQ(gDM2FloorOrnates[75], nullptr);
}

TEST_F(DoorPictures, ATruncatedPictureLeavesAnEmptySlotAndLoadingGoesOn) {
  std::string wooden = Bmp(10, 10, 0xABCDEF);
  // Forty bytes hold the 14-byte BMP file header and a part of what follows, far less than a 10 x
  // 10 picture needs. The file can be opened but not read, which is a different failure from a
  // missing one.
  Put("packages\\master\\doors\\Wooden D1.bmp", wooden.substr(0, 40));
  Put("packages\\master\\doors\\Metal D1.bmp", Bmp(6, 4, 0x010203));
  vtest::Outcome load = vtest::Capture([] { return GD_LoadDoors(); });
  EXPECT_TRUE(load.result);
  std::vector<std::string> lines = vtest::SplitLines(load.err);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ERROR:Can't open file packages/master/doors/Iron Grate D1.bmp");
  // Slot 0 is missing and slot 1 is cut short, so the second line belongs to Wooden. It must be an
  // error, but not the one for a file that can't be opened; rfind with position 0 tests for a
  // prefix.
  EXPECT_EQ(lines[1].rfind("ERROR:", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].find("Can't open file"), std::string::npos) << lines[1];
  ASSERT_NE(gDoors[1], nullptr);
  EXPECT_FALSE(gDoors[1]->IsValid());
  ASSERT_NE(gDoors[2], nullptr);
  EXPECT_TRUE(gDoors[2]->IsValid());
  EXPECT_EQ(gDoors[2]->GetWidth(), 3u);
  EXPECT_EQ(gDoors[2]->GetHeight(), 2u);
}

}  // namespace
