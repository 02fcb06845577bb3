#ifndef VORNAK_MUI_SDLLOCK_H
#define VORNAK_MUI_SDLLOCK_H

// SDL 1.2 is not thread-safe: the console thread opens and draws the window
// while the event loop polls in the main thread. Every SDL call of the editor
// front end is made while holding this one recursive lock, so a drawing
// operation may take it again around the calls it makes itself.
class SDLLock {
 public:
  SDLLock();
  ~SDLLock();
  SDLLock(const SDLLock&) = delete;
  SDLLock& operator=(const SDLLock&) = delete;
};

#endif
