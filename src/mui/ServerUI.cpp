#include "mui/ServerUI.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIScreen.h"
#include "platform/ZPlatform.h"

namespace {

std::atomic<bool> bRunning{false};
std::atomic<UIScreen*> pScreen{nullptr};
std::atomic<KTNEngine*> pEngine{nullptr};
std::atomic<unsigned int> iLoopPeriod{100};
// Loops under way in any thread, until each has returned.
std::atomic<int> iLoopsRunning{0};
// What the loop sleeps on between its polls: a stop ends the sleep at once.
ZStopSignal gLoopStop;

// The service's threads: the loop of RunStartContinue and the console reader
// (one at most: two would split the lines of standard input), with the wake
// that stops the reader while it waits for input. RunStop joins them. Plain
// pointers: a program that ends with the reader still waiting for input is not
// held up by a join at its exit.
std::mutex gThreadLock;
ZThread* pLoopThread = nullptr;
// Under gThreadLock: set while the loop thread runs, until it has decided to end.
bool bLoopThreadRunning = false;
ZThread* pReader = nullptr;
void* pReaderWake = nullptr;
// Under gThreadLock: set while the reader runs, until it has decided to end.
bool bReaderRunning = false;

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

bool EventLoop();

// Runs until the service stops. A RunStartContinue that came while this
// thread was ending found it still there and started none: it carries on then.
void* LoopThread(void*) {
  for (;;) {
    EventLoop();
    std::lock_guard<std::mutex> guard(gThreadLock);
    if (!bRunning.load()) {
      bLoopThreadRunning = false;
      return nullptr;
    }
    iLoopsRunning++;
  }
}

// Reads until the service stops. A loop that started while this reader was
// ending found it still there and started none: it carries on then, unless
// the service has been stopped for good (its wake signalled) meanwhile.
void* ConsoleThread(void* wake) {
  for (;;) {
    ServerUI::CharLoop(wake);
    std::lock_guard<std::mutex> guard(gThreadLock);
    // RunStop has taken this reader's wake: it joins the reader.
    if (pReaderWake != wake) return nullptr;
    if (!ServerUI::IsRunning()) {
      bReaderRunning = false;
      return nullptr;
    }
  }
}

// Starts the console reader unless one reads; a reader that has ended is
// joined first.
void StartReader() {
  std::unique_ptr<ZThread> ended;
  void* endedWake = nullptr;
  {
    std::lock_guard<std::mutex> guard(gThreadLock);
    if (bReaderRunning) return;
    ended.reset(pReader);
    endedWake = pReaderWake;
    pReader = nullptr;
    // Without a wake the reader could not be stopped while it waits, nor
    // joined: none is started then.
    pReaderWake = ZPlatform::OpenInputWake();
    if (pReaderWake != nullptr) pReader = ZSystem::StartThread(ConsoleThread, pReaderWake).release();
    bReaderRunning = pReader != nullptr;
    if (pReaderWake == nullptr) ZConsole::Error("SRVUI: Can't start the console reader\n");
  }
  if (ended) ended->Join();
  ZPlatform::CloseInputWake(endedWake);
}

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
// sleeps. The running flag is read again under the lock: once a caller that
// cleared it has held the lock, the loop takes no more events. Queued events
// are taken one after the other, and the loop sleeps only once the queue is
// empty: SDL drops what its queue has no room for.
// The console reader is started unless one still reads. The caller has
// counted the loop as running.
bool EventLoop() {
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
  StartReader();
  tMouseState mouse;
  std::memset(&mouse, 0, sizeof(mouse));
  while (bRunning.load()) {
    bool goOn = true;
    bool handled = false;
    {
      SDLLock lock;
      if (!bRunning.load()) break;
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
    if (!handled && gLoopStop.Sleep(iLoopPeriod.load())) break;
  }
  ServerGFX::SetPause(false);
  iLoopsRunning--;
  return false;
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
  gLoopStop.Reset();
  bRunning.store(true);
  RunLoop();
  return true;
}

bool ServerUI::RunStartContinue() {
  std::unique_ptr<ZThread> ended;
  {
    std::lock_guard<std::mutex> guard(gThreadLock);
    gLoopStop.Reset();
    bRunning.store(true);
    if (bLoopThreadRunning) return true;
    // A loop thread of an earlier run that stopped by itself is joined.
    ended.reset(pLoopThread);
    iLoopsRunning++;
    pLoopThread = ZSystem::StartThread(LoopThread, nullptr).release();
    bLoopThreadRunning = pLoopThread != nullptr;
    if (pLoopThread == nullptr) iLoopsRunning--;
  }
  if (ended) ended->Join();
  return true;
}

bool ServerUI::AskStop() {
  bRunning.store(false);
  gLoopStop.Stop();
  return true;
}

bool ServerUI::RunStop() {
  std::unique_ptr<ZThread> loop, reader;
  void* wake = nullptr;
  {
    std::lock_guard<std::mutex> guard(gThreadLock);
    AskStop();
    // Called from one of the service's own threads (a console command, an
    // element's event), that thread stays for a later RunStop to join.
    if (pLoopThread != nullptr && !pLoopThread->IsCurrent()) {
      loop.reset(pLoopThread);
      pLoopThread = nullptr;
    }
    ZPlatform::SignalInputWake(pReaderWake);
    if (pReader != nullptr && !pReader->IsCurrent()) {
      reader.reset(pReader);
      wake = pReaderWake;
      pReader = nullptr;
      pReaderWake = nullptr;
      bReaderRunning = false;
    }
  }
  if (loop) loop->Join();
  if (reader) reader->Join();
  ZPlatform::CloseInputWake(wake);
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
  iLoopsRunning++;
  return EventLoop();
}
