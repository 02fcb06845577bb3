// Quick-loads into the start-up screen with a 600 x 400 x 16 window open
// under SDL's dummy driver. Service state lasts for the process: each case
// looks at the slot its own load filled.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GImage.h"
#include "core/ZFile.h"
#include "dungeon/Dm2Fixtures.h"
#include "dungeon/SkullkeepDungeon.h"
#include "mui/MuiTestTools.h"
#include "shell/QuickLoadTools.h"
#include "shell/VRKApp_UIHooks.h"
#include "shell/VRKInterface.h"
#include "support/TextTools.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/MapViewTestTools.h"
#include "support/DungeonBuilder.h"
#include "support/EobInfBuilder.h"
#include "support/EobLevelBuilder.h"
#include "support/HeadCheckRead.h"
#include "support/LargestAllocation.h"

namespace {

using vtest::PackagesDirectory;
using vtest::QuickLoad;
using vtest::RunQuickLoad;
using vtest::ScreenBytes;

class QuickLoadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    vtest::OpenDummyWindow();
    VornakCore::GetStartupScreen();
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    vtest::WriteWholeFile(run_.dir / name, bytes);
    return name;
  }

  // An element of another kind, which keeps its slot; it stays on the
  // screen for the rest of the process, as the screen's elements do.
  static UIElement* AddPlainElement(UIScreen* screen, int* slot) {
    UIElement* element = new UIElement();
    EXPECT_TRUE(screen->AddElement(element));
    *slot = 0;
    while (*slot < UIScreen::kMaxElements && screen->GetElement(*slot) != element) ++*slot;
    return element;
  }

  PackagesDirectory run_;
};

TEST_F(QuickLoadTest, TheDungeonBecomesAMapElementWithItsProject) {
  vtest::ScopedChdir in(run_.dir.path());
  Write("d.dat", vtest::SampleDungeonBytes());
  QuickLoad q = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  EXPECT_TRUE(q.outcome.result);
  EXPECT_EQ(q.outcome.err, "");
  ASSERT_NE(q.element, nullptr);
  EXPECT_EQ(q.element->GetX(), 4);
  EXPECT_EQ(q.element->GetY(), 4);
  EXPECT_EQ(q.element->GetWidth(), 600);
  EXPECT_EQ(q.element->GetHeight(), 600);
  Dungeon* dungeon = vtest::DungeonOf(q.element);
  ASSERT_NE(dungeon, nullptr);
  EXPECT_EQ(static_cast<int>(dungeon->kind), Dungeon::KIND_MASTER);
  EXPECT_EQ(dungeon->GetNumberOfMaps(), 2);
  EXPECT_NE(VRKInterface::GetCurrentMasterDungeon(), dungeon);
  VRKProject* project = vtest::ProjectOf(q.element);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetDungeon(), dungeon);
  GImage** stone = project->GetTileset(0);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone[0]->GetRed(8, 8), 64);
  EXPECT_EQ(stone[1]->GetGreen(8, 8), 192);
  EXPECT_EQ(stone[5]->GetBlue(8, 8), 240);
  EXPECT_EQ(project->GetTileset(1), nullptr);
  // Drawn once: the element's frame and the map cursor.
  EXPECT_EQ(ScreenBytes(20, 3), "00 F7");
  EXPECT_EQ(ScreenBytes(8, 8), "E8 47");

}

TEST_F(QuickLoadTest, AnotherQuickLoadTakesTheSlotOfTheLastAndReleasesIt) {
  vtest::ScopedChdir in(run_.dir.path());
  Write("d.dat", vtest::SampleDungeonBytes());
  UIScreen* screen = VornakCore::GetStartupScreen();
  int otherSlot = -1;
  UIElement* other = AddPlainElement(screen, &otherSlot);
  QuickLoad first = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  ASSERT_NE(first.element, nullptr);
  QuickLoad second = RunQuickLoad("d.dat", GAMEENGINE_EOB1);
  // No first level beside d.dat: an empty Beholder dungeon is shown, and the
  // quick-load has failed.
  EXPECT_FALSE(second.outcome.result);
  ASSERT_NE(second.element, nullptr);
  EXPECT_EQ(second.slot, first.slot);
  EXPECT_NE(second.element, first.element);
  EXPECT_EQ(static_cast<int>(vtest::DungeonOf(second.element)->kind), Dungeon::KIND_BEHOLDER);
  EXPECT_EQ(vtest::ProjectOf(second.element)->GetTilesetCount(), 5u);

  // A dungeon that an editor command made current since, and that the
  // element shows, is not released with the element: the shell keeps it.
  VRKInterface::SetCurrentScreen(screen);
  Dungeon* current = new SkullkeepDungeon();
  current->CreateNewMap(32, 32);
  ASSERT_TRUE(VRKInterface::ShowDungeon(current));
  EXPECT_EQ(vtest::DungeonOf(second.element), current);
  QuickLoad third = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  ASSERT_NE(third.element, nullptr);
  EXPECT_EQ(third.slot, first.slot);
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), current);
  EXPECT_EQ(current->GetNumberOfMaps(), 1);
  EXPECT_EQ(screen->GetElement(otherSlot), other);
}

// The end of a session takes the map element off the start-up screen and
// releases it with its project and dungeon, and releases the shell's current
// dungeon (the leak check of the test run sees that nothing stays); the
// other elements keep their slots, and the next session quick-loads anew.
TEST_F(QuickLoadTest, TheEndOfTheSessionReleasesTheElementAndTheCurrentDungeon) {
  vtest::ScopedChdir in(run_.dir.path());
  Write("d.dat", vtest::SampleDungeonBytes());
  UIScreen* screen = VornakCore::GetStartupScreen();
  int otherSlot = -1;
  UIElement* other = AddPlainElement(screen, &otherSlot);
  QuickLoad shown = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  ASSERT_NE(shown.element, nullptr);
  VRKInterface::SetCurrentScreen(screen);
  Dungeon* current = new SkullkeepDungeon();
  current->CreateNewMap(32, 32);
  ASSERT_TRUE(VRKInterface::ShowDungeon(current));

  VornakCore::EndSession();
  EXPECT_TRUE(vtest::MapElementSlots(screen).empty());
  EXPECT_EQ(screen->GetElement(shown.slot), nullptr);
  EXPECT_EQ(VRKInterface::GetCurrentMasterDungeon(), nullptr);
  EXPECT_EQ(screen->GetElement(otherSlot), other);
  // Nothing is left to release a second time.
  VornakCore::EndSession();

  QuickLoad next = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  EXPECT_TRUE(next.outcome.result);
  ASSERT_NE(next.element, nullptr);
  EXPECT_EQ(vtest::DungeonOf(next.element)->GetNumberOfMaps(), 2);
}

TEST_F(QuickLoadTest, EachGameGetsItsTilesets) {
  vtest::ScopedChdir in(run_.dir.path());
  Write("d.dat", vtest::SampleDungeonBytes());
  Write("sk.dat", dm2test::SaveToBytes(*dm2test::MakeLayoutFixture()));
  struct Case {
    const char* path;
    int engine;
    int tilesets;
    int kind;
  };
  const Case cases[] = {{"sk.dat", 3, 6, Dungeon::KIND_SKULLKEEP},
                        {"d.dat", 4, 5, Dungeon::KIND_BEHOLDER},
                        {"d.dat", 7, 12, Dungeon::KIND_BEHOLDER},
                        {"d.dat", 1, 1, Dungeon::KIND_MASTER},
                        {"d.dat", 11, 1, Dungeon::KIND_RTC}};
  for (const Case& c : cases) {
    QuickLoad q = RunQuickLoad(c.path, static_cast<tGameEngine>(c.engine));
    ASSERT_NE(q.element, nullptr) << c.engine;
    EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), c.tilesets) << c.engine;
    ASSERT_NE(vtest::DungeonOf(q.element), nullptr) << c.engine;
    EXPECT_EQ(static_cast<int>(vtest::DungeonOf(q.element)->kind), c.kind) << c.engine;
  }
  QuickLoad none = RunQuickLoad("d.dat", static_cast<tGameEngine>(2));
  ASSERT_NE(none.element, nullptr);
  EXPECT_EQ(vtest::DungeonOf(none.element), nullptr);
  EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(none.element)), 1);
}

TEST_F(QuickLoadTest, AnEyeOfTheBeholderLevelIsDrawnWithTheTilesetItsScriptNames) {
  // The panel finds the project's tilesets through the shell, as in the
  // program.
  VRKApp_InstallUIHooks();
  vtest::ScopedChdir in(run_.dir.path());
  const std::vector<uint8_t> maze = vtest::MazeBuilder().Faces(9, 9, 0, 0, 0, 0).Build();
  Write("level1.maz", std::string(maze.begin(), maze.end()));
  // A script naming no set of the table keeps wall set 0, brick.
  const struct {
    const char* wallSet;
    const char* tileset;
  } kCases[] = {{"brick", "brick"}, {"blue", "blue"},       {"drow", "drow"},
                {"green", "green"}, {"xanatha", "xanatha"}, {"Green", "brick"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.wallSet);
    const std::vector<uint8_t> script = vtest::EobInfBuilder().Wallset(c.wallSet).Build();
    Write("level1.inf", std::string(script.begin(), script.end()));
    QuickLoad q = RunQuickLoad("level1.maz", GAMEENGINE_EOB1);
    // Level 2 is missing: the levels end there, and the quick-load has loaded.
    EXPECT_TRUE(q.outcome.result);
    ASSERT_NE(q.element, nullptr);
    vtest::DrawRecorder recorder;
    GraphicsDisplayer::DisplayPanelMap(q.element);
    GImage* picture = nullptr;
    for (const vtest::tRecordedCall& call : recorder.Take()) {
      if (call.kind == tGFXCall::kImage) picture = call.image;
    }
    ASSERT_NE(picture, nullptr);
    ZFile file;
    ASSERT_TRUE(file.ReadFile((std::string("packages/beholder/") + c.tileset + ".tileset.bmp").c_str(), true));
    GImage strip;
    ASSERT_TRUE(strip.Load(&file, IMGFORMAT_BMP));
    // The wall of cell (2, 2) and the floor of cell (9, 9): tiles 0 and 1.
    EXPECT_EQ(vtest::PixelOf(*picture, 2 * 16 + 5, 2 * 16 + 9), vtest::PixelOf(strip, 5, 9));
    EXPECT_EQ(vtest::PixelOf(*picture, 9 * 16 + 5, 9 * 16 + 9), vtest::PixelOf(strip, 16 + 5, 9));
  }
}

TEST_F(QuickLoadTest, AMissingDungeonStillGetsItsElementAndTilesets) {
  vtest::ScopedChdir in(run_.dir.path());
  QuickLoad q = RunQuickLoad("nope.dat", GAMEENGINE_DM1);
  EXPECT_FALSE(q.outcome.result);
  EXPECT_EQ(q.outcome.err, "ERROR:Can't open file nope.dat\n");
  ASSERT_NE(q.element, nullptr);
  EXPECT_EQ(vtest::DungeonOf(q.element), nullptr);
  EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 1);
  EXPECT_EQ(ScreenBytes(20, 3), "00 F7");
}

TEST_F(QuickLoadTest, WithoutPackagesTheTilesAreEmpty) {
  PackagesDirectory bare(false);
  vtest::WriteWholeFile(bare.dir / "d.dat", vtest::SampleDungeonBytes());
  vtest::ScopedChdir in(bare.dir.path());
  QuickLoad q = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  EXPECT_TRUE(q.outcome.result);
  EXPECT_EQ(q.outcome.err, "ERROR:Can't open file packages/master/stone.tileset.bmp\n");
  ASSERT_NE(q.element, nullptr);
  GImage** tiles = vtest::ProjectOf(q.element)->GetTileset(0);
  ASSERT_NE(tiles, nullptr);
  for (int t = 0; t < 16; t++) EXPECT_FALSE(tiles[t]->IsValid()) << t;
  EXPECT_NE(vtest::DungeonOf(q.element), nullptr);
}

TEST_F(QuickLoadTest, MalformedFilesAreReportedAndTheElementIsAdded) {
  // A dungeon cut short: what it holds is shown, but the quick-load failed.
  {
    vtest::ScopedChdir in(run_.dir.path());
    Write("cut.dat", vtest::SampleDungeonBytes().substr(0, 60));
    QuickLoad q = RunQuickLoad("cut.dat", GAMEENGINE_DM1);
    EXPECT_FALSE(q.outcome.result);
    EXPECT_EQ(q.outcome.err.rfind("ERROR:", 0), 0u) << q.outcome.err;
    EXPECT_EQ(vtest::Occurrences(q.outcome.err, "ERROR:Can't read dungeon cut.dat\n"), 1u) << q.outcome.err;
    ASSERT_NE(q.element, nullptr);
    EXPECT_NE(vtest::DungeonOf(q.element), nullptr);
    EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 1);
  }
  // A tileset that is no picture.
  PackagesDirectory garbage(false);
  std::filesystem::create_directories(garbage.dir / "packages/master");
  vtest::WriteWholeFile(garbage.dir / "packages/master/stone.tileset.bmp", "0123456789");
  vtest::WriteWholeFile(garbage.dir / "d.dat", vtest::SampleDungeonBytes());
  vtest::ScopedChdir in(garbage.dir.path());
  QuickLoad q = RunQuickLoad("d.dat", GAMEENGINE_DM1);
  EXPECT_TRUE(q.outcome.result);
  EXPECT_EQ(q.outcome.err.rfind("ERROR:", 0), 0u) << q.outcome.err;
  ASSERT_NE(q.element, nullptr);
  EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 0);
  EXPECT_NE(vtest::DungeonOf(q.element), nullptr);
}

// A tileset read as the map view's own file: one of 2 GiB, with the stone
// tileset's head or of zeros, is refused from its first bytes with one line
// naming it; the quick-load succeeds and the slot stays empty.
TEST_F(QuickLoadTest, ALargeTilesetIsRefusedFromItsHeaders) {
  std::string stone;
  {
    ZFile file;
    ASSERT_TRUE(file.ReadFile((std::string(VORNAK_PACKAGES) + "/master/stone.tileset.bmp").c_str(), true));
    stone = vtest::BytesOf(file, file.GetLength());
  }
  struct Case {
    const char* name;
    std::string head;
    std::string error;
  };
  const Case cases[] = {
      {"stone's head", stone,
       "ERROR:BMP packages/master/stone.tileset.bmp: its headers declare at most " +
           std::to_string(stone.size() + 64 * 1024) + " bytes, the file has 2147483648: not read\n"},
      {"zeros", "", "ERROR:BMP packages/master/stone.tileset.bmp: not a BMP file (no \"BM\" signature)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackagesDirectory big(false);
    std::filesystem::create_directories(big.dir / "packages/master");
    vtest::WriteSparseFile((big.dir / "packages/master/stone.tileset.bmp").c_str(), c.head, 2ull << 30);
    vtest::WriteWholeFile(big.dir / "d.dat", vtest::SampleDungeonBytes());
    vtest::ScopedChdir in(big.dir.path());
    vtest::LargestAllocation::Watching();
    vtest::LargestAllocation::Reset();
    QuickLoad q = RunQuickLoad("d.dat", GAMEENGINE_DM1);
    EXPECT_TRUE(q.outcome.result);
    EXPECT_EQ(q.outcome.err, c.error);
    EXPECT_LT(vtest::LargestAllocation::Get(), size_t{64} << 20);
    ASSERT_NE(q.element, nullptr);
    EXPECT_EQ(vtest::ValidTilesets(vtest::ProjectOf(q.element)), 0);
    EXPECT_NE(vtest::DungeonOf(q.element), nullptr);
  }
}

}  // namespace
