// Map editing through the running event loop: the mouse is moved with
// SDL_WarpMouse and buttons and turns of the wheel are pushed as events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "MapViewTestTools.h"
#include "MuiTestTools.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/ServerUI.h"
#include "mui/UIAux_MapEditor.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"

namespace {

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new vtest::MapViewEnvironment(vtest::tMarkerFiles{}));

const int kElementX = 4, kElementY = 4;

using vtest::Button;
using vtest::Motion;

class MapEditorLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vtest::OpenDummyWindow(), nullptr);
    // The console reader that the loop starts waits on a pipe that stays open.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    dup2(fds[0], 0);
    close(fds[0]);
    input_ = fds[1];
    ServerUI::Init();
    dungeon_ = vtest::FloorDungeon(8, 8, 2);
    element_.reset(UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap,
                                                 UIAux_MapEditor));
    element_->SetPosition(kElementX, kElementY);
    element_->SetDimension(600, 600);
    element_->AssociateParameter("DUNGEON", dungeon_.get());
    ASSERT_TRUE(screen_.AddElement(element_.get()));
    ASSERT_TRUE(ServerUI::SetUIScreen(&screen_));
    ServerGFX::SetUIScreen(&screen_);
    vtest::StdoutToFile quiet;
    loop_ = std::thread([] { ServerUI::RunStart(); });
    ASSERT_TRUE(vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); }));
  }

  void TearDown() override {
    // Escape, as a user ends the loop.
    Push(vtest::Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(vtest::WaitUntil([] { return !ServerUI::IsLoopRunning(); }));
    if (loop_.joinable()) loop_.join();
  }

  // Waits until the loop has taken and handled every queued event.
  void Settle() {
    ASSERT_TRUE(vtest::EventQueueTaken());
  }

  void Push(SDL_Event event) {
    {
      SDLLock lock;
      ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    Settle();
  }

  // The mouse over the middle of cell (x, y) of the map picture.
  void MoveTo(int x, int y) {
    {
      SDLLock lock;
      SDL_WarpMouse(static_cast<Uint16>(kElementX + 48 + 16 * x + 8),
                    static_cast<Uint16>(kElementY + 60 + 16 * y + 8));
    }
    Settle();
  }

  void Click(Uint8 button) {
    Push(Button(SDL_MOUSEBUTTONDOWN, button));
    Push(Button(SDL_MOUSEBUTTONUP, button));
  }

  int Map() { return static_cast<int>(reinterpret_cast<intptr_t>(element_->GetParam("MAP"))); }
  int Type(int map, int x, int y) { return dungeon_->maps[map].tiles[x * 256 + y] >> 5; }

  int input_ = -1;
  std::unique_ptr<Dungeon> dungeon_;
  std::unique_ptr<UIElement> element_;
  UIScreen screen_;
  std::thread loop_;
};

TEST_F(MapEditorLoopTest, ARightClickMakesAWallAndTheWheelTurnsTheMap) {
  MoveTo(2, 2);
  Click(SDL_BUTTON_RIGHT);
  EXPECT_EQ(Type(0, 2, 2), DM_TILE_WALL);
  EXPECT_EQ(Map(), 0);
  MoveTo(5, 5);
  Click(SDL_BUTTON_WHEELDOWN);
  EXPECT_EQ(Map(), 1);
  EXPECT_EQ(Type(0, 5, 5), DM_TILE_FLOOR);
  EXPECT_EQ(Type(1, 5, 5), DM_TILE_FLOOR);
  EXPECT_EQ(static_cast<int>(reinterpret_cast<intptr_t>(element_->GetParam("CURSORX"))), 5);
  Click(SDL_BUTTON_WHEELDOWN);
  EXPECT_EQ(Map(), 1);
  Click(SDL_BUTTON_WHEELUP);
  EXPECT_EQ(Map(), 0);
}

TEST_F(MapEditorLoopTest, AMiddleClickPaintsNothingAndARightDragMakesWalls) {
  MoveTo(2, 2);
  Click(SDL_BUTTON_MIDDLE);
  EXPECT_EQ(Type(0, 2, 2), DM_TILE_FLOOR);
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  for (int y : {3, 4}) {
    MoveTo(2, y);
    Push(Motion(SDL_BUTTON_RMASK));
  }
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
  EXPECT_EQ(Type(0, 2, 2), DM_TILE_WALL);
  EXPECT_EQ(Type(0, 2, 3), DM_TILE_WALL);
  EXPECT_EQ(Type(0, 2, 4), DM_TILE_WALL);
  EXPECT_EQ(Type(0, 2, 5), DM_TILE_FLOOR);
  // Released, the button paints no more.
  MoveTo(2, 5);
  Push(Motion(0));
  EXPECT_EQ(Type(0, 2, 5), DM_TILE_FLOOR);
}

}  // namespace
