// The map panel and the renderer on the first game's real PC dungeon.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MapViewTestTools.h"
#include "MuiTestTools.h"
#include "dungeon/MasterDungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerUI.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "support/RealData.h"
#include "support/TempDir.h"

namespace {

using vtest::Rgb;
using vtest::tRecordedCall;

// Checks the map drawing of one real dungeon file against fixed figures in two ways. The first
// test draws the panel through an element, reads the recorded calls and the report file, then
// moves the cursor and draws again. The second renders map 0 straight into a picture and counts
// pixel colours. The environment registered here is set up before either test runs.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(vtest::tMarkerFiles{}));

// Uses EXPECT because ASSERT works only in functions that return void; after a failed load the
// caller still gets a dungeon object.
std::unique_ptr<MasterDungeon> LoadPcDungeon() {
  auto d = std::make_unique<MasterDungeon>();
  EXPECT_TRUE(d->LoadFromFile(vtest::RealDataFile("dm_dungeon/dm1_pc_DUNGEON.DAT").c_str()));
  return d;
}

// Gives the first filled rectangle with this left edge, or null. The result points into calls,
// which must stay alive and unchanged while it is used.
const tRecordedCall* Filled(const std::vector<tRecordedCall>& calls, int x1) {
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kRectangle && c.filled && c.x1 == x1) return &c;
  }
  return nullptr;
}

// The panel's report runs on its first dungeon only: one case for the panel.
TEST(MapPanelRealData, ThePcDungeonInThePanel) {
  VORNAK_REQUIRE_REAL_DATA();
  ASSERT_NE(vtest::OpenDummyWindow(), nullptr);
  auto d = LoadPcDungeon();
  std::unique_ptr<UIElement> e(
      UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, UIAux_MapEditor));
  e->SetPosition(4, 4);
  e->SetDimension(600, 600);
  e->AssociateParameter("DUNGEON", d.get());

  std::vector<tRecordedCall> calls;
  {
    vtest::DrawRecorder recorder;
    // The capture has to surround the first drawing, as that is when the report is printed.
    testing::internal::CaptureStdout();
    GraphicsDisplayer::DisplayPanelMap(e.get());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("XAN>Report done."), std::string::npos) << out;
    calls = recorder.Take();
  }
  EXPECT_NE(vtest::FindText(calls, "DUNGEON 00 / 13 MAPS"), nullptr);
  EXPECT_NE(vtest::FindText(calls, "OFFSET 00 / 00"), nullptr);
  int listed = 0;
  for (const tRecordedCall& c : calls) {
    if (c.kind == tGFXCall::kText && c.x1 == 2 && c.colour != Rgb{0, 0, 0}) {
      EXPECT_EQ(c.y1, 40 + 18 * listed);
      listed++;
    }
  }
  // Also fails on an empty list, for which the loop checks nothing. Row 13, the last, is at 40 +
  // 18 * 13 = 274.
  EXPECT_EQ(listed, 14);
  std::string report = vtest::ReadWholeFile("output/pcdm_master.rep");
  EXPECT_NE(report.find("MAP 000: TILES = 0342 (033%) RW = 058%  199.137.000.001.003.002.000.000"),
            std::string::npos)
      << report.substr(0, 400);
  const tRecordedCall* actuators = Filled(calls, 650);
  const tRecordedCall* misc = Filled(calls, 720);
  ASSERT_NE(actuators, nullptr);
  ASSERT_NE(misc, nullptr);
  // Both bars stand on y 590 and grow upward: 590 - 490 = 100 high here, 590 - 549 = 41 for the
  // other.
  EXPECT_EQ((std::vector<int>{actuators->y1, actuators->x2, actuators->y2}),
            (std::vector<int>{490, 660, 590}));
  EXPECT_EQ((std::vector<int>{misc->y1, misc->x2, misc->y2}), (std::vector<int>{549, 730, 590}));

  int keys[ServerUI::kKeyCount] = {};
  tMouseState mouse{};
  // Counted from the element's corner, not the window's. The cells start at (48, 60) and are 16
  // wide, so (64 - 48) / 16 = 1 and (108 - 60) / 16 = 3.
  mouse.x = 64;
  mouse.y = 108;
  UIAux_MapEditor(e.get(), keys, mouse);
  vtest::DrawRecorder recorder;
  GraphicsDisplayer::DisplayPanelMap(e.get());
  std::vector<std::string> texts = vtest::TextsOf(recorder.Take());
  const char* const kLines[] = {"CURSOR : 01 03", "TILE : (5) Teleporter", "ITEM : 1",
                                "FUNC : 0",       "OPEN : 0",              "HAZE : 0",
                                "1:041 ",         "3:214 Carried Item",    "3:212 Carried Item"};
  for (const char* line : kLines) {
    bool found = false;
    // Whole texts are compared, so the trailing blank in "1:041 " matters; their order does not.
    for (const std::string& t : texts) found = found || t == line;
    EXPECT_TRUE(found) << line;
  }
}

TEST(MapPanelRealData, MapZeroAloneByTheTopLeftPixelOfEachCell) {
  VORNAK_REQUIRE_REAL_DATA();
  auto d = LoadPcDungeon();
  ASSERT_EQ(d->GetMapWidth(0), 18);
  ASSERT_EQ(d->GetMapHeight(0), 19);
  GImage picture;
  // Room for 32 x 32 cells of 16 pixels, more than the 18 x 19 of map 0.
  ASSERT_TRUE(picture.SetDimensions(512, 512));
  tDispDunParams params;
  GFXAux_InitDispDunParams(&params);
  GraphicsDisplayer::DisplayDungeon(&picture, d.get(), params);
  int insideWalls = 0, outsideDark = 0, outside = 0;
  for (int x = 0; x < 32; x++) {
    for (int y = 0; y < 32; y++) {
      Rgb c = vtest::PixelOf(picture, 16 * x, 16 * y);
      if (x < 18 && y < 19) {
        insideWalls += c == Rgb{64, 64, 64} ? 1 : 0;
      } else {
        outside++;
        outsideDark += c == Rgb{32, 32, 32} ? 1 : 0;
      }
    }
  }
  // The same 199 opens the tile counts of map 0 in the report.
  EXPECT_EQ(insideWalls, 199);
  // 32 * 32 - 18 * 19 = 1024 - 342 = 682.
  EXPECT_EQ(outside, 682);
  EXPECT_EQ(outsideDark, 682);
}

}  // namespace
