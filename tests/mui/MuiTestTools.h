#ifndef VORNAK_TESTS_MUI_MUITESTTOOLS_H
#define VORNAK_TESTS_MUI_MUITESTTOOLS_H

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/TempDir.h"

#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"

namespace vtest {

// The window of the video tests: 600 x 400 x 16 under SDL's dummy driver.
// Service state lasts for the process, so a test that finds the window open
// already takes that one.
inline SDL_Surface* OpenDummyWindow() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ServerGFX::Init(600, 400, 16, false);
  SDLLock lock;
  return SDL_GetVideoSurface();
}

// The two bytes of screen pixel (x, y) as "1F F7".
inline std::string ScreenBytes(int x, int y) {
  SDLLock lock;
  SDL_Surface* s = SDL_GetVideoSurface();
  if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) return "outside";
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 2;
  char text[8];
  std::snprintf(text, sizeof(text), "%02X %02X", p[0], p[1]);
  return text;
}

// The whole screen's bytes.
inline std::string ScreenDump() {
  SDLLock lock;
  SDL_Surface* s = SDL_GetVideoSurface();
  if (s == nullptr) return std::string();
  return std::string(static_cast<const char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
}

// Polls the condition until it holds; false when it still fails after
// timeoutMs. Waits for other threads are bounded this way, never by a fixed
// sleep, so that a loaded machine only makes them slower.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 60000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Events as the event loop's tests push them. A mouse event carries the
// pointer's position as SDL knows it when the event is made, as SDL's own
// events do.
inline void PointerPosition(Uint16* x, Uint16* y) {
  SDLLock lock;
  int px = 0, py = 0;
  SDL_GetMouseState(&px, &py);
  *x = static_cast<Uint16>(px);
  *y = static_cast<Uint16>(py);
}

inline SDL_Event Button(Uint8 type, Uint8 button) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  PointerPosition(&e.button.x, &e.button.y);
  return e;
}

inline SDL_Event Motion(Uint8 mask) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = SDL_MOUSEMOTION;
  e.motion.state = mask;
  PointerPosition(&e.motion.x, &e.motion.y);
  return e;
}

// The same, at a position of their own.
inline SDL_Event ButtonAt(Uint8 type, Uint8 button, Uint16 x, Uint16 y) {
  SDL_Event e = Button(type, button);
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MotionAt(Uint8 mask, Uint16 x, Uint16 y) {
  SDL_Event e = Motion(mask);
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

inline SDL_Event Key(Uint8 type, SDLKey key) {
  SDL_Event e;
  std::memset(&e, 0, sizeof(e));
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}

// True once the event loop has taken every queued event: it takes and
// handles each under the SDL lock.
inline bool EventQueueTaken() {
  return WaitUntil([] {
    SDLLock lock;
    SDL_Event pending;
    return SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) <= 0;
  });
}

// Standard output caught at the descriptor, without flushing every stream as
// GoogleTest's own capture does.
class StdoutToFile {
 public:
  StdoutToFile() {
    std::fflush(stdout);
    saved_ = dup(1);
    int file = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 1);
    close(file);
  }
  ~StdoutToFile() { Release(); }
  StdoutToFile(const StdoutToFile&) = delete;
  StdoutToFile& operator=(const StdoutToFile&) = delete;

  // Ends the capture and returns what was printed.
  std::string Release() {
    if (saved_ >= 0) {
      std::fflush(stdout);
      dup2(saved_, 1);
      close(saved_);
      saved_ = -1;
    }
    return ReadWholeFile(dir_ / "stdout");
  }

 private:
  TempDir dir_;
  int saved_ = -1;
};

}  // namespace vtest

#endif
