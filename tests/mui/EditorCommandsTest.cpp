// The editor commands on the dungeon that the map window shows, or the
// shell's current dungeon without one, with a map element on the current
// screen, in a directory of the test's own.

#include "mui/UIEditorCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"
#include "dungeon/SkullkeepDungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VRKInterface.h"
#include "support/Capture.h"
#include "support/DungeonBuilder.h"
#include "support/TempDir.h"

namespace {

// Runs the editor commands against real dungeons and checks three things together: the dungeon
// itself, the shell's current dungeon, and the MAP and DUNGEON parameters of a map element. The
// fixture puts one map element and one plain element on a screen and makes that screen current.
// MakeCurrent gives a dungeon to both the shell and the window, while the tests that need the two
// to differ use SetDungeon and set DUNGEON by hand. The current screen and dungeon are
// process-wide, so TearDown has to put them back.
intptr_t MapOf(const UIElement& element) {
  return reinterpret_cast<intptr_t>(element.GetParam("MAP"));
}

// A dungeon that counts its destruction.
int gDestroyed = 0;
// Deleting through a Dungeon pointer reaches this destructor too, so dungeons released by the
// shell or by an element are counted. The counter is global; a test sets it to 0 before it starts
// counting.
class CountedDungeon : public SkullkeepDungeon {
 public:
  ~CountedDungeon() override { gDestroyed++; }
};

// The caller owns the result until it hands it to VRKInterface. Tests that only set it as an
// element's DUNGEON keep it in a unique_ptr.
Dungeon* NewDungeon(int maps, bool secondGame = true) {
  Dungeon* d = secondGame ? static_cast<Dungeon*>(new SkullkeepDungeon())
                          : static_cast<Dungeon*>(new MasterDungeon());
  for (int m = 0; m < maps; m++) d->CreateNewMap(32, 32);
  return d;
}

class EditorCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    VRKApp_InstallUIHooks();
    map_.reset(UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
    other_.reset(UIElement::CreateBasicElement(nullptr, nullptr));
    // The screen is given plain pointers while the fixture's unique_ptrs keep the elements. As
    // map_ and other_ are declared after screen_, they are destroyed before it.
    screen_.AddElement(other_.get());
    screen_.AddElement(map_.get());
    previous_ = VRKInterface::GetCurrentScreen();
    VRKInterface::SetCurrentScreen(&screen_);
  }
  // The dungeon is unloaded while screen_ is still current, because unloading also clears the
  // DUNGEON of the map element on the current screen. Tests that switch screens set screen_ back
  // at their end for this reason.
  void TearDown() override {
    // The commands' dungeons are current until replaced; the last one goes here.
    VRKInterface::UnloadCurrentMasterDungeon();
    VRKInterface::SetCurrentScreen(previous_);
  }

  // A Dungeon Master II dungeon (or a first-game one) of n 32 x 32 maps made
  // current and shown by the map window.
  Dungeon* MakeCurrent(int maps, bool secondGame = true) {
    // The shell owns the dungeon from here on. The returned pointer is good until another dungeon
    // takes its place in both the shell and the window; after that it may be compared but not
    // followed.
    Dungeon* d = NewDungeon(maps, secondGame);
    VRKInterface::ShowDungeon(d);
    return d;
  }

  // The map number is stored in the pointer value itself, with nothing allocated. Going through
  // intptr_t keeps the sign, so -4 reads back as -4. Map 0 is stored as a null pointer and can't
  // be told from a MAP that was never set.
  void SetMap(UIElement* element, int map) {
    element->SetParam("MAP", reinterpret_cast<void*>(static_cast<intptr_t>(map)));
  }

  vtest::TempDir dir_;
  vtest::ScopedChdir here_{dir_.path()};
  UIScreen screen_;
  std::unique_ptr<UIElement> map_;
  std::unique_ptr<UIElement> other_;
  UIScreen* previous_ = nullptr;
};

TEST_F(EditorCommands, StepTheMapOfTheWindowWithinTheDungeonItShows) {
  struct tCase {
    int maps;
    int start;
    tUIEditorCommand command;
    int expected;
  };
  // Results are held between 0 and the last map, even when the start lies outside: with 3 maps, 9
  // becomes 2 and -4 becomes 0. A dungeon without maps gives 0, not -1. ControlMapViewer takes no
  // step and just brings the number into range.
  const tCase cases[] = {
      {3, 2, _UI_ShowNextMap, 2},      {3, 1, _UI_ShowNextMap, 2},
      {3, 0, _UI_ShowPreviousMap, 0},  {3, 2, _UI_ShowPreviousMap, 1},
      {3, 0, _UI_JumpToLastMap, 2},    {0, 4, _UI_JumpToLastMap, 0},
      {3, 2, _UI_JumpToFirstMap, 0},   {0, 3, _UI_ShowNextMap, 0},
      {0, 5, _UI_ControlMapViewer, 0}, {3, 9, _UI_ControlMapViewer, 2},
      {3, -4, _UI_ControlMapViewer, 0}, {3, 7, _UI_ShowNextMap, 2},
      {255, 254, _UI_ShowNextMap, 254},
  };
  // The shell's current dungeon has more maps: the window's dungeon bounds.
  VRKInterface::SetDungeon(NewDungeon(10));
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "maps " << c.maps << " from " << c.start);
    std::unique_ptr<Dungeon> shown(NewDungeon(c.maps));
    map_->SetParam("DUNGEON", shown.get());
    SetMap(map_.get(), c.start);
    EXPECT_TRUE(c.command());
    EXPECT_EQ(MapOf(*map_), c.expected);
    // Only map elements hear of it.
    EXPECT_EQ(other_->GetParam("MAP"), nullptr);
    // The element must let go of the dungeon before the unique_ptr destroys it at the end of this
    // round.
    map_->SetParam("DUNGEON", nullptr);
  }
}

TEST_F(EditorCommands, EachWindowStepsWithinItsOwnDungeon) {
  std::unique_ptr<UIElement> second(
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
  screen_.AddElement(second.get());
  std::unique_ptr<Dungeon> two(NewDungeon(2)), five(NewDungeon(5));
  map_->SetParam("DUNGEON", two.get());
  second->SetParam("DUNGEON", five.get());
  // One call moves both windows. The one with two maps goes 0, 1, 1, 1 and the one with five goes
  // 0, 1, 2, 3, so neither takes its limit from the other.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(_UI_ShowNextMap());
  EXPECT_EQ(MapOf(*map_), 1);
  EXPECT_EQ(MapOf(*second), 3);
  EXPECT_TRUE(_UI_JumpToLastMap());
  EXPECT_EQ(MapOf(*second), 4);
  map_->SetParam("DUNGEON", nullptr);
  // The screen goes on with the element gone.
  VRKInterface::SetCurrentScreen(nullptr);
}

TEST_F(EditorCommands, SteppingFailsWhenNoWindowShowsADungeon) {
  // A current dungeon that no window shows gives nothing to step.
  VRKInterface::SetDungeon(NewDungeon(3));
  const struct {
    tUIEditorCommand command;
    const char* name;
  } kCases[] = {{_UI_ShowNextMap, "ShowNextMap"},
                {_UI_ShowPreviousMap, "ShowPreviousMap"},
                {_UI_JumpToFirstMap, "JumpToFirstMap"},
                {_UI_JumpToLastMap, "JumpToLastMap"},
                {_UI_ControlMapViewer, "ControlMapViewer"}};
  // The first round has a screen whose map element holds no dungeon, the second has no screen at
  // all. Both must give the same error and leave MAP at 1.
  for (UIScreen* screen : {&screen_, static_cast<UIScreen*>(nullptr)}) {
    VRKInterface::SetCurrentScreen(screen);
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.name);
      SetMap(map_.get(), 1);
      vtest::Outcome o = vtest::Capture([&] { return c.command(); });
      EXPECT_FALSE(o.result);
      EXPECT_EQ(o.err, std::string("ERROR:") + c.name + ": the map window shows no dungeon\n");
      EXPECT_EQ(MapOf(*map_), 1);
    }
  }
  VRKInterface::SetCurrentScreen(&screen_);
}

// The tileset is the upper half of byte14 and runs through 2 to 7. From 0x35 six shifts go 4, 5,
// 6, 7, 2, 3 and end at 0x35 again; 0x7A wraps to 0x2A. The lower half and the bytes of the
// neighbouring maps must not change.
TEST_F(EditorCommands, ShiftTilesetCyclesSixTilesetsOfTheShownMap) {
  Dungeon* d = MakeCurrent(3);
  SetMap(map_.get(), 1);
  d->extDescriptors[1].byte14 = 0x35;
  for (int i = 0; i < 6; i++) EXPECT_TRUE(_UI_ShiftTileset());
  EXPECT_EQ(d->extDescriptors[1].byte14, 0x35);
  EXPECT_TRUE(_UI_ShiftTileset());
  EXPECT_EQ(d->extDescriptors[1].byte14, 0x45);

  d->extDescriptors[1].byte14 = 0x7A;
  EXPECT_TRUE(_UI_ShiftTileset());
  EXPECT_EQ(d->extDescriptors[1].byte14, 0x2A);
  EXPECT_EQ(d->extDescriptors[0].byte14, 0x00);
  EXPECT_EQ(d->extDescriptors[2].byte14, 0x00);

  // A map the dungeon does not have, a first-game dungeon and no dungeon
  // give nothing to shift.
  SetMap(map_.get(), 3);
  EXPECT_FALSE(vtest::Capture([] { return _UI_ShiftTileset(); }).result);
  // With three maps, index 3 is one past the last, yet extDescriptors has an entry there, so an
  // index that was not checked would change it without any other sign.
  EXPECT_EQ(d->extDescriptors[3].byte14, 0x00);
  // This replaces d in the shell and in the window, so d must not be used below.
  Dungeon* master = MakeCurrent(2, false);
  SetMap(map_.get(), 1);
  master->extDescriptors[1].byte14 = 0x30;
  vtest::Outcome o = vtest::Capture([] { return _UI_ShiftTileset(); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.err, "ERROR:ShiftTileset: no map of a Dungeon Master II dungeon is shown\n");
  EXPECT_EQ(master->extDescriptors[1].byte14, 0x30);
  VRKInterface::UnloadCurrentMasterDungeon();
  EXPECT_FALSE(vtest::Capture([] { return _UI_ShiftTileset(); }).result);
}

TEST_F(EditorCommands, ABlankDungeonGrowsByNewMapsUpTo255) {
  // A start at map 4 lets the test see that CreateBlank puts the window back on map 0. The blank
  // dungeon comes with one map of its own, so a single CreateNewMap makes two.
  SetMap(map_.get(), 4);
  EXPECT_TRUE(_UI_CreateBlank());
  Dungeon* blank = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(static_cast<int>(blank->kind), Dungeon::KIND_SKULLKEEP);
  EXPECT_EQ(map_->GetParam("DUNGEON"), blank);
  EXPECT_EQ(other_->GetParam("DUNGEON"), nullptr);
  EXPECT_EQ(MapOf(*map_), 0);
  EXPECT_TRUE(_UI_CreateNewMap());
  EXPECT_TRUE(_UI_JumpToLastMap());
  EXPECT_EQ(blank->GetNumberOfMaps(), 2);
  for (int m = 0; m < 2; m++) {
    EXPECT_EQ(blank->GetMapWidth(m), 32);
    EXPECT_EQ(blank->GetMapHeight(m), 32);
  }
  EXPECT_EQ(MapOf(*map_), 1);

  // Flushing the shown map clears its tiles.
  blank->SetTileType(1, 3, 4, DM_TILE_FLOOR);
  EXPECT_TRUE(_UI_FlushCurrentMap());
  // GetTile takes x, y and map, while SetTileType takes the map first. Comparing the whole byte
  // with 0 shows that the type and the other bits are both cleared.
  EXPECT_EQ(blank->GetTile(3, 4, 1), 0);

  Dungeon* full = MakeCurrent(255);
  // At 255 maps the command must refuse before it changes anything, so the count is read again
  // after the failure.
  vtest::Outcome o = vtest::Capture([] { return _UI_CreateNewMap(); });
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.err, "ERROR:CreateNewMap: the dungeon holds 255 maps, the most it can\n");
  EXPECT_EQ(full->GetNumberOfMaps(), 255);
  VRKInterface::UnloadCurrentMasterDungeon();
  EXPECT_FALSE(vtest::Capture([] { return _UI_CreateNewMap(); }).result);
  EXPECT_FALSE(vtest::Capture([] { return _UI_FlushCurrentMap(); }).result);
}

// "open map" shows a dungeon that is not the shell's: the commands work on
// what the window shows all the same.
TEST_F(EditorCommands, TheCommandsWorkOnTheDungeonTheWindowShows) {
  // The shell's dungeon has one map and the window's has two, so the map counts tell which of them
  // a command changed: 3 in the window's and still 1 in the shell's.
  VRKInterface::SetDungeon(NewDungeon(1));
  std::unique_ptr<Dungeon> shown(NewDungeon(2));
  map_->SetParam("DUNGEON", shown.get());
  SetMap(map_.get(), 1);
  EXPECT_TRUE(_UI_CreateNewMap());
  EXPECT_EQ(shown->GetNumberOfMaps(), 3);
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon()->GetNumberOfMaps(), 1);
  shown->SetTileType(1, 2, 2, DM_TILE_FLOOR);
  EXPECT_TRUE(_UI_FlushCurrentMap());
  EXPECT_EQ(shown->GetTile(2, 2, 1), 0);
  EXPECT_TRUE(_UI_SaveCurrentSK());
  ZFile saved;
  // Reading the file back and finding three maps proves that the save took the window's dungeon,
  // not the shell's.
  ASSERT_TRUE(saved.ReadFile("work/dungeon.dat", true));
  auto reloaded = std::make_unique<SkullkeepDungeon>();
  ASSERT_TRUE(reloaded->Load(&saved, false));
  EXPECT_EQ(reloaded->GetNumberOfMaps(), 3);
  map_->SetParam("DUNGEON", nullptr);
}

// Without a window the commands make and change the shell's current dungeon
// at map 0; there is no map to step.
TEST_F(EditorCommands, WithoutAWindowTheCommandsWorkOnTheCurrentDungeon) {
  VRKInterface::SetCurrentScreen(nullptr);
  EXPECT_TRUE(_UI_CreateBlank());
  Dungeon* blank = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(blank, nullptr);
  // map_ is not on a current screen here, so CreateBlank must leave it alone.
  EXPECT_EQ(map_->GetParam("DUNGEON"), nullptr);
  EXPECT_TRUE(_UI_CreateNewMap());
  EXPECT_EQ(blank->GetNumberOfMaps(), 2);
  blank->extDescriptors[0].byte14 = 0x10;
  EXPECT_TRUE(_UI_ShiftTileset());
  EXPECT_EQ(blank->extDescriptors[0].byte14, 0x20);
  EXPECT_FALSE(vtest::Capture([] { return _UI_ShowNextMap(); }).result);
  EXPECT_TRUE(_UI_SaveCurrentSK());
  EXPECT_TRUE(vtest::FileExists("work/dungeon.dat"));
  VRKInterface::SetCurrentScreen(&screen_);
}

// A dungeon goes once nothing holds it: neither the shell, as its current
// dungeon, nor a map element that shows it.
TEST_F(EditorCommands, ReplacedDungeonsAreDestroyedOnceNothingShowsThem) {
  gDestroyed = 0;
  // Showing four dungeons in turn destroys the first three. The fourth is still held twice, by the
  // shell and by map_.
  for (int i = 0; i < 4; i++) EXPECT_TRUE(VRKInterface::ShowDungeon(new CountedDungeon()));
  EXPECT_EQ(gDestroyed, 3);
  // The map element of another screen is shown the next one; the window of
  // this screen still shows the fourth, which outlives its time as current.
  UIScreen other;
  std::unique_ptr<UIElement> panel(
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
  other.AddElement(panel.get());
  VRKInterface::SetCurrentScreen(&other);
  EXPECT_TRUE(VRKInterface::ShowDungeon(new CountedDungeon()));
  EXPECT_EQ(gDestroyed, 3);
  VRKInterface::SetCurrentScreen(&screen_);
  // The sixth dungeon takes the place of the fourth in map_, which was its last holder, so the
  // count goes to 4. The fifth is no longer current but lives on in panel until panel is
  // destroyed, which makes 5.
  EXPECT_TRUE(VRKInterface::ShowDungeon(new CountedDungeon()));
  EXPECT_EQ(gDestroyed, 4);
  panel.reset();
  EXPECT_EQ(gDestroyed, 5);
  // The blank dungeon pushes out the sixth and makes 6. It is not a CountedDungeon, so unloading
  // it afterwards would not show in the counter; the cleared DUNGEON is checked instead.
  EXPECT_TRUE(_UI_CreateBlank());
  EXPECT_EQ(gDestroyed, 6);
  VRKInterface::UnloadCurrentMasterDungeon();
  EXPECT_EQ(map_->GetParam("DUNGEON"), nullptr);
}

TEST_F(EditorCommands, SavesTheCurrentDungeonToWorkAndLoadsItBack) {
  // "work" is made by the save.
  Dungeon* d = MakeCurrent(2);
  d->SetTileType(1, 5, 6, DM_TILE_PIT);
  ZFile expected;
  // The expected bytes are made directly from the same dungeon before the command runs. EndWrite
  // comes before the length and data are read.
  ASSERT_TRUE(static_cast<SkullkeepDungeon*>(d)->Save(&expected, false));
  expected.EndWrite();

  vtest::Outcome save = vtest::Capture([] { return _UI_SaveCurrentSK(); });
  EXPECT_TRUE(save.result);
  EXPECT_EQ(save.err, "");
  std::string written = vtest::ReadWholeFile("work/dungeon.dat");
  ASSERT_EQ(written.size(), expected.GetLength());
  // The string is built with an explicit length because the dungeon data is binary and may contain
  // zero bytes.
  EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(expected.GetData()),
                                 expected.GetLength()));

  SetMap(map_.get(), 1);
  EXPECT_TRUE(_UI_LoadCurrentSK());
  Dungeon* loaded = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(loaded, d);
  EXPECT_EQ(loaded->GetNumberOfMaps(), 2);
  // The tile type is in the top three bits of the byte, so the shift leaves the other five out of
  // the comparison.
  EXPECT_EQ(loaded->GetTile(5, 6, 1) >> 5, DM_TILE_PIT);
  EXPECT_EQ(map_->GetParam("DUNGEON"), loaded);
  EXPECT_EQ(MapOf(*map_), 0);
  // The work file is the editor's own: loading it does not keep the next
  // save from writing it again.
  save = vtest::Capture([] { return _UI_SaveCurrentSK(); });
  EXPECT_TRUE(save.result);
  EXPECT_EQ(save.err, "");
}

TEST_F(EditorCommands, ASaveThatCannotBeWrittenFailsAndWritesNothing) {
  // "work" is a file: no directory can be made there.
  vtest::WriteWholeFile("work", "mine");
  MakeCurrent(1);
  vtest::Outcome save = vtest::Capture([] { return _UI_SaveCurrentSK(); });
  EXPECT_FALSE(save.result);
  // Just the start of the message is compared; what follows the colon is left out.
  EXPECT_EQ(save.err.rfind("ERROR:Can't create directory work: ", 0), 0u) << save.err;
  EXPECT_EQ(vtest::ReadWholeFile("work"), "mine");
  // The file has to go, since the cases below check that a refused save does not create "work".
  std::filesystem::remove("work");

  // Nothing to save: a first-game dungeon, or none.
  const struct {
    bool firstGame;
    const char* error;
  } kCases[] = {
      {true, "ERROR:work/dungeon.dat not written: the dungeon is not a Dungeon Master II dungeon\n"},
      {false, "ERROR:work/dungeon.dat not written: no dungeon is shown or loaded\n"},
  };
  for (const auto& c : kCases) {
    if (c.firstGame) {
      MakeCurrent(1, false);
    } else {
      VRKInterface::UnloadCurrentMasterDungeon();
    }
    save = vtest::Capture([] { return _UI_SaveCurrentSK(); });
    EXPECT_FALSE(save.result) << c.error;
    EXPECT_EQ(save.err, c.error);
    EXPECT_FALSE(vtest::FileExists("work"));
  }
}

// A failed load still replaces the dungeon: a new Dungeon Master II dungeon becomes current and is
// shown at map 0. The script loader tested further down behaves differently and keeps the old one.
TEST_F(EditorCommands, LoadersOfMissingFilesFailButStillResetTheMapAndMakeADungeonCurrent) {
  struct tCase {
    tUIEditorCommand command;
    const char* file;  // as the message names it
  };
  const tCase cases[] = {
      {_UI_LoadSkullkeep, "gamedata/dm2sk/pc/pcsk_skullkeep.dat"},
      {_UI_LoadCurrentSK, "work/dungeon.dat"},
      {_UI_LoadMasterConvertedSK, "data/dm2/pc/pcsk_masterx.dat"},
      {_UI_LoadSKBeta, "data/dm2/pc/pcsk_beta.dat"},
      {_UI_LoadSaveGame, "data/dm2/pc/sksave9.dat"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.file);
    Dungeon* before = MakeCurrent(1);
    SetMap(map_.get(), 3);
    vtest::Outcome load = vtest::Capture([&] { return c.command(); });
    EXPECT_FALSE(load.result);
    // The comparison runs through the newline, so the whole file name must match, while further
    // error lines may follow.
    EXPECT_EQ(load.err.rfind(std::string("ERROR:Can't open file ") + c.file + "\n", 0), 0u)
        << load.err;
    Dungeon* after = VRKInterface::GetCurrentMasterDungeon();
    ASSERT_NE(after, before);
    EXPECT_EQ(static_cast<int>(after->kind), Dungeon::KIND_SKULLKEEP);
    EXPECT_EQ(map_->GetParam("DUNGEON"), after);
    EXPECT_EQ(MapOf(*map_), 0);
  }
}

TEST_F(EditorCommands, ADungeonDescriptionUnderVrkBecomesTheCurrentDungeon) {
  std::unique_ptr<MasterDungeon> sample = vtest::BuildSampleDungeon();
  ZFile text;
  ASSERT_TRUE(sample->ExportScript(&text));
  std::filesystem::create_directories("vrk");
  ASSERT_TRUE(text.WriteFile("vrk/master.script"));
  // The dungeon shown before is of the second game, so KIND_MASTER afterwards can't be left over
  // from it.
  Dungeon* before = MakeCurrent(1);
  SetMap(map_.get(), 3);

  vtest::Outcome load = vtest::Capture([] { return _UI_LoadDMScripted(); });
  EXPECT_TRUE(load.result);
  EXPECT_EQ(load.err, "");
  Dungeon* loaded = VRKInterface::GetCurrentMasterDungeon();
  ASSERT_NE(loaded, before);
  EXPECT_EQ(static_cast<int>(loaded->kind), Dungeon::KIND_MASTER);
  EXPECT_EQ(map_->GetParam("DUNGEON"), loaded);
  EXPECT_EQ(MapOf(*map_), 0);
  ASSERT_EQ(loaded->GetNumberOfMaps(), sample->GetNumberOfMaps());
  for (int m = 0; m < sample->GetNumberOfMaps(); m++) {
    for (int x = 0; x < sample->GetMapWidth(m); x++) {
      for (int y = 0; y < sample->GetMapHeight(m); y++) {
        // Only the tile types are compared; the lower five bits may differ after the way through
        // text.
        EXPECT_EQ(loaded->GetTile(x, y, m) >> 5, sample->GetTile(x, y, m) >> 5)
            << m << " " << x << " " << y;
      }
    }
  }
}

// A description that can't be read whole, or at all, replaces nothing: the
// dungeon shown before stays, on its map.
TEST_F(EditorCommands, ADungeonDescriptionNotReadWholeLeavesTheDungeonShown) {
  std::filesystem::create_directories("vrk");
  // The long line has 4 + 1026 = 1030 characters against a limit of 1023. It stands third, after
  // two lines that can be read, so the old dungeon must also survive a failure that comes partway
  // through.
  const struct {
    const char* name;
    std::optional<std::string> text;  // of vrk/master.script; none for no file
    const char* err;
  } cases[] = {
      {"no file", std::nullopt, "ERROR:Can't open file vrk/master.script\n"},
      {"an empty file", "", "ERROR:Dungeon description vrk/master.script is empty, nothing read\n"},
      {"a line of 1,030 characters", "CHANGE MAP 2\nTILE PIT X 1 Y 1\nREM " + std::string(1026, 'x') + "\n",
       "ERROR:Dungeon description vrk/master.script line 3: the line is longer than 1023 characters, the rest is "
       "not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This clears what the round before wrote. Removing a file that does not exist is not an
    // error, so the first round passes too.
    std::filesystem::remove("vrk/master.script");
    if (c.text) vtest::WriteWholeFile("vrk/master.script", *c.text);
    Dungeon* before = MakeCurrent(2);
    SetMap(map_.get(), 1);
    vtest::Outcome load = vtest::Capture([] { return _UI_LoadDMScripted(); });
    EXPECT_FALSE(load.result);
    EXPECT_EQ(load.err, c.err);
    EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), before);
    EXPECT_EQ(map_->GetParam("DUNGEON"), before);
    EXPECT_EQ(MapOf(*map_), 1);
    EXPECT_EQ(before->GetNumberOfMaps(), 2);
  }
}

// The lookup is exact and case-sensitive, and it expects the name without "_UI_". An empty name, a
// null pointer and an unknown name give null, so a caller must test the result before calling it.
TEST(EditorCommandNames, NamesWithoutThePrefixFindTheirCommands) {
  EXPECT_EQ(UI_FindEditorCommand("SaveCurrentSK"), _UI_SaveCurrentSK);
  EXPECT_EQ(UI_FindEditorCommand("CreateBlank"), _UI_CreateBlank);
  EXPECT_EQ(UI_FindEditorCommand("JumpToFirstMap"), _UI_JumpToFirstMap);
  EXPECT_EQ(UI_FindEditorCommand("LoadDMScripted"), _UI_LoadDMScripted);
  EXPECT_EQ(UI_FindEditorCommand("_UI_CreateBlank"), nullptr);
  EXPECT_EQ(UI_FindEditorCommand("createblank"), nullptr);
  EXPECT_EQ(UI_FindEditorCommand(""), nullptr);
  EXPECT_EQ(UI_FindEditorCommand(nullptr), nullptr);
}

}  // namespace
