#include "mui/ServerUI.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "core/ZConsole.h"
#include "core/ZThread.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIScreen.h"
#include "platform/ZPlatform.h"

namespace {

// The service's state, under gRunLock: the running flag, the loop under way
// (one at a time) and the loop thread of RunStartContinue.
std::mutex gRunLock;
std::atomic<bool> bRunning{false};
std::atomic<UIScreen*> pScreen{nullptr};
std::atomic<KTNEngine*> pEngine{nullptr};
std::atomic<unsigned int> iLoopPeriod{100};
// Loops under way, until each has ended its console reader and returned.
std::atomic<int> iLoopsRunning{0};
// Taken by a loop for its whole run: one loop at a time, so that one console
// reader at a time reads standard input (two would split its lines).
std::mutex gLoopTurn;

// One run of the loop and the console reader it starts; on the loop's stack.
// The loop ends once stopping is set (under gRunLock), ends its reader and
// joins it, so that no reader outlives its loop.
struct tLoop {
  std::atomic<bool> stopping{false};
  // Set by the loop as it leaves (under gRunLock): a reader that starts later
  // does nothing.
  bool ended = false;
  // What the loop sleeps on between its polls: a stop ends the sleep at once.
  ZStopSignal wake;
  // Ends the reader's wait for input.
  void* inputWake = nullptr;
  // The console reader's thread, wanted while reading is set.
  std::atomic<bool> reading{false};
  ZServiceThread reader{&reading, "the console reader"};
};
// Under gRunLock: the loop under way, from its start until it leaves.
tLoop* pLoop = nullptr;

// Whether the loop thread of RunStartContinue is wanted; it ends with the
// loop it runs. Declared after everything the thread uses, which outlives it.
std::atomic<bool> bLoopThread{false};
ZServiceThread gLoop(&bLoopThread, "the thread of the UI Service");

// Set in a loop, for its run, and in a console reader: RunStart and
// RunStartContinue start nothing from them, RunStop joins nothing.
thread_local bool tInService = false;

// Under gRunLock: the service stops; the loop under way ends after the event
// it is handling, at once when it sleeps, and so does the loop thread.
void StopLocked() {
  bRunning.store(false);
  if (pLoop != nullptr) {
    pLoop->stopping.store(true);
    pLoop->wake.Stop();
  }
  gLoop.AskStop();
}

void* LoopThread(void*) {
  ServerUI::RunLoop();
  return nullptr;
}

// The console reader of one loop. A reader that starts once its loop has
// been stopped does nothing. When it ends by itself (quit, exit, the end of
// the input) while its loop goes on, it stops the service, and its loop with
// it; a reader never stops a loop other than its own, which joins it before
// the next loop can start.
void* ConsoleThread(void* argument) {
  tLoop* loop = static_cast<tLoop*>(argument);
  tInService = true;
  {
    std::lock_guard<std::mutex> guard(gRunLock);
    if (loop->ended || loop->stopping.load()) return nullptr;
  }
  if (!ServerUI::CharLoop(loop->inputWake)) return nullptr;
  std::lock_guard<std::mutex> guard(gRunLock);
  if (!loop->stopping.load()) StopLocked();
  return nullptr;
}

// Starts the loop's console reader; false, told in one "ERROR:" line, when
// it did not start. Without a wake the reader could not be stopped while it
// waits for input, nor joined: none is started then.
bool StartReader(tLoop* loop) {
  loop->inputWake = ZPlatform::OpenInputWake();
  if (loop->inputWake == nullptr) {
    ZConsole::Error("SRVUI: Can't start the console reader\n");
    return false;
  }
  return loop->reader.Start(ConsoleThread, loop);
}

// Ends the wait for input of the loop's reader and joins it: what it was
// running ends first.
void EndReader(tLoop* loop) {
  ZPlatform::SignalInputWake(loop->inputWake);
  loop->reader.Stop();
  ZPlatform::CloseInputWake(loop->inputWake);
  loop->inputWake = nullptr;
}

// Written by the event loop only. The position is that of the last mouse
// event; the buttons and keys down are those the events handled so far
// pressed and did not release. SDL's own snapshots (SDL_GetMouseState,
// SDL_GetKeyState) tell the state after every event queued so far, not the
// state of the event being handled, so they are not read.
int xUI_KeysStatus[ServerUI::kKeyCount];
bool bKeyDown[ServerUI::kKeyCount];
int iMouseX = 0;
int iMouseY = 0;
unsigned int uButtonsDown = 0;

// The button numbers of a button event.
enum { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3, kWheelUp = 4, kWheelDown = 5 };

// The bit of a button number in the mask of buttons down (SDL_BUTTON).
unsigned int ButtonBit(Uint8 button) {
  return button >= 1 && button <= 8 ? 1u << (button - 1) : 0u;
}

// The position of a mouse event is the event's own: with events queued, the
// pointer has moved on by the time one is handled.
void TakePosition(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    iMouseX = event.button.x;
    iMouseY = event.button.y;
  } else if (event.type == SDL_MOUSEMOTION) {
    iMouseX = event.motion.x;
    iMouseY = event.motion.y;
  }
}

// The flags of one event, from the event alone. A button event gives its own
// button; a motion event the buttons its mask holds down; any other event
// (a key, the window's activation) no button at all. Held tells whether a
// button pressed by an earlier button event is still down, and carries over
// from event to event.
void DeriveMouseFlags(const SDL_Event& event, tMouseState* mouse) {
  mouse->bButtonDown = mouse->bButtonUp = 0;
  mouse->bLeft = mouse->bMiddle = mouse->bRight = 0;
  mouse->bWheelUp = mouse->bWheelDown = 0;
  if (event.type == SDL_MOUSEMOTION) {
    const Uint8 mask = event.motion.state;
    mouse->bLeft = (mask & SDL_BUTTON_LMASK) ? 1 : 0;
    mouse->bMiddle = (mask & SDL_BUTTON_MMASK) ? 1 : 0;
    mouse->bRight = (mask & SDL_BUTTON_RMASK) ? 1 : 0;
    return;
  }
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return;
  const Uint8 button = event.button.button;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouse->bButtonDown = 1;
    uButtonsDown |= ButtonBit(button);
  } else {
    mouse->bButtonUp = 1;
    uButtonsDown &= ~ButtonBit(button);
  }
  mouse->bHeld = uButtonsDown != 0 ? 1 : 0;
  switch (button) {
    case kButtonLeft:
      mouse->bLeft = 1;
      break;
    case kButtonMiddle:
      mouse->bMiddle = 1;
      break;
    case kButtonRight:
      mouse->bRight = 1;
      break;
    case kWheelUp:
      mouse->bWheelUp = mouse->bMiddle = 1;
      break;
    case kWheelDown:
      mouse->bWheelDown = mouse->bMiddle = 1;
      break;
    default:
      break;
  }
}

// Moves the key table on by one event: a key event's own key goes down or
// up, every other key keeps its place, and the states step from pressed to
// held and from released to up. Newly pressed letters are echoed. A window
// that loses the input focus hears of no key released meanwhile: every key
// is taken as released then.
void UpdateKeys(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    const int key = static_cast<int>(event.key.keysym.sym);
    if (key >= 0 && key < ServerUI::kKeyCount) bKeyDown[key] = event.type == SDL_KEYDOWN;
  } else if (event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
             (event.active.state & SDL_APPINPUTFOCUS) != 0) {
    std::memset(bKeyDown, 0, sizeof(bKeyDown));
  }
  for (int k = 0; k < ServerUI::kKeyCount; k++) {
    int& state = xUI_KeysStatus[k];
    bool wasDown = state == ServerUI::kKeyPressed || state == ServerUI::kKeyHeld;
    if (bKeyDown[k]) {
      state = wasDown ? ServerUI::kKeyHeld : ServerUI::kKeyPressed;
    } else {
      state = wasDown ? ServerUI::kKeyReleased : ServerUI::kKeyUp;
    }
    if (state == ServerUI::kKeyPressed && k >= SDLK_a && k <= SDLK_z) ZConsole::Print("%c", k);
  }
}

// a - b, held within int: elements may lie anywhere an int reaches.
int Difference(long long a, long long b) {
  return static_cast<int>(std::min<long long>(std::max<long long>(a - b, INT_MIN), INT_MAX));
}

// Starts, moves and ends the drag of a draggable element under the mouse. The
// space key picks it up or puts it down by itself; a held button drags it until
// the button is released. The grab offset, where the mouse holds it, is taken
// when space picks it up and when a button is pressed on it.
void DragStep(UIElement* element, const tMouseState& mouse) {
  if (!element->IsDraggable()) {
    element->SetDragging(false);
    return;
  }
  bool grab = false;
  if (xUI_KeysStatus[ServerUI::kKeySpace] == ServerUI::kKeyPressed) {
    grab = !element->IsDragging();
    element->SetDragging(grab);
  } else if (mouse.bHeld) {
    grab = mouse.bButtonDown != 0;
    element->SetDragging(true);
  } else if (mouse.bButtonUp) {
    element->SetDragging(false);
  }
  if (grab) {
    element->SetGrabOffset(Difference(iMouseX, element->GetX()),
                           Difference(iMouseY, element->GetY()));
  }
  if (element->IsDragging()) {
    element->SetPosition(Difference(iMouseX, element->GetGrabX()),
                         Difference(iMouseY, element->GetGrabY()));
  }
}

// Hit-tests one element (edges inclusive), moves it while it is dragged, sets
// its focus and gives it the event when it is under the mouse.
void ElementStep(UIElement* element, tMouseState mouse) {
  const long long mx = iMouseX, my = iMouseY;
  bool under = (element->GetX() <= mx && mx <= static_cast<long long>(element->GetX()) +
                                                     element->GetWidth() &&
                element->GetY() <= my &&
                my <= static_cast<long long>(element->GetY()) + element->GetHeight()) ||
               element->IsDragging();
  if (under) DragStep(element, mouse);
  element->SetFocus(under);
  if (under) {
    mouse.x = Difference(iMouseX, element->GetX());
    mouse.y = Difference(iMouseY, element->GetY());
    element->ProceedKeyboard(xUI_KeysStatus, mouse);
  }
}

// The steps of one event; false when escape ends the loop. SDL turns the
// window's close button, and an interrupt or termination signal once the
// window is open, into a quit event: that ends the loop the same way.
bool HandleEvent(const SDL_Event& event, tMouseState* mouse) {
  if (event.type == SDL_QUIT) {
    ServerUI::AskStop();
    return false;
  }
  TakePosition(event);
  DeriveMouseFlags(event, mouse);
  UpdateKeys(event);
  if (xUI_KeysStatus[ServerUI::kKeyEscape] == ServerUI::kKeyPressed) {
    ServerUI::AskStop();
    return false;
  }
  UIScreen* screen = pScreen.load();
  if (screen == nullptr) return true;
  for (int i = 0; i < UIScreen::kMaxElements; i++) {
    UIElement* element = screen->GetElement(i);
    if (element != nullptr) ElementStep(element, *mouse);
  }
  return true;
}

// SDL is polled under the drawing lock, so that a thread opening or drawing
// the window never meets the loop inside SDL. The video service stays paused
// while the loop waits for an event and draws only while it handles one or
// sleeps. The stop is read again under the lock: once a caller that stopped
// the service has held the lock, the loop takes no more events. Queued events
// are taken one after the other, and the loop sleeps only once the queue is
// empty: SDL drops what its queue has no room for.
void EventLoop(tLoop* loop) {
  tMouseState mouse;
  std::memset(&mouse, 0, sizeof(mouse));
  while (!loop->stopping.load()) {
    bool goOn = true;
    bool handled = false;
    {
      SDLLock lock;
      if (loop->stopping.load()) break;
      ServerGFX::SetPause(true);
      SDL_Event event;
      std::memset(&event, 0, sizeof(event));
      if (SDL_PollEvent(&event) == 1) {
        ServerGFX::SetPause(false);
        handled = true;
        goOn = HandleEvent(event, &mouse);
      }
    }
    if (!goOn) break;
    if (!handled && loop->wake.Sleep(iLoopPeriod.load())) break;
  }
  ServerGFX::SetPause(false);
}

// One run of the loop and its console reader (RunLoop); false when the
// reader did not start, which ends the loop at once.
bool RunOneLoop() {
  if (tInService) return true;
  const bool loopThread = gLoop.IsCurrent();
  std::lock_guard<std::mutex> turn(gLoopTurn);
  tLoop loop;
  {
    std::lock_guard<std::mutex> guard(gRunLock);
    // Stopped while this loop waited for its turn: the loop thread, stopped
    // with it, ends.
    if (!bRunning.load() || (loopThread && !bLoopThread.load())) {
      if (loopThread) gLoop.AskStop();
      return true;
    }
    pLoop = &loop;
  }
  tInService = true;
  {
    // Switching an event kind makes SDL drop every queued event: the key
    // events are switched on only when they are off, so that nothing queued
    // before the loop started is lost.
    SDLLock lock;
    for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      if (SDL_EventState(type, SDL_QUERY) != SDL_ENABLE) SDL_EventState(type, SDL_ENABLE);
    }
  }
  ZConsole::CPrint(1, 2, 0, "UI Service started.\n");
  ZConsole::ResetColor();
  // The reader is there before the loop counts as running. Without it there
  // is no console to read, nor to end the loop from: the service stops.
  const bool reading = StartReader(&loop);
  iLoopsRunning++;
  if (reading) {
    EventLoop(&loop);
  } else {
    std::lock_guard<std::mutex> guard(gRunLock);
    StopLocked();
  }
  {
    std::lock_guard<std::mutex> guard(gRunLock);
    loop.ended = true;
    pLoop = nullptr;
  }
  EndReader(&loop);
  ZConsole::CPrint(1, 3, 0, "UI Service stopped.\n");
  ZConsole::ResetColor();
  ZConsole::Info("SRVUI: Stopped.\n");
  tInService = false;
  iLoopsRunning--;
  return reading;
}

}  // namespace

bool ServerUI::Init() {
  ZConsole::Info("SRVUI: Initializing ...\n");
  iLoopPeriod.store(5);
  {
    SDLLock lock;
    iMouseX = iMouseY = 0;
    uButtonsDown = 0;
    std::memset(xUI_KeysStatus, 0, sizeof(xUI_KeysStatus));
    std::memset(bKeyDown, 0, sizeof(bKeyDown));
  }
  pScreen.store(nullptr);
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.InitGUI != nullptr) hooks.InitGUI();
  ZConsole::Info("SRVUI: Init done.\n");
  return true;
}

bool ServerUI::RunStart() {
  if (tInService) return IsRunning();
  {
    std::lock_guard<std::mutex> guard(gRunLock);
    bRunning.store(true);
  }
  return RunOneLoop();
}

bool ServerUI::RunStartContinue() {
  if (tInService) return IsRunning();
  {
    std::lock_guard<std::mutex> guard(gRunLock);
    bRunning.store(true);
  }
  // A loop thread that ended with the loop it ran is joined first.
  if (gLoop.Start(LoopThread)) return true;
  // No loop runs for this start.
  std::lock_guard<std::mutex> guard(gRunLock);
  if (pLoop == nullptr) bRunning.store(false);
  return false;
}

bool ServerUI::AskStop() {
  std::lock_guard<std::mutex> guard(gRunLock);
  StopLocked();
  return true;
}

bool ServerUI::RunStop() {
  AskStop();
  // The loop thread joins its reader before it ends.
  if (!tInService) gLoop.Stop();
  return true;
}

bool ServerUI::IsRunning() { return bRunning.load(); }

bool ServerUI::IsLoopRunning() { return iLoopsRunning.load() > 0; }

bool ServerUI::SetUIScreen(UIScreen* screen) {
  if (screen == nullptr) return false;
  pScreen.store(screen);
  return true;
}

UIScreen* ServerUI::GetScreen() { return pScreen.load(); }

bool ServerUI::SetKTNEngine(KTNEngine* engine) {
  pEngine.store(engine);
  return true;
}

KTNEngine* ServerUI::GetKTNEngine() { return pEngine.load(); }

int* ServerUI::GetKeyStates() { return xUI_KeysStatus; }

bool ServerUI::RunLoop() {
  RunOneLoop();
  return false;
}

