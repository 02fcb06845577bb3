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
  // Runs the loop in the calling thread; true once it has ended, false when
  // its console reader did not start (the loop ends at once and the service
  // stops; one "ERROR:" line says why). A loop runs
  // at a time: with one under way in another thread, the caller waits for
  // its end, and runs its own if the service has been started again since.
  // Called from the service's own threads (a loop, the console reader), it
  // starts nothing and tells whether the service runs. Not to be called while
  // holding the SDL lock.
  static bool RunStart();
  // Runs the loop in a thread of its own; true at once, false when the
  // system refused the thread (one "ERROR:" line). A loop thread that ended
  // with its loop is joined first.
  static bool RunStartContinue();
  // The loop ends after the event it is handling, at once when it sleeps,
  // and ends and joins its console reader (what the reader runs ends first).
  // The loop thread of RunStartContinue is joined: once RunStop has
  // returned, it and its reader have ended; a loop run by RunStart in another
  // thread ends with its reader before that RunStart returns. From one of the
  // service's own threads nothing is joined (a later RunStop does). Not to be
  // called while holding the SDL lock.
  static bool RunStop();
  // The stop of RunStop without the joins, for the service's own threads.
  static bool AskStop();
  static bool IsRunning();
  // True from the start of a loop's console reader until the loop has
  // joined it and returned, also while a loop told to stop has not noticed
  // yet.
  static bool IsLoopRunning();
  // False for null, which keeps the attached screen.
  static bool SetUIScreen(UIScreen* screen);
  // The attached screen.
  static UIScreen* GetScreen();
  static bool SetKTNEngine(KTNEngine* engine);
  static KTNEngine* GetKTNEngine();
  // The key-state table, indexed by key code.
  static int* GetKeyStates();

  // The event loop, with the console reader it starts, while the service
  // runs; false when it ends.
  static bool RunLoop();
  // The console reader; runs until the service stops. True when it ended by
  // itself (quit, exit, the end of the input), false when the service
  // stopped or a signal of its wake (ZPlatform::OpenInputWake) ended a wait
  // for input.
  static bool CharLoop(void* wake = nullptr);
};

#endif
