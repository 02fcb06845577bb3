#include "mui/ServerUI.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MuiTestTools.h"
#include "core/ZFile.h"
#include "mui/SDLLock.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "support/Capture.h"
#include "support/RefusedThreads.h"
#include "support/TextTools.h"
#include "support/ThreadCount.h"

namespace {

struct Record {
  UIElement* element;
  tMouseState mouse;
  std::vector<int> keys;
};
std::mutex recordsLock;
std::vector<Record> records;

bool RecordInput(void* element, int* keys, tMouseState mouse) {
  std::lock_guard<std::mutex> guard(recordsLock);
  records.push_back(Record{static_cast<UIElement*>(element), mouse,
                           std::vector<int>(keys, keys + ServerUI::kKeyCount)});
  return true;
}

std::vector<Record> RecordsOf(const UIElement* element) {
  std::lock_guard<std::mutex> guard(recordsLock);
  std::vector<Record> out;
  for (const Record& r : records) {
    if (element == nullptr || r.element == element) out.push_back(r);
  }
  return out;
}

void ClearRecords() {
  std::lock_guard<std::mutex> guard(recordsLock);
  records.clear();
}

// Console readers started in this process: each asks for the prompt first.
// While holdPrompt is set, a reader waits in the prompt until it is cleared.
std::atomic<int> readerStarts{0};
std::atomic<bool> holdPrompt{false};
const char* CountingPrompt() {
  readerStarts++;
  vtest::WaitUntil([] { return !holdPrompt.load(); });
  return "";
}

// The scripts that the readers hand to the shell ("open map").
std::atomic<int> scriptsRun{0};
bool CountScript(ZFile*) {
  scriptsRun++;
  return true;
}

// The write end of the pipe that the console readers read.
int consoleInput = -1;

// The console reader started by the loop reads standard input: give it a pipe
// that never ends, so that it waits for the whole test, and count it.
void KeepConsoleWaiting() {
  if (consoleInput >= 0) return;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  dup2(fds[0], 0);
  close(fds[0]);
  consoleInput = fds[1];
  tShellHooks hooks = ShellHooks::Get();
  hooks.GetPrompt = CountingPrompt;
  hooks.RunScript = CountScript;
  ShellHooks::Install(hooks);
}

using vtest::Button;
using vtest::Key;
using vtest::Motion;

SDL_Event User() {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_USEREVENT;
  return e;
}

SDL_Event Quit() {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_QUIT;
  return e;
}

class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vtest::OpenDummyWindow(), nullptr);
    KeepConsoleWaiting();
    threads_ = vtest::ThreadCount();
    ServerUI::Init();
    ClearRecords();
    ASSERT_FALSE(ServerUI::SetUIScreen(nullptr));
    ASSERT_TRUE(ServerUI::SetUIScreen(&screen_));
  }
  void TearDown() override {
    holdPrompt = false;
    Stop();
    EXPECT_TRUE(vtest::WaitUntil([] { return !ServerUI::IsLoopRunning(); }));
    // No thread of the service is left.
    EXPECT_TRUE(vtest::ThreadCountBecomes(threads_));
    SDLLock lock;
    int count = 0;
    Uint8* keys = SDL_GetKeyState(&count);
    std::memset(keys, 0, static_cast<size_t>(count));
  }

  void Start() {
    vtest::StdoutToFile console;  // keeps the loop's start line out of the way
    loop_ = std::thread([] { ServerUI::RunStart(); });
    ASSERT_TRUE(vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); }));
    Settle();
  }

  void Stop() {
    ServerUI::RunStop();
    if (loop_.joinable()) loop_.join();
  }

  UIElement* Add(int x, int y, int w, int h) {
    owned_.emplace_back(UIElement::CreateBasicElement(nullptr, RecordInput));
    UIElement* element = owned_.back().get();
    element->SetPosition(x, y);
    element->SetDimension(w, h);
    EXPECT_TRUE(screen_.AddElement(element));
    return element;
  }

  // Waits until the loop has taken and handled every queued event: it does
  // both under the SDL lock.
  void Settle() {
    ASSERT_TRUE(vtest::EventQueueTaken()) << "the loop takes no events";
  }

  void Push(SDL_Event event) {
    {
      SDLLock lock;
      ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    Settle();
  }

  void Warp(int x, int y) {
    {
      SDLLock lock;
      SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    }
    Settle();
    Push(User());  // the position is read on the next event
  }

  // What the element (every element for null) is given for one event.
  std::vector<Record> Seen(SDL_Event event, const UIElement* element) {
    ClearRecords();
    Push(event);
    return RecordsOf(element);
  }

  // The key goes down or up: one key event.
  void SetKey(SDLKey key, bool down) { Push(Key(down ? SDL_KEYDOWN : SDL_KEYUP, key)); }

  UIScreen screen_;
  std::vector<std::unique_ptr<UIElement>> owned_;
  std::thread loop_;
  // The threads of the process before the test.
  int threads_ = 0;
};

TEST_F(EventLoopTest, AHeldKeyReadsPressedHeldHeldThenReleasedAndUp) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  // The key's own events, and other events between them.
  const int expected[] = {1, 2, 2, 3, 0};
  const SDL_Event events[] = {Key(SDL_KEYDOWN, SDLK_PAGEUP), User(), User(),
                              Key(SDL_KEYUP, SDLK_PAGEUP), User()};
  for (int i = 0; i < 5; i++) {
    std::vector<Record> seen = Seen(events[i], all);
    ASSERT_EQ(seen.size(), 1u) << "event " << i;
    EXPECT_EQ(seen[0].keys[SDLK_PAGEUP], expected[i]) << "event " << i;
    EXPECT_EQ(ServerUI::GetKeyStates()[SDLK_PAGEUP], expected[i]);
  }
}

TEST_F(EventLoopTest, NewlyPressedLettersAreEchoedAndDigitsAreNot) {
  Start();
  vtest::StdoutToFile echo;
  for (SDLKey key : {SDLK_a, SDLK_b, SDLK_c, SDLK_1}) {
    SetKey(key, true);
    Push(User());  // held: no second echo
    SetKey(key, false);
    Push(User());
  }
  std::string out = vtest::StripAnsi(echo.Release());
  // A console reader late to start prints its first line here.
  const std::string ready = "Ready Master.\n";
  for (size_t at; (at = out.find(ready)) != std::string::npos;) out.erase(at, ready.size());
  EXPECT_EQ(out, "abc");
}

TEST_F(EventLoopTest, EscapeEndsTheLoopBeforeAnyElementSeesTheEvent) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  // Waiting for events, the loop keeps the refresh thread from drawing.
  EXPECT_TRUE(vtest::WaitUntil([] { return ServerGFX::IsPaused(); }));
  ClearRecords();
  SDL_Event escape = Key(SDL_KEYDOWN, SDLK_ESCAPE);
  {
    SDLLock lock;
    ASSERT_EQ(SDL_PushEvent(&escape), 0);
  }
  loop_.join();
  EXPECT_FALSE(ServerUI::IsRunning());
  EXPECT_TRUE(RecordsOf(all).empty());
  EXPECT_FALSE(ServerGFX::IsPaused());
}

TEST_F(EventLoopTest, RunStartContinueRunsTheLoopInAThreadOfItsOwn) {
  UIElement* all = Add(0, 0, 600, 400);
  bool started = false;
  {
    vtest::StdoutToFile console;
    started = ServerUI::RunStartContinue();
    // The loop counts once its thread has started it, with its reader.
    EXPECT_TRUE(vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); }));
    Settle();  // what the window's opening queued
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(ServerUI::IsRunning());
  EXPECT_EQ(Seen(User(), all).size(), 1u);
  // Stopped, the loop takes no event pushed after the stop, and ends.
  ServerUI::RunStop();
  {
    SDLLock lock;
    SDL_Event e = User();
    SDL_PushEvent(&e);
  }
  EXPECT_TRUE(vtest::WaitUntil([] { return !ServerUI::IsLoopRunning(); }));
  SDLLock lock;
  SDL_Event left;
  EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);  // nobody took it
}

// Threads the system refuses: the loop in this thread, whose console reader
// can't start, ends at once and stops the service; the loop thread is not
// started. Each start fails, with one "ERROR:" line naming the thread.
TEST_F(EventLoopTest, AStartWhoseThreadTheSystemRefusesFailsAndLeavesTheServiceStopped) {
  const std::string why = std::string(": ") + vtest::RefusedThreads::kReason + "\n";
  vtest::RefusedThreads refused;
  const vtest::Outcome here = vtest::Capture([] { return ServerUI::RunStart(); });
  EXPECT_FALSE(here.result);
  EXPECT_EQ(here.err, "ERROR:Can't start the console reader" + why);
  EXPECT_NE(here.out.find("UI Service started.\nUI Service stopped.\n"), std::string::npos) << here.out;
  EXPECT_FALSE(ServerUI::IsRunning());
  EXPECT_FALSE(ServerUI::IsLoopRunning());

  const vtest::Outcome apart = vtest::Capture([] { return ServerUI::RunStartContinue(); });
  EXPECT_FALSE(apart.result);
  EXPECT_EQ(apart.err, "ERROR:Can't start the thread of the UI Service" + why);
  EXPECT_EQ(apart.out, "");
  EXPECT_FALSE(ServerUI::IsRunning());
  EXPECT_FALSE(ServerUI::IsLoopRunning());
}

TEST_F(EventLoopTest, AnEventQueuedBeforeTheLoopStartsIsHandled) {
  UIElement* all = Add(0, 0, 600, 400);
  {
    SDLLock lock;
    SDL_Event e = User();
    ASSERT_EQ(SDL_PushEvent(&e), 0);
  }
  Start();  // returns once the queue is empty
  EXPECT_EQ(RecordsOf(all).size(), 1u);
}

TEST_F(EventLoopTest, AQuitEventEndsTheLoopLikeEscape) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  EXPECT_TRUE(Seen(Quit(), all).empty());
  loop_.join();
  EXPECT_FALSE(ServerUI::IsRunning());
}

TEST_F(EventLoopTest, APressReachesTheElementUnderTheMouseInItsOwnCoordinates) {
  UIElement* target = Add(4, 4, 100, 100);
  Start();
  Warp(4, 4);
  std::vector<Record> seen = Seen(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), target);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].mouse.x, 0);
  EXPECT_EQ(seen[0].mouse.y, 0);
  EXPECT_EQ(seen[0].mouse.bButtonDown, 1);
  EXPECT_EQ(seen[0].mouse.bHeld, 1);
  EXPECT_EQ(seen[0].mouse.bLeft, 1);
  EXPECT_EQ(seen[0].mouse.bRight + seen[0].mouse.bMiddle + seen[0].mouse.bButtonUp, 0);
  EXPECT_TRUE(target->HasFocus());

  // Both edges are inside; nothing moves an element that is not draggable.
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{104, 104, true}, {105, 104, false}, {104, 105, false}, {3, 4, false},
               {4, 3, false},    {50, 60, true}};
  for (const Case& c : cases) {
    Warp(c.x, c.y);
    seen = Seen(User(), target);
    EXPECT_EQ(seen.size(), c.inside ? 1u : 0u) << c.x << "," << c.y;
    EXPECT_EQ(target->HasFocus(), c.inside) << c.x << "," << c.y;
    if (c.inside && !seen.empty()) {
      EXPECT_EQ(seen[0].mouse.x, c.x - 4);
      EXPECT_EQ(seen[0].mouse.y, c.y - 4);
    }
  }
  EXPECT_EQ(target->GetX(), 4);
  EXPECT_EQ(target->GetY(), 4);
}

TEST_F(EventLoopTest, OverlappingElementsBothGetTheEventLowerSlotFirst) {
  UIElement* lower = Add(4, 4, 100, 100);
  UIElement* upper = Add(0, 0, 600, 400);
  Start();
  Warp(10, 10);
  std::vector<Record> seen = Seen(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].element, lower);
  EXPECT_EQ(seen[1].element, upper);
  EXPECT_EQ(seen[0].mouse.x, 6);
  EXPECT_EQ(seen[1].mouse.x, 10);
  EXPECT_TRUE(lower->HasFocus());
  EXPECT_TRUE(upper->HasFocus());
}

TEST_F(EventLoopTest, MouseFlagsFollowEachEvent) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  Warp(20, 20);
  struct Step {
    const char* what;
    SDL_Event event;
    // wheel down, wheel up, button down, held, button up, left, right, middle
    uint8_t flags[8];
  } steps[] = {
      {"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), {0, 0, 1, 1, 0, 0, 1, 0}},
      {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), {0, 0, 0, 0, 1, 0, 1, 0}},
      {"wheel up after right", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP),
       {0, 1, 1, 1, 0, 0, 0, 1}},
      {"wheel up release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP), {0, 1, 0, 0, 1, 0, 0, 1}},
      {"other event", User(), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"right drag press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), {0, 0, 1, 1, 0, 0, 1, 0}},
      {"right drag motion", Motion(SDL_BUTTON_RMASK), {0, 0, 0, 1, 0, 0, 1, 0}},
      {"right drag release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), {0, 0, 0, 0, 1, 0, 1, 0}},
      {"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {0, 0, 1, 1, 0, 1, 0, 0}},
      {"left drag motion", Motion(SDL_BUTTON_LMASK), {0, 0, 0, 1, 0, 1, 0, 0}},
      {"left and middle motion", Motion(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK),
       {0, 0, 0, 1, 0, 1, 0, 1}},
      {"left release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), {0, 0, 0, 0, 1, 1, 0, 0}},
      {"middle press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), {0, 0, 1, 1, 0, 0, 0, 1}},
      {"wheel down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN), {1, 0, 1, 1, 0, 0, 0, 1}},
      {"motion with no button", Motion(0), {0, 0, 0, 1, 0, 0, 0, 0}},
      // A key sets no button flag, whatever a button does meanwhile.
      {"key press", Key(SDL_KEYDOWN, SDLK_F1), {0, 0, 0, 1, 0, 0, 0, 0}},
      {"key release", Key(SDL_KEYUP, SDLK_F1), {0, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const Step& step : steps) {
    std::vector<Record> seen = Seen(step.event, all);
    ASSERT_EQ(seen.size(), 1u) << step.what;
    const tMouseState& m = seen[0].mouse;
    const uint8_t got[8] = {m.bWheelDown, m.bWheelUp, m.bButtonDown, m.bHeld,
                            m.bButtonUp,  m.bLeft,    m.bRight,      m.bMiddle};
    for (int i = 0; i < 8; i++) EXPECT_EQ(got[i], step.flags[i]) << step.what << ", flag " << i;
  }
}

// Events queued before the loop takes them: each is handled with its own
// position, buttons and key, not with where the pointer and the keyboard
// are by the time it is taken.
TEST_F(EventLoopTest, QueuedEventsAreEachHandledWithTheirOwnState) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  struct Step {
    SDL_Event event;
    int x, y;
    // button down, held, button up, left, right
    uint8_t flags[5];
    int keyA, keyB;  // the key table's entries for a and b
  } steps[] = {
      {vtest::MotionAt(0, 10, 10), 10, 10, {0, 0, 0, 0, 0}, 0, 0},
      {vtest::MotionAt(0, 50, 60), 50, 60, {0, 0, 0, 0, 0}, 0, 0},
      // A click whose press and release are queued together.
      {vtest::ButtonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 80), 70, 80, {1, 1, 0, 1, 0}, 0, 0},
      {vtest::ButtonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 70, 80), 70, 80, {0, 0, 1, 1, 0}, 0, 0},
      {vtest::MotionAt(0, 200, 300), 200, 300, {0, 0, 0, 0, 0}, 0, 0},
      // The right button held over keys: they keep the last position and
      // set no button flag; the a tapped in the same batch reads pressed.
      {vtest::ButtonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 210, 310), 210, 310, {1, 1, 0, 0, 1}, 0, 0},
      {Key(SDL_KEYDOWN, SDLK_a), 210, 310, {0, 1, 0, 0, 0}, 1, 0},
      {Key(SDL_KEYUP, SDLK_a), 210, 310, {0, 1, 0, 0, 0}, 3, 0},
      {Key(SDL_KEYDOWN, SDLK_b), 210, 310, {0, 1, 0, 0, 0}, 0, 1},
      {vtest::MotionAt(SDL_BUTTON_RMASK, 220, 320), 220, 320, {0, 1, 0, 0, 1}, 0, 2},
      // A second button released leaves the first one held.
      {vtest::ButtonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 220, 320), 220, 320, {1, 1, 0, 1, 0}, 0, 2},
      {vtest::ButtonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 220, 320), 220, 320, {0, 1, 1, 1, 0}, 0, 2},
      {vtest::ButtonAt(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 230, 330), 230, 330, {0, 0, 1, 0, 1}, 0, 2},
  };
  const size_t n = sizeof(steps) / sizeof(steps[0]);
  // The pointer rests elsewhere all the while.
  Warp(500, 20);
  ClearRecords();
  {
    SDLLock lock;
    for (Step& step : steps) ASSERT_EQ(SDL_PushEvent(&step.event), 0);
  }
  Settle();
  std::vector<Record> seen = RecordsOf(all);
  ASSERT_EQ(seen.size(), n);
  for (size_t i = 0; i < n; i++) {
    const Step& step = steps[i];
    const tMouseState& m = seen[i].mouse;
    SCOPED_TRACE(testing::Message() << "event " << i);
    EXPECT_EQ(m.x, step.x);
    EXPECT_EQ(m.y, step.y);
    const uint8_t got[5] = {m.bButtonDown, m.bHeld, m.bButtonUp, m.bLeft, m.bRight};
    for (int f = 0; f < 5; f++) EXPECT_EQ(got[f], step.flags[f]) << "flag " << f;
    EXPECT_EQ(seen[i].keys[SDLK_a], step.keyA);
    EXPECT_EQ(seen[i].keys[SDLK_b], step.keyB);
  }
  SetKey(SDLK_b, false);
}

// Keys released while the window had no focus never come as events.
TEST_F(EventLoopTest, KeysGoUpWhenTheWindowLosesTheInputFocus) {
  UIElement* all = Add(0, 0, 600, 400);
  Start();
  Warp(20, 20);
  SetKey(SDLK_PAGEDOWN, true);
  SDL_Event lost;
  std::memset(&lost, 0, sizeof(lost));
  lost.type = SDL_ACTIVEEVENT;
  lost.active.gain = 0;
  lost.active.state = SDL_APPINPUTFOCUS;
  std::vector<Record> seen = Seen(lost, all);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].keys[SDLK_PAGEDOWN], ServerUI::kKeyReleased);
  EXPECT_EQ(seen[0].mouse.bLeft + seen[0].mouse.bRight + seen[0].mouse.bMiddle, 0);
  seen = Seen(User(), all);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].keys[SDLK_PAGEDOWN], ServerUI::kKeyUp);
}

TEST_F(EventLoopTest, ADraggableElementFollowsTheMouseWhileTheButtonIsHeld) {
  UIElement* target = Add(100, 100, 50, 50);
  target->SetDraggable(true);
  Start();
  Warp(110, 120);
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  EXPECT_TRUE(target->IsDragging());
  EXPECT_EQ(target->GetGrabX(), 10);
  EXPECT_EQ(target->GetGrabY(), 20);
  Warp(300, 250);
  EXPECT_EQ(target->GetX(), 290);
  EXPECT_EQ(target->GetY(), 230);
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  EXPECT_FALSE(target->IsDragging());
  Warp(10, 10);
  EXPECT_EQ(target->GetX(), 290);
  EXPECT_FALSE(target->HasFocus());
}

TEST_F(EventLoopTest, SpacePicksUpADraggableElementAndPutsItDownAgain) {
  UIElement* target = Add(100, 100, 50, 50);
  target->SetDraggable(true);
  UIElement* fixed = Add(100, 100, 50, 50);
  Start();
  auto tap = [this](bool down) { SetKey(SDLK_SPACE, down); };
  Warp(110, 120);
  tap(true);
  EXPECT_TRUE(target->IsDragging());
  EXPECT_EQ(target->GetGrabX(), 10);
  EXPECT_EQ(target->GetGrabY(), 20);
  EXPECT_FALSE(fixed->IsDragging());
  tap(false);  // the key's release leaves it carried
  EXPECT_TRUE(target->IsDragging());
  Warp(300, 250);
  EXPECT_EQ(target->GetX(), 290);
  EXPECT_EQ(target->GetY(), 230);
  EXPECT_EQ(fixed->GetX(), 100);
  tap(true);
  EXPECT_FALSE(target->IsDragging());
  tap(false);
  Warp(10, 10);
  EXPECT_EQ(target->GetX(), 290);
  EXPECT_EQ(target->GetY(), 230);
  EXPECT_FALSE(target->HasFocus());

  // A click on a carried element puts it down where it is.
  Warp(300, 240);
  tap(true);
  tap(false);
  Warp(320, 260);
  EXPECT_EQ(target->GetX(), 310);
  EXPECT_EQ(target->GetY(), 250);
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  EXPECT_TRUE(target->IsDragging());
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  EXPECT_FALSE(target->IsDragging());
  Warp(10, 10);
  EXPECT_EQ(target->GetX(), 310);
  EXPECT_EQ(target->GetY(), 250);
}

TEST_F(EventLoopTest, ElementsAtTheEndsOfTheIntRangeGetPositionsHeldWithinIt) {
  const int kMax = INT_MAX, kMin = INT_MIN;
  struct Case {
    const char* what;
    int x, y, w, h;
    bool draggable, dragging;
    int grabX, grabY;
    SDL_Event event;
    bool seen;
    int mouseX, mouseY;  // what the callback gets
    int newX, newY;      // where the element is afterwards
  } cases[] = {
      {"far left, carried but not draggable", kMin, kMin, kMax, kMax, false, true, 0, 0, User(),
       true, kMax, kMax, kMin, kMin},
      {"far right, carried but not draggable", kMax, kMax, kMax, kMax, false, true, 0, 0, User(),
       true, 20 - kMax, 20 - kMax, kMax, kMax},
      {"carried with the grab at INT_MIN", 0, 0, 1, 1, true, true, kMin, kMin, User(), true,
       20 - kMax, 20 - kMax, kMax, kMax},
      {"carried with the grab at INT_MAX", 0, 0, 1, 1, true, true, kMax, kMax, User(), true, kMax,
       kMax, 20 - kMax, 20 - kMax},
      {"picked up far left", kMin, kMin, 1, 1, true, true, 0, 0,
       vtest::ButtonAt(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20), true, kMax, kMax, 20 - kMax,
       20 - kMax},
      {"covering all from the origin", 0, 0, kMax, kMax, false, false, 0, 0, User(), true, 20, 20,
       0, 0},
      {"ending just left of the screen", kMin, kMin, kMax, kMax, false, false, 0, 0, User(), false,
       0, 0, kMin, kMin},
      {"starting at INT_MAX", kMax, kMax, kMax, kMax, false, false, 0, 0, User(), false, 0, 0, kMax,
       kMax},
  };
  std::vector<UIElement*> elements;
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) elements.push_back(Add(0, 0, 1, 1));
  Start();
  Warp(20, 20);
  for (size_t i = 0; i < elements.size(); i++) {
    const Case& c = cases[i];
    UIElement* e = elements[i];
    e->SetPosition(c.x, c.y);
    e->SetDimension(c.w, c.h);
    e->SetDraggable(c.draggable);
    e->SetDragging(c.dragging);
    e->SetGrabOffset(c.grabX, c.grabY);
    std::vector<Record> seen = Seen(c.event, e);
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));  // no button stays held
    ASSERT_EQ(seen.size(), c.seen ? 1u : 0u) << c.what;
    if (c.seen) {
      EXPECT_EQ(seen[0].mouse.x, c.mouseX) << c.what;
      EXPECT_EQ(seen[0].mouse.y, c.mouseY) << c.what;
    }
    EXPECT_EQ(e->GetX(), c.newX) << c.what;
    EXPECT_EQ(e->GetY(), c.newY) << c.what;
    // Out of the way of the next cases.
    e->SetDraggable(false);
    e->SetDragging(false);
    e->SetPosition(kMax, kMax);
  }
}

// A loop that ends by itself (here on a quit event) ends its console reader,
// waiting for input, and joins it; a loop started again has a reader of its
// own. Never do two read at once, which would split the lines of standard
// input.
TEST_F(EventLoopTest, ALoopThatEndsByItselfEndsItsReaderAndTheNextLoopHasItsOwn) {
  for (int run = 0; run < 3; run++) {
    const int starts = readerStarts;
    Start();
    ASSERT_TRUE(vtest::WaitUntil([starts] { return readerStarts == starts + 1; }));
    // This thread, the loop's and the reader's.
    EXPECT_EQ(vtest::ThreadCount(), threads_ + 2);
    Push(Quit());
    loop_.join();
    EXPECT_FALSE(ServerUI::IsLoopRunning());
    EXPECT_TRUE(vtest::ThreadCountBecomes(threads_)) << "run " << run;
    EXPECT_EQ(readerStarts, starts + 1);
  }
}

// The loop ends on a quit event before its reader reads anything: the reader
// is held in its prompt until then. It reads nothing and stops nothing; the
// loop started next runs until it is stopped, and its reader alone reads the
// line written meanwhile.
TEST_F(EventLoopTest, AReaderWhoseLoopHasEndedReadsNothingAndTheNextLoopRunsOn) {
  holdPrompt = true;
  const int starts = readerStarts;
  Start();
  Push(Quit());
  EXPECT_FALSE(ServerUI::IsRunning());
  holdPrompt = false;
  loop_.join();
  EXPECT_LE(readerStarts, starts + 1);

  const std::string line = "open map dm1\n";
  ASSERT_EQ(write(consoleInput, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  const int scripts = scriptsRun;
  {
    vtest::StdoutToFile console;
    Start();
    ASSERT_TRUE(vtest::WaitUntil([scripts] { return scriptsRun == scripts + 1; }));
  }
  // Answered once, and the loop goes on.
  EXPECT_FALSE(vtest::WaitUntil([] { return !ServerUI::IsLoopRunning(); }, 200));
  EXPECT_TRUE(ServerUI::IsRunning());
  EXPECT_EQ(scriptsRun, scripts + 1);
  Stop();
  EXPECT_FALSE(ServerUI::IsLoopRunning());
  EXPECT_FALSE(ServerUI::IsRunning());
}

// RunStop returns once the loop's thread and the console reader, which waits
// for input that never comes, have both ended.
TEST_F(EventLoopTest, RunStopJoinsTheLoopThreadAndAReaderWaitingForInput) {
  const int starts = readerStarts;
  {
    vtest::StdoutToFile console;
    ASSERT_TRUE(ServerUI::RunStartContinue());
    ASSERT_TRUE(vtest::WaitUntil([starts] { return readerStarts > starts; }));
    EXPECT_EQ(vtest::ThreadCount(), threads_ + 2);
    EXPECT_TRUE(ServerUI::RunStop());
  }
  EXPECT_FALSE(ServerUI::IsLoopRunning());
  EXPECT_TRUE(vtest::ThreadCountBecomes(threads_));
}

// Stopped by a quit event, the loop thread of RunStartContinue ends with its
// loop; the next RunStartContinue joins it and runs a new one.
TEST_F(EventLoopTest, RunStartContinueAfterTheLoopEndedByItselfRunsANewLoop) {
  for (int run = 0; run < 2; run++) {
    {
      vtest::StdoutToFile console;
      ASSERT_TRUE(ServerUI::RunStartContinue());
      ASSERT_TRUE(vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); }));
    }
    Push(Quit());
    EXPECT_TRUE(vtest::WaitUntil([] { return !ServerUI::IsLoopRunning(); })) << "run " << run;
    EXPECT_FALSE(ServerUI::IsRunning());
  }
  {
    vtest::StdoutToFile console;
    ASSERT_TRUE(ServerUI::RunStartContinue());
    ASSERT_TRUE(vtest::WaitUntil([] { return ServerUI::IsLoopRunning(); }));
  }
  UIElement* all = Add(0, 0, 600, 400);
  EXPECT_EQ(Seen(User(), all).size(), 1u);
  ServerUI::RunStop();
  EXPECT_FALSE(ServerUI::IsLoopRunning());
  EXPECT_TRUE(vtest::ThreadCountBecomes(threads_));
}

TEST_F(EventLoopTest, TheLoopSwitchesKeyEventsOn) {
  {
    SDLLock lock;
    SDL_EventState(SDL_KEYDOWN, SDL_IGNORE);
    SDL_EventState(SDL_KEYUP, SDL_IGNORE);
  }
  Start();
  EXPECT_TRUE(vtest::WaitUntil([] {
    SDLLock lock;
    return SDL_EventState(SDL_KEYDOWN, SDL_QUERY) == SDL_ENABLE &&
           SDL_EventState(SDL_KEYUP, SDL_QUERY) == SDL_ENABLE;
  }));
}

TEST(EventService, KeepsTheEnginePointerItIsGiven) {
  int standIn = 0;
  KTNEngine* engine = reinterpret_cast<KTNEngine*>(&standIn);
  EXPECT_EQ(ServerUI::GetKTNEngine(), nullptr);
  EXPECT_TRUE(ServerUI::SetKTNEngine(engine));
  EXPECT_EQ(ServerUI::GetKTNEngine(), engine);
  EXPECT_TRUE(ServerUI::SetKTNEngine(nullptr));
  EXPECT_EQ(ServerUI::GetKTNEngine(), nullptr);
}

}  // namespace
