#include "mui/ServerAudio.h"

#include <atomic>

#include "core/ZConsole.h"
#include "platform/FSound.h"

namespace {

// Nothing in the program enables audio, so the service never runs and the
// audio thread is never started.
std::atomic<bool> gRunning{false};

}  // namespace

float ServerAudio::QuickTestFMOD() { return FSOUND_GetVersion(); }

bool ServerAudio::Init() { return true; }

bool ServerAudio::RunStart() {
  ZConsole::CPrint(1, 1, 0, "Audio Service can't start.\n");
  ZConsole::ResetColor();
  return false;
}

bool ServerAudio::RunStop() {
  gRunning.store(false);
  FSOUND_Close();
  ZConsole::CPrint(1, 3, 0, "Audio Service stopped.\n");
  ZConsole::ResetColor();
  return true;
}

bool ServerAudio::IsRunning() { return gRunning.load(); }
