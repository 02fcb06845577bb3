// The map panel, read back from the video service's recorder, and the
// map-editing input called directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MapViewTestTools.h"
#include "MuiTestTools.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerGFX.h"
#include "mui/ServerUI.h"
#include "mui/ShellHooks.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "support/TextTools.h"

namespace {

using vtest::Rgb;
using vtest::tRecordedCall;

// Checks the map panel by the calls it makes to the video service and by the state its input
// handler leaves behind. One fixture gives each test a new element, sets named parameters on it,
// draws under a recorder and returns the recorded calls. A second fixture builds on it with a
// three-map dungeon and passes key arrays and mouse states straight to the handler. Parameters on
// the element link the two halves: the handler writes the map, cursor and marker there, and the
// drawing reads the map and cursor back. The dungeon goes in as a bare pointer, so a test has to
// keep it alive while it draws or sends events.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(vtest::tMarkerFiles{}));

// Parameters are passed as void pointers, so a number travels as the pointer's value and is never
// an address to follow. Going through intptr_t keeps the sign: -3 goes in and Get() returns -3.
void* IntValue(int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }

// The framework builds a new fixture object for each test, so parameters and the element's
// once-only report do not carry over from one test to the next.
class MapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The element is created with both its drawing function and its input handler, but the tests
    // call these two directly, so no event loop is needed.
    element_.reset(UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap,
                                                 UIAux_MapEditor));
    // This position shifts the map picture: it is drawn 48 and 60 pixels into the element, hence
    // at (52, 64). The texts, the bars and the mouse positions used below do not include the 4
    // pixels.
    element_->SetPosition(4, 4);
    element_->SetDimension(600, 600);
    element_->AssociateParameter("MAP", IntValue(0));
    element_->AssociateParameter("CURSORX", IntValue(0));
    element_->AssociateParameter("CURSORY", IntValue(0));
  }

  // Stores the bare pointer and leaves ownership with the caller. A null pointer puts the element
  // back to having no dungeon.
  void Show(Dungeon* d) { element_->AssociateParameter("DUNGEON", d); }
  void Set(const char* name, int value) { element_->AssociateParameter(name, IntValue(value)); }
  int Get(const char* name) {
    return static_cast<int>(reinterpret_cast<intptr_t>(element_->GetParam(name)));
  }

  // The recorder has to exist before the drawing starts, and it lives just for this one drawing.
  // The calls come back in the order they were made, which the tests of shadows and bars rely on.
  std::vector<tRecordedCall> Draw() {
    vtest::DrawRecorder recorder;
    GraphicsDisplayer::DisplayPanelMap(element_.get());
    return recorder.Take();
  }

  // The panel's lines for the cursor cell (x, y).
  std::vector<std::string> LinesAt(Dungeon* d, int x, int y) {
    // MAP is left alone, so the cell belongs to the map set last. The cursor stays on this cell
    // afterwards, and a later Draw() shows the same cell again.
    Show(d);
    Set("CURSORX", x);
    Set("CURSORY", y);
    return vtest::TextsOf(Draw());
  }

  // CreateBasicElement hands over a raw pointer; holding it here deletes the element at the end of
  // the test.
  std::unique_ptr<UIElement> element_;
};

// Compares whole lines, so trailing spaces count: a nameless object is expected as "A:001 " with
// its blank at the end.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// Each element writes the map report of the first dungeon it shows, once: a
// second drawing, or another dungeon given to it, writes none; another
// element writes its own.
TEST_F(MapPanelTest, EachElementReportsItsFirstDungeonOnce) {
  // Counts reports by their final line on standard output. The inner block ends the recorder
  // before the captured text is fetched, and the capture is closed on each call so that counts do
  // not add up between calls.
  auto reports = [](UIElement* e) {
    testing::internal::CaptureStdout();
    {
      vtest::DrawRecorder recorder;
      GraphicsDisplayer::DisplayPanelMap(e);
    }
    return vtest::Occurrences(testing::internal::GetCapturedStdout(), "XAN>Report done.");
  };
  std::unique_ptr<Dungeon> first = vtest::FloorDungeon(5, 5), second = vtest::FloorDungeon(7, 7);
  EXPECT_EQ(reports(element_.get()), 0u);  // no dungeon yet
  Show(first.get());
  EXPECT_EQ(reports(element_.get()), 1u);
  EXPECT_EQ(reports(element_.get()), 0u);
  // The element has used up its report on the first dungeon, so a new dungeon does not bring
  // another.
  Show(second.get());
  EXPECT_EQ(reports(element_.get()), 0u);
  // The second dungeon has already been shown without a report. One report from this new element
  // proves that the memory of having reported belongs to the element, not to the dungeon or the
  // process.
  std::unique_ptr<UIElement> other(
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
  other->AssociateParameter("DUNGEON", second.get());
  EXPECT_EQ(reports(other.get()), 1u);
  EXPECT_EQ(reports(other.get()), 0u);
}

TEST_F(MapPanelTest, WithoutADungeonOnlyNoMapAndItsShadow) {
  std::vector<tRecordedCall> calls = Draw();
  // Fatal on purpose: the indexing below needs both calls. The black shadow must come first, one
  // pixel down and right, so that the yellow text is painted over it.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "NO MAP");
  EXPECT_EQ(calls[0].colour, (Rgb{0, 0, 0}));
  EXPECT_EQ(calls[0].x1, 1);
  EXPECT_EQ(calls[0].y1, 1);
  EXPECT_EQ(calls[1].text, "NO MAP");
  EXPECT_EQ(calls[1].colour, (Rgb{255, 255, 0}));
  EXPECT_EQ(calls[1].x1, 0);
  EXPECT_EQ(calls[1].y1, 0);
}

TEST_F(MapPanelTest, HeaderMapListAndThePictureOfTheMapShown) {
  auto d = vtest::FloorDungeon(5, 5, 2);
  d->descriptors[1].offsetX = 3;
  d->descriptors[1].offsetY = 12;
  Show(d.get());
  Set("MAP", 1);
  std::vector<tRecordedCall> calls = Draw();
  // The second number is the last map's index, not the count: two maps give 2 - 1 = 01. The header
  // is also drawn as a black shadow, so the yellow colour checks that the upper copy was found.
  const tRecordedCall* header = vtest::FindText(calls, "DUNGEON 01 / 01 MAPS");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->colour, (Rgb{255, 255, 0}));
  // Offsets are printed in decimal with two digits, 12 staying "12". The object numbers in the
  // inspector are hexadecimal instead.
  const tRecordedCall* offset = vtest::FindText(calls, "OFFSET 03 / 12");
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->colour, (Rgb{255, 128, 255}));
  EXPECT_EQ(offset->y1, 20);
  // The list has one row per map, 18 pixels apart: map 0 at y 40, map 1 at 40 + 18 = 58. The map
  // shown is the brighter one.
  const tRecordedCall* other = vtest::FindText(calls, "00");
  const tRecordedCall* shown = vtest::FindText(calls, "01");
  ASSERT_NE(other, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(other->colour, (Rgb{96, 96, 96}));
  EXPECT_EQ(shown->colour, (Rgb{220, 220, 192}));
  EXPECT_EQ(other->x1, 2);
  EXPECT_EQ(other->y1, 40);
  EXPECT_EQ(shown->y1, 58);
  // Checked before the loop, which would pass without testing anything if no picture had been
  // drawn.
  ASSERT_EQ(vtest::CountKind(calls, tGFXCall::kImage), 1);
  for (const tRecordedCall& c : calls) {
    if (c.kind != tGFXCall::kImage) continue;
    EXPECT_EQ(c.x1, 52);
    EXPECT_EQ(c.y1, 64);
    ASSERT_NE(c.image, nullptr);
    // The picture spans the whole grid of 32 cells at 16 pixels, 32 * 16 = 512, even though the
    // map is 5 cells wide.
    EXPECT_EQ(c.image->GetWidth(), 512u);
    // The cursor cell (0, 0) is lit: floor (192) plus (32, 128, 32).
    EXPECT_EQ(vtest::PixelOf(*c.image, 8, 8), (Rgb{224, 255, 224}));
    // x 24 falls in cell 24 / 16 = 1, beside the cursor, so the floor keeps its plain grey. In the
    // cursor cell the green sum 192 + 128 = 320 is held at 255.
    EXPECT_EQ(vtest::PixelOf(*c.image, 24, 8), (Rgb{192, 192, 192}));
  }
}

TEST_F(MapPanelTest, TheInspectorDescribesTheCursorCell) {
  auto d = vtest::FloorDungeon();
  // A tile byte has its type in the top three bits and its flags in the lower five: a door, type
  // 4, with flags 0x0C is 4 * 32 + 12 = 0x8C. For a door, 0x04 means closed and 0x08 north/south.
  // The lists name lines that must be present, not the full output.
  const struct {
    DM_TILE tile;
    std::vector<std::string> lines;
  } kCases[] = {
      {DM_TILE_DOOR << 5 | 0x0C, {"TILE : (4) Door", "CLOSED : 1", "DIRECTION : North/South"}},
      {DM_TILE_DOOR << 5, {"CLOSED : 0", "DIRECTION : West/East"}},
      {DM_TILE_FLOOR << 5 | 0x07, {"TILE : (1) Floor", "ITEM : 0", "FUNC : 7", "RANDOM SEED : 07"}},
      {DM_TILE_PIT << 5 | 0x0D, {"OPEN : 1", "HIDDEN : 1", "IMAGINARY : 1"}},
      {DM_TILE_STAIRS << 5 | 0x04, {"LEADING : Up", "DIRECTION : West/East"}},
      {DM_TILE_TELEPORTER << 5 | 0x18, {"ITEM : 1", "OPEN : 1", "HAZE : 0"}},
      {DM_TILE_TRICKWALL << 5 | 0x04, {"TILE : (6) Fake wall", "OPEN : 1", "IMAGINARY : 0"}},
      {DM_TILE_EXTERN << 5, {"TILE : (7) Extern", "--------"}},
  };
  for (const auto& c : kCases) {
    // The same cell is overwritten for each case, so nothing from the previous tile should remain
    // in the lines.
    d->SetTile(0, 2, 3, c.tile, false);
    std::vector<std::string> lines = LinesAt(d.get(), 2, 3);
    EXPECT_TRUE(Has(lines, "CURSOR : 02 03"));
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(lines, line)) << line;
  }
  // The cursor is still on (2, 3) and the cell still holds the last case, the extern tile, so this
  // drawing supplies the position and colour that LinesAt() drops.
  std::vector<tRecordedCall> calls = Draw();
  const tRecordedCall* tile = vtest::FindText(calls, "TILE : (7) Extern");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->x1, 610);
  EXPECT_EQ(tile->y1, 30);
  EXPECT_EQ(tile->colour, (Rgb{255, 0, 255}));
}

TEST_F(MapPanelTest, ObjectsOfTheCursorCellAreListedWithTheirNames) {
  auto d = vtest::FloorDungeon();
  // Three objects in one cell. They are placed as categories 4, 2, 5 and expected in the list as
  // 5, 2, 4: the one placed last comes first.
  vtest::PutObject(*d, 0, 1, 1, 4, 0, {{4, 0xFF}});
  vtest::PutObject(*d, 0, 1, 1, 2, 7);
  vtest::PutObject(*d, 0, 1, 1, 5, 5, {{2, 2}});
  // Category 3 takes its name from a different list on a wall than on a floor. Here value 3 on the
  // wall reads "Item", while value 8 on the floor cell (3, 1) reads "Carried Item".
  d->SetTile(0, 2, 1, DM_TILE_WALL << 5, false);
  vtest::PutObject(*d, 0, 2, 1, 3, 26, {{2, 3}});
  vtest::PutObject(*d, 0, 3, 1, 3, 27, {{2, 8}});
  // The two sides of the end of the name list: with 53 names the last index is 52, "Bones", and 53
  // must give an empty name instead of reading past the end.
  vtest::PutObject(*d, 0, 3, 1, 10, 0, {{2, 52}});
  vtest::PutObject(*d, 0, 3, 1, 10, 1, {{2, 53}});

  // The comma operator runs the three settings in order and then yields the result of Draw(), the
  // last operand.
  std::vector<tRecordedCall> calls = (Show(d.get()), Set("CURSORX", 1), Set("CURSORY", 1), Draw());
  // A line is the category as one hexadecimal digit, the object's number as three, then a space
  // and the name. Number 26 therefore shows as 01A and category 10 as A.
  const char* const kLines[] = {"5:005 Torch", "2:007 ", "4:000 "};
  for (int i = 0; i < 3; i++) {
    const tRecordedCall* line = vtest::FindText(calls, kLines[i]);
    ASSERT_NE(line, nullptr) << kLines[i];
    EXPECT_EQ(line->x1, 610);
    EXPECT_EQ(line->y1, 180 + 20 * i);
  }
  EXPECT_EQ(vtest::FindText(calls, "5:005 Torch")->colour, (Rgb{255, 255, 255}));
  EXPECT_EQ(vtest::FindText(calls, "4:000 ")->colour, (Rgb{220, 0, 0}));
  EXPECT_TRUE(Has(LinesAt(d.get(), 2, 1), "3:01A Item"));
  std::vector<std::string> floor = LinesAt(d.get(), 3, 1);
  EXPECT_TRUE(Has(floor, "A:001 "));  // past the 53 names
  EXPECT_TRUE(Has(floor, "A:000 Bones"));
  EXPECT_TRUE(Has(floor, "3:01B Carried Item"));
}

TEST_F(MapPanelTest, FaceBytesOfTheCursorCell) {
  auto d = vtest::FloorDungeon();
  // The test owns this zeroed buffer and lends it to the dungeon; it has to cover all face levels
  // because SetFaceTile() finds its place inside it.
  std::vector<uint8_t> faces(static_cast<size_t>(Dungeon::kFaceLevels) * Dungeon::kFaceLevelSize);
  d->faceBuffer = faces.data();
  const int bytes[4] = {0x88, 0x00, 0xE0, 0x01};
  for (int f = 0; f < 4; f++) ASSERT_TRUE(d->SetFaceTile(0, 4, 2, f, bytes[f]));
  std::vector<tRecordedCall> calls = (Show(d.get()), Set("CURSORX", 4), Set("CURSORY", 2), Draw());
  // The vector is declared after the dungeon and so dies first. Taking the pointer back here keeps
  // the dungeon's destructor from seeing freed memory, and it comes before the ASSERT below, which
  // may leave the test early.
  d->faceBuffer = nullptr;
  // The four bytes appear in face order 0 to 3 as two hexadecimal digits each; a zero byte is
  // printed as 00, not left out.
  const tRecordedCall* line = vtest::FindText(calls, "F: 88 00 E0 01");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->x1, 610);
  EXPECT_EQ(line->y1, 120);
  EXPECT_EQ(line->colour, (Rgb{220, 255, 220}));
}

TEST_F(MapPanelTest, CategoryBarsFromTheHeaderCounts) {
  auto d = vtest::FloorDungeon();
  // A bar is up to 150 pixels high, standing on y 590, and 1022 objects fill it. So 1022 gives y
  // 440, 511 gives 590 - 75 = 515, no objects leave the top at 590, and 60000 is held at the full
  // height.
  d->header.objectCounts[5] = 1022;
  d->header.objectCounts[3] = 511;
  d->header.objectCounts[10] = 60000;  // more than a list holds: a full bar
  Show(d.get());
  std::vector<tRecordedCall> rectangles;
  for (const tRecordedCall& c : Draw()) {
    if (c.kind == tGFXCall::kRectangle) rectangles.push_back(c);
  }
  // Sixteen categories with five rectangles each, in category order. The lambda below depends on
  // that layout: the filled bar of a category is the fourth of its five.
  ASSERT_EQ(rectangles.size(), 16u * 5);
  auto filled = [&](int category) { return rectangles[static_cast<size_t>(category) * 5 + 3]; };
  const tRecordedCall weapons = filled(5);
  EXPECT_TRUE(weapons.filled);
  // Columns are 10 pixels wide starting at x 620, so category 5 runs from 620 + 5 * 10 = 670 to
  // 680.
  EXPECT_EQ((std::vector<int>{weapons.x1, weapons.y1, weapons.x2, weapons.y2}),
            (std::vector<int>{670, 440, 680, 590}));
  EXPECT_EQ(weapons.colour, (Rgb{255, 255, 255}));
  EXPECT_EQ(filled(3).y1, 515);
  EXPECT_EQ(filled(10).y1, 440);
  EXPECT_EQ(filled(0).y1, 590);
  // Around the filled bar stand unfilled frames at fixed heights: first the half, 590 - 75 = 515,
  // and last the full height at 440.
  const tRecordedCall first = rectangles[0], last = rectangles[4];
  EXPECT_EQ((std::vector<int>{first.x1, first.y1, first.x2, first.y2}),
            (std::vector<int>{620, 515, 630, 590}));
  EXPECT_EQ(first.colour, (Rgb{128, 128, 128}));
  EXPECT_FALSE(first.filled);
  // The quarter and three-quarter frames, with fractions cut off: 37.5 becomes 37, giving 590 - 37
  // = 553, and 112.5 becomes 112, giving 478.
  EXPECT_EQ(rectangles[1].y1, 553);
  EXPECT_EQ(rectangles[2].y1, 478);
  EXPECT_EQ(rectangles[2].colour, (Rgb{96, 96, 96}));
  EXPECT_EQ(last.y1, 440);
  EXPECT_EQ(last.colour, (Rgb{255, 255, 255}));
}

TEST_F(MapPanelTest, ADungeonOfNoMapsShowsTheHeaderAloneAndKeepsMapZero) {
  auto d = vtest::FloorDungeon();
  // Just the count is cleared; the map storage is still there, which is why maps[0] can be read at
  // the end of the test.
  d->header.numberOfMaps = 0;
  Show(d.get());
  std::vector<std::string> texts = vtest::TextsOf(Draw());
  // The last index is the count less one, here -1. The line appears twice because the shadow is a
  // text call of its own, and the exact comparison also rules out a map list, an inspector and any
  // other text.
  EXPECT_EQ(texts, (std::vector<std::string>{"DUNGEON 00 / -1 MAPS", "DUNGEON 00 / -1 MAPS"}));
  int keys[ServerUI::kKeyCount] = {};
  // Key 281 asks for the next map. With a last index of -1 a careless upper limit could leave MAP
  // at -1; it has to stay 0.
  keys[281] = 1;
  tMouseState mouse{};
  UIAux_MapEditor(element_.get(), keys, mouse);
  EXPECT_EQ(Get("MAP"), 0);
  // A left press inside the picture: (60 - 48) / 16 and (70 - 60) / 16 both give 0, so it points
  // at cell (0, 0).
  mouse.bLeft = mouse.bButtonDown = mouse.bHeld = 1;
  mouse.x = 60;
  mouse.y = 70;
  keys[281] = 0;
  UIAux_MapEditor(element_.get(), keys, mouse);
  EXPECT_EQ(d->maps[0].tiles[0], DM_TILE_FLOOR << 5);
}

TEST_F(MapPanelTest, AMapBeyondTheCountDrawsNoMap) {
  auto d = vtest::FloorDungeon(5, 5, 2);
  Show(d.get());
  // The valid maps are 0 and 1. The header still prints the number asked for, while the picture is
  // left out; -3 checks the same at the lower end.
  Set("MAP", 7);
  std::vector<tRecordedCall> calls = Draw();
  EXPECT_EQ(vtest::CountKind(calls, tGFXCall::kImage), 0);
  EXPECT_NE(vtest::FindText(calls, "DUNGEON 07 / 01 MAPS"), nullptr);
  Set("MAP", -3);
  EXPECT_EQ(vtest::CountKind(Draw(), tGFXCall::kImage), 0);
  Set("MAP", 0);
  // With a valid map again, just the cursor is outside the 32 by 32 grid, on both axes. The map
  // must still be drawn, and the inspector must vanish instead of reading a cell that does not
  // exist.
  Set("CURSORX", -1);
  Set("CURSORY", 40);
  calls = Draw();
  EXPECT_EQ(vtest::CountKind(calls, tGFXCall::kImage), 1);
  for (const std::string& text : vtest::TextsOf(calls)) {
    EXPECT_EQ(text.find("CURSOR"), std::string::npos) << text;
  }
}

TEST_F(MapPanelTest, AnObjectThatLinksToItselfIsListedOnce) {
  auto d = vtest::FloorDungeon();
  // The first two bytes of a record link to the next object, low byte first. Writing the object's
  // own reference there makes a chain with no end, which a listing that just follows links would
  // never leave.
  dm_Reference ref = vtest::PutObject(*d, 0, 1, 1, 5, 3, {{2, 2}});
  uint8_t* record = d->GetItemPointer(5, 3);
  record[0] = static_cast<uint8_t>(ref & 0xFF);
  record[1] = static_cast<uint8_t>(ref >> 8);
  int listed = 0;
  // The comparison binds tighter than the conditional, so this adds 1 for a matching line and 0
  // otherwise.
  for (const std::string& line : LinesAt(d.get(), 1, 1)) listed += line == "5:003 Torch" ? 1 : 0;
  EXPECT_EQ(listed, 1);
}

// Tileset i of the fake project is one colour: (10 * i, 0, 0).
GImage** FakeProjectTileset(void* project, unsigned int i) {
  // Static because the caller receives pointers to these arrays and uses them after the function
  // has returned.
  static GImage tiles[16][16];
  static GImage* sets[16][16];
  // A null result tells the caller that there is no tileset, and the map then falls back on the
  // default pictures.
  if (project == nullptr || i >= 16) return nullptr;
  for (int t = 0; t < 16; t++) {
    // A picture is filled on the first request for its set and reused afterwards, so repeated
    // calls return the same pixels.
    if (!tiles[i][t].IsValid()) {
      tiles[i][t].SetDimensions(16, 16);
      tiles[i][t].Fill(MakeColor4(10 * i, 0, 0, 0));
    }
    sets[i][t] = &tiles[i][t];
  }
  return sets[i];
}

TEST_F(MapPanelTest, TheMapIsDrawnWithTheProjectTilesetOfItsGame) {
  // The other hooks stay null; this test supplies the tileset hook alone.
  tShellHooks hooks{};
  hooks.GetProjectTileset = FakeProjectTileset;
  ShellHooks::Install(hooks);
  int project = 0;
  // In the first game the wall set is ignored and tileset 0 is used, hence black. In the second
  // game it picks the tileset: 5 gives red 10 * 5 = 50 and 2 gives 20. Without a project the
  // default floor, 192, shows.
  const struct {
    bool secondGame;
    int wallSet;
    void* project;
    Rgb cell;
  } kCases[] = {{false, 5, &project, {0, 0, 0}},
                {true, 5, &project, {50, 0, 0}},
                {true, 2, &project, {20, 0, 0}},
                {true, 2, nullptr, {192, 192, 192}}};
  for (const auto& c : kCases) {
    auto d = vtest::FloorDungeon(5, 5, 1, c.secondGame);
    // The wall set sits in the upper four bits of this byte: set 5 is stored as 0x50.
    d->extDescriptors[0].byte14 = static_cast<uint8_t>(c.wallSet << 4);
    Show(d.get());
    element_->AssociateParameter("PROJECT", c.project);
    for (const tRecordedCall& call : Draw()) {
      if (call.kind == tGFXCall::kImage) {
        // Pixel (40, 24) lies in cell (2, 1). The cursor is on (0, 0), so its light does not alter
        // the colour compared here.
        EXPECT_EQ(vtest::PixelOf(*call.image, 40, 24), c.cell) << c.wallSet;
      }
    }
  }
  // Hooks are installed for the whole process; putting an empty set back keeps the fake tilesets
  // out of the tests that follow.
  ShellHooks::Install(tShellHooks{});
}

TEST_F(MapPanelTest, TheLayoutViewDrawsTheMapAloneAtTheElement) {
  {
    // This recorder lives in a block of its own, so it is gone before the second one starts.
    // Without a dungeon, and without an element, the view returns false and draws nothing.
    vtest::DrawRecorder recorder;
    EXPECT_FALSE(GraphicsDisplayer::DisplayMapLayout(element_.get()));
    EXPECT_FALSE(GraphicsDisplayer::DisplayMapLayout(nullptr));
    EXPECT_TRUE(recorder.Take().empty());
  }
  auto d = vtest::FloorDungeon(5, 5, 2);
  // The cursor is on (0, 0) as well. A plain wall grey of 64 there shows two things: map 1 was
  // drawn, and the cursor light of the panel was not added.
  d->SetTile(1, 0, 0, DM_TILE_WALL << 5, false);
  Show(d.get());
  Set("MAP", 1);
  vtest::DrawRecorder recorder;
  EXPECT_TRUE(GraphicsDisplayer::DisplayMapLayout(element_.get()));
  std::vector<tRecordedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, tGFXCall::kImage);
  // The picture sits at the element's own corner, not 48 and 60 pixels further in as on the panel.
  EXPECT_EQ(calls[0].x1, 4);
  EXPECT_EQ(calls[0].y1, 4);
  ASSERT_NE(calls[0].image, nullptr);
  EXPECT_EQ(calls[0].image->GetWidth(), 512u);
  EXPECT_EQ(vtest::PixelOf(*calls[0].image, 8, 8), (Rgb{64, 64, 64}));
  EXPECT_EQ(vtest::PixelOf(*calls[0].image, 24, 8), (Rgb{192, 192, 192}));
}

TEST_F(MapPanelTest, PanelMapUIDrawsNothing) {
  auto d = vtest::FloorDungeon();
  Show(d.get());
  vtest::DrawRecorder recorder;
  // Returns true in both cases, null included, so the result says nothing about whether there was
  // an element.
  EXPECT_TRUE(GraphicsDisplayer::PanelMap_UI(element_.get()));
  EXPECT_TRUE(GraphicsDisplayer::PanelMap_UI(nullptr));
  EXPECT_TRUE(recorder.Take().empty());
}

// --- input ---

class MapEditorTest : public MapPanelTest {
 protected:
  // The base has to run first, because Show() needs the element it creates.
  void SetUp() override {
    MapPanelTest::SetUp();
    dungeon_ = vtest::FloorDungeon(5, 5, 3);
    Show(dungeon_.get());
  }
  // One event: the keys pressed with it and the mouse.
  void Event(tMouseState mouse, std::vector<int> pressed = {}) {
    // A fresh array for each event, so a key from one event is never still down in the next.
    int keys[ServerUI::kKeyCount] = {};
    for (int k : pressed) keys[k] = ServerUI::kKeyPressed;
    EXPECT_TRUE(UIAux_MapEditor(element_.get(), keys, mouse));
  }
  static tMouseState At(int x, int y) {
    // Zeroing leaves all buttons and wheel flags off, so this alone is a plain mouse move.
    tMouseState m{};
    m.x = x;
    m.y = y;
    return m;
  }
  static tMouseState Press(int x, int y, bool left) {
    tMouseState m = At(x, y);
    // Both flags are set for the moment of pressing. A drag has bHeld without bButtonDown, and a
    // release has bButtonUp without bHeld; the tests build those from At().
    m.bButtonDown = m.bHeld = 1;
    (left ? m.bLeft : m.bRight) = 1;
    return m;
  }
  // Tiles are stored column by column with 256 places per column, although the grid is 32 high:
  // cell (1, 2) is at 1 * 256 + 2 = 258.
  DM_TILE Tile(int x, int y) { return dungeon_->maps[0].tiles[x * 256 + y]; }

  std::unique_ptr<Dungeon> dungeon_;
};

TEST_F(MapEditorTest, TheCursorFollowsTheMouse) {
  // The cell is (x - 48) / 16 and (y - 60) / 16, held within 0 to 31. So x 63 is still cell 0 and
  // 64 is cell 1, while 600 gives 552 / 16 = 34 and is held at 31. It may lie beyond the 5 by 5
  // map.
  const struct {
    int x, y, cx, cy;
  } kCases[] = {{47, 59, 0, 0}, {63, 75, 0, 0}, {64, 76, 1, 1}, {600, 600, 31, 31},
                {0, 0, 0, 0},   {-500, 9000, 0, 31}, {100, 120, 3, 3}};
  for (const auto& c : kCases) {
    Event(At(c.x, c.y));
    EXPECT_EQ(Get("CURSORX"), c.cx) << c.x;
    EXPECT_EQ(Get("CURSORY"), c.cy) << c.y;
  }
}

TEST_F(MapEditorTest, PageKeysAndTheWheelChangeTheMapWithinTheDungeon) {
  // The wheel arrives as a middle button with a direction flag. That alone must not change the
  // map; the copies below add bButtonDown, which marks an actual turn.
  tMouseState wheelUp = At(0, 0), wheelDown = At(0, 0);
  wheelUp.bWheelUp = wheelUp.bMiddle = 1;
  wheelDown.bWheelDown = wheelDown.bMiddle = 1;
  tMouseState wheelUpTurn = wheelUp, wheelDownTurn = wheelDown;
  wheelUpTurn.bButtonDown = wheelDownTurn.bButtonDown = 1;
  // Key 280 and wheel up go to the previous map, 281 and wheel down to the next, within 0 to 2.
  // With both keys in one event, 280 wins: 1 becomes 0.
  const struct {
    int from;
    tMouseState mouse;
    std::vector<int> keys;
    int to;
  } kCases[] = {
      {0, At(0, 0), {280}, 0},   {2, At(0, 0), {281}, 2},  {1, At(0, 0), {280}, 0},
      {1, At(0, 0), {281}, 2},   {1, wheelUp, {}, 1},      {1, wheelDown, {}, 1},
      {1, wheelUpTurn, {}, 0},   {1, wheelDownTurn, {}, 2}, {0, wheelUpTurn, {}, 0},
      {1, At(0, 0), {280, 281}, 0},
  };
  for (const auto& c : kCases) {
    Set("MAP", c.from);
    Event(c.mouse, c.keys);
    EXPECT_EQ(Get("MAP"), c.to) << "from " << c.from;
  }
  // Without a dungeon the map goes up to 255.
  Show(nullptr);
  // The first event reaches 255 and the second must stay there instead of going on to 256.
  Set("MAP", 254);
  Event(At(0, 0), {281});
  Event(At(0, 0), {281});
  EXPECT_EQ(Get("MAP"), 255);
}

TEST_F(MapEditorTest, ButtonsPaintFloorAndWallsAndRedrawOnce) {
  // The redraw counts below are taken with a window open and the graphics service not running.
  ASSERT_NE(vtest::OpenDummyWindow(), nullptr);
  ASSERT_FALSE(ServerGFX::IsRunning());
  // Type 0, a wall, with four of the low bits set. Painting must replace the type alone: floor is
  // 1 << 5 | 0x0F = 0x2F, and the wall brings back 0x0F.
  dungeon_->SetTile(0, 1, 1, 0x0F, false);
  vtest::DrawRecorder recorder;
  Event(Press(64, 76, true));
  EXPECT_EQ(Tile(1, 1), 0x2F);
  // Take() also empties the recorder, so each count covers the events since the previous one.
  EXPECT_EQ(vtest::CountKind(recorder.Take(), tGFXCall::kDisplay), 1);
  Event(Press(70, 80, false));
  EXPECT_EQ(Tile(1, 1), 0x0F);
  EXPECT_EQ(vtest::CountKind(recorder.Take(), tGFXCall::kDisplay), 1);
  // (75, 85) is still cell (1, 1), since 27 / 16 and 25 / 16 are both 1. Nothing has changed, so
  // nothing is redrawn; at x 90 the cell is 42 / 16 = 2 and one redraw is due.
  Event(At(75, 85));
  EXPECT_EQ(vtest::CountKind(recorder.Take(), tGFXCall::kDisplay), 0);
  Event(At(90, 85));  // the next cell
  EXPECT_EQ(vtest::CountKind(recorder.Take(), tGFXCall::kDisplay), 1);
  // A held button paints along the way; a middle button, a wheel turn and a
  // release do not.
  tMouseState drag = At(64, 92);
  drag.bHeld = drag.bLeft = 1;
  Event(drag);
  EXPECT_EQ(Tile(1, 2) >> 5, DM_TILE_FLOOR);
  // A wall is put back so that a stray floor painting by either of the next two events would be
  // noticed.
  dungeon_->SetTile(0, 1, 2, DM_TILE_WALL << 5, false);
  tMouseState middle = Press(64, 92, true);
  middle.bLeft = 0;
  middle.bMiddle = 1;
  Event(middle);
  tMouseState release = At(64, 92);
  // The left flag is set here too, as it names the button let go. Without bHeld or bButtonDown it
  // must not paint.
  release.bButtonUp = release.bLeft = 1;
  Event(release);
  EXPECT_EQ(Tile(1, 2), DM_TILE_WALL << 5);
}

TEST_F(MapEditorTest, DigitKeysChooseAMarkAndZeroGoesBackToPainting) {
  dungeon_->SetTile(0, 0, 0, DM_TILE_FLOOR << 5, false);
  dungeon_->SetTile(0, 0, 1, DM_TILE_WALL << 5, false);
  dungeon_->SetTile(0, 1, 0, DM_TILE_DOOR << 5, false);
  // Keys are character codes, so 51 is the digit 3: 48 + 3.
  Event(At(0, 0), {51});
  EXPECT_EQ(Get("MARKER"), 3);
  Event(Press(48, 60, true));
  // A mark goes to the cell pressed and to its neighbours along the sides, here (1, 0), where a
  // door takes it as well as a floor would. The diagonal (1, 1) gets none.
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 0, 0), 3);
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 1, 0), 3);
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 0, 1), 0);  // a wall keeps no mark
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 1, 1), 0);
  EXPECT_EQ(Tile(0, 1), DM_TILE_WALL << 5);
  // The right button does nothing while marking.
  Event(Press(48, 60, false));
  EXPECT_EQ(Tile(0, 0), DM_TILE_FLOOR << 5);
  Event(At(0, 0), {48});
  EXPECT_EQ(Get("MARKER"), 0);
  Event(Press(48, 76, true));
  EXPECT_EQ(Tile(0, 1), DM_TILE_FLOOR << 5);
  // Each digit 1 to 4, the first pressed winning.
  for (int digit = 1; digit <= 4; digit++) {
    // Key 52, the digit 4, is down in every round. With digit 2 the keys are 50 and 52 and the
    // marker must be 2, so the lowest digit is taken.
    Event(At(0, 0), {48 + digit, 52});
    EXPECT_EQ(Get("MARKER"), digit);
  }
}

// The tile bytes and marks of every cell of the grid, maps 0 to 2.
std::vector<int> Everything(const Dungeon& d) {
  // Covers 3 * 32 * 32 cells with two values each, 6144 numbers, so one comparison also catches
  // edits on another map or outside the map's size. It expects a dungeon with at least three maps.
  std::vector<int> cells;
  for (int m = 0; m < 3; m++) {
    for (int x = 0; x < 32; x++) {
      for (int y = 0; y < 32; y++) {
        cells.push_back(d.maps[m].tiles[x * 256 + y]);
        cells.push_back(d.GetMarkOnTile(m, x, y));
      }
    }
  }
  return cells;
}

TEST_F(MapEditorTest, PressesOffTheMapMoveTheCursorAndEditNothing) {
  // Beyond the 5 x 5 map the grid holds floor too, so that a mark or a wall
  // painted there would show.
  for (int x = 0; x < 32; x++) {
    for (int y = 0; y < 32; y++) dungeon_->SetTile(0, x, y, DM_TILE_FLOOR << 5, false);
  }
  // Taken after the grid is filled. As none of the events in the loop may edit, this one snapshot
  // serves all cases.
  const std::vector<int> before = Everything(*dungeon_);
  // Element coordinates; the map picture starts at (48, 60).
  const struct {
    int x, y, cx, cy;
    const char* where;
  } kCases[] = {
      {16, 148, 0, 5, "the map list"},          {586, 296, 31, 14, "right of the grid"},
      {296, 26, 15, 0, "the header"},           {47, 100, 0, 2, "a pixel left of the picture"},
      {100, 59, 3, 0, "a pixel above it"},      {128, 60, 5, 0, "a darkened cell right of the map"},
      {48, 140, 0, 5, "a darkened cell below"}, {300, 598, 15, 31, "below the grid"},
  };
  // Marker 0 paints tiles and 3 leaves marks; the two ways of editing have to respect the same
  // limits.
  for (int marker : {0, 3}) {
    Set("MARKER", marker);
    for (const auto& c : kCases) {
      for (bool left : {true, false}) {
        // A press and a drag are sent at the same spot, since either can edit when it lies on the
        // map.
        Event(Press(c.x, c.y, left));
        tMouseState drag = At(c.x, c.y);
        drag.bHeld = 1;
        (left ? drag.bLeft : drag.bRight) = 1;
        Event(drag);
        EXPECT_EQ(Get("CURSORX"), c.cx) << c.where;
        EXPECT_EQ(Get("CURSORY"), c.cy) << c.where;
      }
      EXPECT_EQ(Everything(*dungeon_), before) << c.where << ", marker " << marker;
    }
  }
  // The last cell of the map still takes an edit, and a mark leaves the
  // neighbours beyond the map alone.
  Set("MARKER", 0);
  // x 127 and y 139 are the last pixels of cell (4, 4); one pixel further right is the darkened
  // column tested above. The next press uses the first pixel of the same cell.
  Event(Press(48 + 4 * 16 + 15, 60 + 4 * 16 + 15, false));
  EXPECT_EQ(Tile(4, 4), DM_TILE_WALL << 5);
  // The wall has to become floor again before the marking below, because a wall keeps no mark.
  Event(Press(48 + 4 * 16, 60 + 4 * 16, true));
  EXPECT_EQ(Tile(4, 4), DM_TILE_FLOOR << 5);
  Set("MARKER", 2);
  Event(Press(48 + 4 * 16, 60 + 4 * 16, true));
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 4, 4), 2);
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 3, 4), 2);
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 4, 3), 2);
  // The neighbours outside the map are floor and could hold a mark, so zero here shows that the
  // map's size, not the tile type, kept it out.
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 5, 4), 0);
  EXPECT_EQ(dungeon_->GetMarkOnTile(0, 4, 5), 0);
}

}  // namespace
