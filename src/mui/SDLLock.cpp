/*
 * Every SDLLock object holds the one shared recursive mutex while it lives.
 */
#include "mui/SDLLock.h"

#include <mutex>

namespace {

std::recursive_mutex& TheLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

SDLLock::SDLLock() { TheLock().lock(); }

SDLLock::~SDLLock() { TheLock().unlock(); }
