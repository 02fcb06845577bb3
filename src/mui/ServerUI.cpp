#include "mui/ServerUI.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIScreen.h"

namespace {

std::atomic<bool> bRunning{false};
std::atomic<UIScreen*> pScreen{nullptr};
std::atomic<KTNEngine*> pEngine{nullptr};
std::atomic<unsigned int> iLoopPeriod{100};

// Written by the event loop only.
int xUI_KeysStatus[ServerUI::kKeyCount];
int iMouseX = 0;
int iMouseY = 0;

// Mouse-button numbers as the third byte of a button event carries them.
enum { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3, kWheelUp = 4, kWheelDown = 5 };

void* LoopThread(void*) {
  ServerUI::RunLoop();
  return nullptr;
}

void* ConsoleThread(void*) {
  ServerUI::CharLoop();
  return nullptr;
}

// The third byte of an event: a button event's button number, a key event's
// pressed state, a motion event's mask of held buttons, an activation
// event's state.
Uint8 ThirdByte(const SDL_Event& event) { return reinterpret_cast<const Uint8*>(&event)[2]; }

// Held carries over from earlier events; every other flag is this event's.
void DeriveMouseFlags(const SDL_Event& event, tMouseState* mouse) {
  mouse->bButtonDown = mouse->bButtonUp = 0;
  mouse->bLeft = mouse->bMiddle = mouse->bRight = 0;
  mouse->bWheelUp = mouse->bWheelDown = 0;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouse->bButtonDown = 1;
    mouse->bHeld = 1;
  } else if (event.type == SDL_MOUSEBUTTONUP) {
    mouse->bButtonUp = 1;
    mouse->bHeld = 0;
  }
  Uint8 b = ThirdByte(event);
  if (event.type == SDL_MOUSEMOTION) {
    mouse->bLeft = (b & SDL_BUTTON_LMASK) ? 1 : 0;
    mouse->bMiddle = (b & SDL_BUTTON_MMASK) ? 1 : 0;
    mouse->bRight = (b & SDL_BUTTON_RMASK) ? 1 : 0;
    return;
  }
  switch (b) {
    case kButtonLeft:
      mouse->bLeft = 1;
      break;
    case kButtonMiddle:
      if (!mouse->bRight) mouse->bMiddle = 1;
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

// Rebuilds the key table from SDL's snapshot and echoes newly pressed letters.
void UpdateKeys() {
  int count = 0;
  const Uint8* down = SDL_GetKeyState(&count);
  for (int k = 0; k < ServerUI::kKeyCount; k++) {
    int& state = xUI_KeysStatus[k];
    bool wasDown = state == ServerUI::kKeyPressed || state == ServerUI::kKeyHeld;
    if (down != nullptr && k < count && down[k]) {
      state = wasDown ? ServerUI::kKeyHeld : ServerUI::kKeyPressed;
    } else {
      state = wasDown ? ServerUI::kKeyReleased : ServerUI::kKeyUp;
    }
    if (state == ServerUI::kKeyPressed && k >= SDLK_a && k <= SDLK_z) ZConsole::Print("%c", k);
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
  if (under) {
    if (xUI_KeysStatus[ServerUI::kKeySpace] == ServerUI::kKeyPressed) {
      element->SetDragging(!element->IsDragging());
      if (element->IsDragging()) {
        element->SetGrabOffset(iMouseX - element->GetX(), iMouseY - element->GetY());
      }
    }
    if (mouse.bHeld && element->IsDraggable()) {
      element->SetDragging(true);
      if (mouse.bButtonDown) {
        element->SetGrabOffset(iMouseX - element->GetX(), iMouseY - element->GetY());
      }
    } else {
      element->SetDragging(false);
    }
    if (element->IsDragging()) {
      element->SetPosition(iMouseX - element->GetGrabX(), iMouseY - element->GetGrabY());
    }
  }
  element->SetFocus(under);
  if (under) {
    mouse.x = iMouseX - element->GetX();
    mouse.y = iMouseY - element->GetY();
    element->ProceedKeyboard(xUI_KeysStatus, mouse);
  }
}

// The steps of one event; false when escape ends the loop. SDL turns the
// window's close button, and an interrupt or termination signal once the
// window is open, into a quit event: that ends the loop the same way.
bool HandleEvent(const SDL_Event& event, tMouseState* mouse) {
  if (event.type == SDL_QUIT) {
    ServerUI::RunStop();
    return false;
  }
  SDL_GetMouseState(&iMouseX, &iMouseY);
  DeriveMouseFlags(event, mouse);
  UpdateKeys();
  if (xUI_KeysStatus[ServerUI::kKeyEscape] == ServerUI::kKeyPressed) {
    ServerUI::RunStop();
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

}  // namespace

bool ServerUI::Init() {
  ZConsole::Info("SRVUI: Initializing ...\n");
  iLoopPeriod.store(5);
  {
    SDLLock lock;
    iMouseX = iMouseY = 0;
    std::memset(xUI_KeysStatus, 0, sizeof(xUI_KeysStatus));
  }
  pScreen.store(nullptr);
  tShellHooks hooks = ShellHooks::Get();
  if (hooks.InitGUI != nullptr) hooks.InitGUI();
  ZConsole::Info("SRVUI: Init done.\n");
  return true;
}

bool ServerUI::RunStart() {
  bRunning.store(true);
  RunLoop();
  return true;
}

bool ServerUI::RunStartContinue() {
  bRunning.store(true);
  ZSystem::StartThread(LoopThread, nullptr);
  return true;
}

bool ServerUI::RunStop() {
  bRunning.store(false);
  return true;
}

bool ServerUI::IsRunning() { return bRunning.load(); }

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

// SDL is polled under the drawing lock, so that a thread opening or drawing
// the window never meets the loop inside SDL. The video service stays paused
// while the loop waits for an event and draws only while it handles one or
// sleeps after one.
bool ServerUI::RunLoop() {
  {
    SDLLock lock;
    SDL_EventState(SDL_KEYDOWN, SDL_ENABLE);
    SDL_EventState(SDL_KEYUP, SDL_ENABLE);
  }
  ZConsole::CPrint(1, 2, 0, "UI Service started.\n");
  ZConsole::ResetColor();
  ZSystem::StartThread(ConsoleThread, nullptr);
  tMouseState mouse;
  std::memset(&mouse, 0, sizeof(mouse));
  while (bRunning.load()) {
    bool goOn = true;
    {
      SDLLock lock;
      ServerGFX::SetPause(true);
      SDL_Event event;
      std::memset(&event, 0, sizeof(event));
      if (SDL_PollEvent(&event) == 1) {
        ServerGFX::SetPause(false);
        goOn = HandleEvent(event, &mouse);
      }
    }
    if (!goOn) break;
    ZSystem::Sleep(iLoopPeriod.load());
  }
  ServerGFX::SetPause(false);
  return false;
}
