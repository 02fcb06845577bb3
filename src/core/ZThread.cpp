#include "core/ZThread.h"

#include "core/ZConsole.h"
#include "platform/ZPlatform.h"

bool ZThread::Start(tZThreadFunction function, void* argument) {
  if (function == nullptr) return false;
  if (!ZPlatform::StartDetachedThread(function, argument)) {
    ZConsole::Error("Can't start a thread\n");
    return false;
  }
  return true;
}
