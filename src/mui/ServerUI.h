#ifndef VORNAK_MUI_SERVERUI_H
#define VORNAK_MUI_SERVERUI_H

#include "mui/UIElement.h"

class KTNEngine;
class UIScreen;

// The event service: the SDL event loop with its key-state table and mouse
// record, handing input to the elements under the mouse, and the console
// reader that runs beside it.
class ServerUI {
 public:
  // SDL 1.2 key codes 0 to 322.
  static constexpr int kKeyCount = 323;
  // Values of the key-state table.
  enum { kKeyUp = 0, kKeyPressed = 1, kKeyHeld = 2, kKeyReleased = 3 };
  enum { kKeyEscape = 27, kKeySpace = 32 };

  static bool Init();
  // Runs the loop in the calling thread; true once it has ended.
  static bool RunStart();
  // Runs the loop in a thread of its own; true at once.
  static bool RunStartContinue();
  // The loop ends after the event it is handling, at once when it sleeps;
  // the console reader ends, also one waiting for input. Both are joined
  // (not from one of them, which a later RunStop joins): once RunStop has
  // returned, no thread of the service runs. Not to be called while holding
  // the SDL lock.
  static bool RunStop();
  // The stop of RunStop without the joins, for the service's own threads: the
  // loop ends after the event it is handling, the reader after its line.
  static bool AskStop();
  static bool IsRunning();
  // True until every loop has returned, also one told to stop that has not
  // noticed yet.
  static bool IsLoopRunning();
  // False for null, which keeps the attached screen.
  static bool SetUIScreen(UIScreen* screen);
  // The attached screen.
  static UIScreen* GetScreen();
  static bool SetKTNEngine(KTNEngine* engine);
  static KTNEngine* GetKTNEngine();
  // The key-state table, indexed by key code.
  static int* GetKeyStates();

  // The event loop; false when it ends.
  static bool RunLoop();
  // The console reader; runs until the service stops, false then. With a
  // wake (ZPlatform::OpenInputWake), a signal of the wake ends a wait for
  // input and the reader with it.
  static bool CharLoop(void* wake = nullptr);
};

#endif
