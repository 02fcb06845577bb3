// The information panels and the help view, seen through the video service's
// recorder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "mui/GDDoorPictures.h"
#include "mui/GDInfoPanels.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/UIElement.h"
#include "mui/VRKX_Strings.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VornakCore.h"
#include "support/Capture.h"
#include "support/TempDir.h"
#include "MapViewTestTools.h"

namespace {

using vtest::DrawRecorder;
using vtest::FindText;
using vtest::Rgb;
using vtest::tRecordedCall;

// Calls the drawing functions while a recorder is alive and checks the calls it took by text,
// place, colour, order and picture address. A test builds an element or a small dungeon in memory,
// draws, then hands the result of Take() to ExpectText or Pictures. Take() also empties the
// recorder, so a later Take() sees just what was drawn since. The suite setup starts the core and
// the UI hooks first, and the help view tests also need the door pictures loaded, since their
// expected lists hold slot addresses.
std::unique_ptr<UIElement> Panel(int w, int h) {
  std::unique_ptr<UIElement> e(new UIElement());
  e->SetDimension(w, h);
  return e;
}

// The pictures drawn, as (slot picture, x, y).
struct tPut {
  // Compared by address, so two empty pictures from different slots still count as different.
  GImage* image;
  int x, y;
  // Lets EXPECT_EQ compare whole vectors of tPut, order included.
  bool operator==(const tPut& o) const { return image == o.image && x == o.x && y == o.y; }
};

// Drops texts and rectangles and keeps the drawing order, so a test can check a whole list of
// pictures at once.
std::vector<tPut> Pictures(const std::vector<tRecordedCall>& calls) {
  std::vector<tPut> puts;
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kImage) puts.push_back({c.image, c.x1, c.y1});
  }
  return puts;
}

// Shadows repeat the words of their text one pixel off, so the place and colour given here are
// those of the coloured call. A failed ASSERT_NE leaves this helper only; the calling test goes
// on.
void ExpectText(const std::vector<tRecordedCall>& calls, const std::string& text, int x, int y,
                Rgb colour) {
  const tRecordedCall* c = FindText(calls, text);
  ASSERT_NE(c, nullptr) << text;
  EXPECT_EQ(c->x1, x) << text;
  EXPECT_EQ(c->y1, y) << text;
  EXPECT_EQ(c->colour, colour) << text;
}

class InfoPanels : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. A fixture that declares its own SetUpTestSuite
  // hides this one and has to call it by name, as HelpView does.
  static void SetUpTestSuite() {
    VornakCore::Init();
    VRKApp_InstallUIHooks();
  }
};

TEST_F(InfoPanels, TheVersionLineNamesTheCore) {
  DrawRecorder recorder;
  // A null element is accepted here, and the line then lands at (0, 0).
  EXPECT_TRUE(GraphicsDisplayer::DisplayVRKVersion(nullptr));
  std::vector<tRecordedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Vornak K0.90.epsilon Core 9 (Shade)");
  EXPECT_EQ(calls[0].x1, 0);
  EXPECT_EQ(calls[0].y1, 0);
  EXPECT_EQ(calls[0].colour, (Rgb{255, 255, 0}));
  // The stand-alone forms draw nothing.
  EXPECT_TRUE(DisplayVRKVersion());
  EXPECT_TRUE(DisplayWelcome());
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(InfoPanels, TheWelcomePanelPlacesItsTextsByTheElementsSize) {
  auto panel = Panel(640, 480);
  DrawRecorder recorder;
  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelWelcome(panel.get()));
  std::vector<tRecordedCall> calls = recorder.Take();
  const Rgb yellow{255, 255, 0};
  ExpectText(calls, "Start New Dungeon", 78, 160, yellow);
  ExpectText(calls, "Load Data", 370, 160, yellow);
  ExpectText(calls, "v 0.90.epsilon", 560, 2, yellow);
  ExpectText(calls, "Welcome to Vornak !", 160, 80, yellow);
  // Each text has its black shadow one pixel right and down, drawn first.
  ASSERT_GE(calls.size(), 2u);
  // The last two calls are a text and its shadow only because this panel ends with a text;
  // anything drawn after it would shift both.
  const tRecordedCall& last = calls.back();
  const tRecordedCall& shadow = calls[calls.size() - 2];
  EXPECT_EQ(shadow.text, last.text);
  EXPECT_EQ(shadow.colour, (Rgb{0, 0, 0}));
  EXPECT_EQ(shadow.x1, last.x1 + 1);
  EXPECT_EQ(shadow.y1, last.y1 + 1);
  // The frame and the inner field come first.
  ASSERT_EQ(calls[0].kind, tGFXCall::kRectangle);
  EXPECT_EQ((std::vector<int>{calls[0].x1, calls[0].y1, calls[0].x2, calls[0].y2}),
            (std::vector<int>{0, 0, 640, 480}));
  EXPECT_TRUE(calls[0].filled);
  // Index 5 counts on five calls coming before the inner field. Calls 1 to 4 are not checked here.
  EXPECT_EQ(calls[5].colour, (Rgb{144, 64, 0}));
  // The field is inset by 20 on all sides: 640 - 20 = 620 and 480 - 20 = 460.
  EXPECT_EQ((std::vector<int>{calls[5].x1, calls[5].y1, calls[5].x2, calls[5].y2}),
            (std::vector<int>{20, 20, 620, 460}));
}

TEST_F(InfoPanels, OtherPanelsFillTheirElement) {
  auto panel = Panel(300, 200);
  DrawRecorder recorder;
  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelStartNewDungeon(panel.get()));
  EXPECT_TRUE(GraphicsDisplayer::DisplayTester2(panel.get()));
  std::vector<tRecordedCall> calls = recorder.Take();
  // Both functions drew into the same recorder, so the three calls belong to the two together, in
  // calling order.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].colour, (Rgb{96, 96, 96}));
  EXPECT_EQ(calls[1].colour, (Rgb{96, 96, 96}));
  EXPECT_EQ(calls[2].colour, (Rgb{144, 64, 0}));
  // The same inset of 20 as on the welcome panel: 300 - 20 = 280, and 200 - 20 = 180 below.
  EXPECT_EQ(calls[2].x2, 280);
  EXPECT_EQ(calls[2].y2, 180);

  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelAbout(panel.get()));
  calls = recorder.Take();
  ExpectText(calls, "Vornak v 0.9.x", 80, 160, Rgb{255, 255, 0});
  ExpectText(calls, "Thanks go to VO Vodavazod", 80, 200, Rgb{255, 255, 0});
  ExpectText(calls, "Close", 80, 380, Rgb{255, 255, 0});
  int lines = 0;
  for (const tRecordedCall& c : calls) {
    // Black texts are the shadows; leaving them out counts each line once.
    if (c.kind == tGFXCall::kText && c.colour != Rgb{0, 0, 0}) lines++;
  }
  EXPECT_EQ(lines, 11);
}

TEST_F(InfoPanels, TheFilePanelListsTheDungeonFilesWithoutChangingDirectory) {
  vtest::TempDir dir;
  vtest::ScopedChdir here(dir.path());
  auto panel = Panel(400, 300);
  {
    DrawRecorder recorder;
    EXPECT_TRUE(GraphicsDisplayer::DisplayPanelFileOp(panel.get()));
    std::vector<tRecordedCall> calls = recorder.Take();
    ExpectText(calls, "File Directory:", 20, 20, Rgb{255, 255, 0});
    // With no files to list, "Close" moves up to 60, one empty row below the place of the first
    // entry at 40.
    ExpectText(calls, "Close", 20, 60, Rgb{255, 255, 0});
  }
  std::filesystem::create_directories("gamedata/dm1/pc");
  // Written out of order and in mixed case. The list is expected as a, b, C, which is not plain
  // byte order, as that would put C.DAT first; the upper-case extension counts too.
  for (const char* name : {"b.dat", "a.dat", "C.DAT", "notes.txt"}) {
    vtest::WriteWholeFile(std::string("gamedata/dm1/pc/") + name, "x");
  }
  std::filesystem::path before = std::filesystem::current_path();
  DrawRecorder recorder;
  EXPECT_TRUE(GraphicsDisplayer::DisplayPanelFileOp(panel.get()));
  std::vector<tRecordedCall> calls = recorder.Take();
  EXPECT_EQ(std::filesystem::current_path(), before);
  ExpectText(calls, "00: a.dat", 20, 40, Rgb{255, 255, 0});
  // Row 01 has a second colour, while rows 00 and 02 share the first.
  ExpectText(calls, "01: b.dat", 20, 60, Rgb{192, 192, 255});
  ExpectText(calls, "02: C.DAT", 20, 80, Rgb{255, 255, 0});
  // Entries are 20 apart from 40, then one row stays empty: 40 + 3 * 20 + 20 = 120.
  ExpectText(calls, "Close", 20, 120, Rgb{255, 255, 0});
  EXPECT_EQ(FindText(calls, "03: notes.txt"), nullptr);
}

// The picture slots are globals filled once for the whole suite, so these tests read them and must
// not replace them.
class HelpView : public InfoPanels {
 protected:
  static void SetUpTestSuite() {
    InfoPanels::SetUpTestSuite();
    // Pictures of files that are not there: empty, but each slot its own.
    vtest::TempDir empty;
    vtest::ScopedChdir here(empty.path());
    vtest::Capture([] { return GD_LoadDoors(); });
  }
};

TEST_F(HelpView, AFirstGameMapShowsItsDoorsCreaturesAndOrnaments) {
  std::unique_ptr<Dungeon> d = vtest::FloorDungeon(5, 5, 2);
  tDMMapDescriptor& desc = d->descriptors[1];
  // Two door types of four bits, the low one first: 0x21 gives types 1 and 2, drawn at x 0 and 50.
  desc.doorTypes = 0x21;
  d->AddMapCreature(1, 3);
  d->AddMapCreature(1, 24);
  // Ornament 4 of a first-game map is drawn from slot 6, two further on; a second-game map uses
  // its number unshifted.
  d->maps[1].doorOrnaments[0] = 4;
  // Or-ed in rather than assigned, so that bits already set in this field survive.
  desc.doorsCreatures |= 1;
  DrawRecorder recorder;
  EXPECT_TRUE(GD_DisplayHelpText(d.get(), 1, 300));
  std::vector<tRecordedCall> calls = recorder.Take();
  std::vector<tPut> expected = {{gDoors[1], 0, 300},
                                {gDoors[2], 50, 300},
                                {gCreatures[3], 0, 350},
                                {gCreatures[24], 50, 350},
                                {gDM2DoorsOrnates[6], 0, 400}};
  EXPECT_EQ(Pictures(calls), expected);
  ExpectText(calls, "MAP 002 / 002", 0, 0, Rgb{255, 128, 192});
  ExpectText(calls, "X/Y (00/00) AX/AY (00/00)", 0, 200, Rgb{255, 192, 230});
  ExpectText(calls, "Floor", 400, 20, Rgb{144, 192, 192});
}

TEST_F(HelpView, IndexesOutsideTheirTablesDrawNothing) {
  std::unique_ptr<Dungeon> d = vtest::FloorDungeon(5, 5, 1);
  // The low type, 9, has no picture but keeps its column, so type 0 from the high bits lands at x
  // 50 and not at 0.
  d->descriptors[0].doorTypes = 0x09;
  d->maps[0].doorOrnaments[0] = 20;
  // One door ornament is counted, so the number 20 set above is really looked up.
  d->descriptors[0].doorsCreatures = 1;
  DrawRecorder recorder;
  EXPECT_TRUE(GD_DisplayHelpText(d.get(), 0, 0));
  std::vector<tPut> expected = {{gDoors[0], 50, 0}};
  EXPECT_EQ(Pictures(recorder.Take()), expected);

  // Second-game lists: creature 200 and floor ornament 75 are null slots.
  std::unique_ptr<Dungeon> sk = vtest::FloorDungeon(5, 5, 1, true);
  tDMMapDescriptor& ext = sk->extDescriptors[0];
  // Type 3 comes from the low four bits and is drawn; type 12 from the high four has no picture.
  ext.doorTypes = 0xC3;
  // The low four bits count one door ornament, the high four count two creatures.
  ext.doorsCreatures = 0x21;
  ext.floors = 40;  // only the 16 stored bytes are read
  sk->maps[0].creatureTypes[0] = 87;
  sk->maps[0].creatureTypes[1] = 200;
  sk->maps[0].doorOrnaments[0] = 15;
  for (int i = 0; i < 16; i++) sk->maps[0].floorOrnaments[i] = static_cast<uint8_t>(i == 2 ? 75 : 80);
  EXPECT_TRUE(GD_DisplayHelpText(sk.get(), 0, 10));
  std::vector<tPut> puts = Pictures(recorder.Take());
  // One door, one creature, one door ornament, and 15 of the 16 floor ornaments, since number 75
  // is skipped.
  ASSERT_EQ(puts.size(), 1u + 1u + 1u + 15u);
  EXPECT_EQ(puts[0], (tPut{gDM2Doors[3], 0, 10}));
  EXPECT_EQ(puts[1], (tPut{gDM2Creatures[87], 0, 60}));
  EXPECT_EQ(puts[2], (tPut{gDM2DoorsOrnates[15], 0, 110}));
  EXPECT_EQ(puts[3], (tPut{gDM2FloorOrnates[80], 0, 160}));
  // Column 15 stands at 15 * 50 = 750: the skipped ornament in column 2 leaves a gap and the rest
  // do not move up.
  EXPECT_EQ(puts.back(), (tPut{gDM2FloorOrnates[80], 750, 160}));

  // No dungeon, or a map number outside the model: nothing at all.
  EXPECT_TRUE(GD_DisplayHelpText(nullptr, 0, 0));
  EXPECT_TRUE(GD_DisplayHelpText(d.get(), 256, 0));
  EXPECT_TRUE(GD_DisplayHelpText(d.get(), -1, 0));
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(HelpView, TheObjectsOfTheCursorCellAreListedInTheirCategorysColour) {
  struct tCase {
    int category;
    // Offset and value of the bytes to set in the object's raw record.
    std::vector<std::pair<int, uint8_t>> bytes;
    std::string line;
    Rgb colour;
  };
  // The top bit of a weapon's byte 2 is ignored, so 0x80 | 2 is still a Torch, and so are the top
  // three bits of a potion's byte 3: 0xE0 | 6 gives 6. Numbers without a name, such as weapon 100
  // or creature 0xFF, leave the category word alone.
  const tCase cases[] = {
      {5, {{2, 2}}, "Weapon : Torch", {255, 255, 255}},
      {5, {{2, 0x80 | 2}}, "Weapon : Torch", {255, 255, 255}},
      {5, {{2, 100}}, "Weapon", {255, 255, 255}},
      {8, {{3, 0xE0 | 6}}, std::string("Potion : ") + poStrings[6], {0, 0, 255}},
      {10, {{2, 0}}, std::string("Misc : ") + miscStrings[0], {0, 255, 0}},
      {4, {{4, 24}}, "Red Dragon", {220, 0, 0}},
      {4, {{4, 0xFF}}, "Creature", {220, 0, 0}},
      {0, {}, "Door", {192, 192, 192}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::unique_ptr<Dungeon> d = vtest::FloorDungeon(5, 5, 1);
    // An initializer_list cannot be made from the case's vector, so the object is put in without
    // bytes and they are written afterwards through GetItemPointer.
    std::initializer_list<std::pair<int, uint8_t>> none{};
    vtest::PutObject(*d, 0, 0, 0, c.category, 0, none);
    for (const auto& b : c.bytes) d->GetItemPointer(c.category, 0)[b.first] = b.second;
    DrawRecorder recorder;
    EXPECT_TRUE(GD_DisplayHelpText(d.get(), 0, 0));
    ExpectText(recorder.Take(), c.line, 400, 40, c.colour);
  }
}

TEST_F(HelpView, TheTesterShowsTheHelpViewItsMenuAndADiagonal) {
  std::unique_ptr<Dungeon> d = vtest::FloorDungeon(5, 5, 3);
  auto panel = Panel(800, 600);
  panel->SetParam("DUNGEON", d.get());
  // The parameter carries the map number itself in the pointer value, not an address. Index 2 is
  // titled 003.
  panel->SetParam("MAP", reinterpret_cast<void*>(static_cast<intptr_t>(2)));
  DrawRecorder recorder;
  // Its first call loads the help view's pictures, here all missing.
  vtest::Outcome first = vtest::Capture([&] { return GraphicsDisplayer::DisplayTester(panel.get()); });
  EXPECT_TRUE(first.result);
  std::vector<tRecordedCall> calls = recorder.Take();
  ExpectText(calls, "MAP 003 / 003", 0, 0, Rgb{255, 128, 192});
  ExpectText(calls, "PROJECT", 16, 16, Rgb{255, 255, 160});
  ExpectText(calls, "HELP", 416, 16, Rgb{255, 255, 160});
  // Menu rows are 18 apart below the heading at 16, so row 6 is at y 124.
  ExpectText(calls, "Import", 16, 16 + 6 * 18, Rgb{192, 192, 0});
  ExpectText(calls, "Clouds", 316, 16 + 12 * 18, Rgb{192, 192, 0});
  ExpectText(calls, "Map Door Decorations List", 116, 16 + 10 * 18, Rgb{192, 192, 0});
  // The pictures of the help view sit at y = 512.
  std::vector<tPut> puts = Pictures(calls);
  ASSERT_FALSE(puts.empty());
  EXPECT_EQ(puts[0].y, 512);
  EXPECT_TRUE(GraphicsDisplayer::DisplayTester(nullptr));
  // The pixels of the diagonal, without a window, are not recorded; the
  // texts of a missing dungeon are not drawn.
  EXPECT_EQ(FindText(recorder.Take(), "MAP 001 / 003"), nullptr);
}

}  // namespace
