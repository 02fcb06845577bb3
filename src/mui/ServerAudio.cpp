#include "mui/ServerAudio.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/ZConsole.h"
#include "core/ZSystem.h"
#include "mui/FSound.h"

namespace {

const int kMixRate = 44100;
const int kChannels = 32;
const int kIdlePeriod = 100;
const int kRunningPeriod = 50;

struct tQueuedSound {
  int sound;
  int channel;
  int delay;  // milliseconds left
  int volume;
  bool active;
};

std::atomic<bool> gRunning{false};
std::atomic<bool> gEnabled{false};
std::atomic<bool> gInitialised{false};
std::atomic<int> gPeriod{kIdlePeriod};
// The audio thread while the service runs.
ZServiceThread gThread(&gRunning, "the thread of the Audio Service");
std::atomic<FSOUND_SAMPLE*> gSamples[ServerAudio::kSampleSlots];

// Callers queue sounds while the audio thread plays them.
std::mutex gQueueLock;
tQueuedSound gQueue[ServerAudio::kQueueSlots];
int gLastUsed = 0;

bool IsSlot(int slot) { return slot >= 0 && slot < ServerAudio::kSampleSlots; }

void* AudioThread(void*) {
  ServerAudio::RunLoop();
  return nullptr;
}

}  // namespace

bool ServerAudio::Enable(bool enabled) {
  gEnabled.store(enabled);
  Init();
  return gInitialised.load();
}

bool ServerAudio::Init() {
  if (gEnabled.load() && !gInitialised.exchange(true)) {
    // The library's own result is not looked at: without a device its calls
    // do nothing.
    FSOUND_Init(kMixRate, kChannels, 0);
    gPeriod.store(kRunningPeriod);
  }
  return true;
}

bool ServerAudio::Test() { return gEnabled.load(); }

bool ServerAudio::RunStart() {
  if (!gEnabled.load()) {
    ZConsole::CPrint(1, 1, 0, "Audio Service can't start.\n");
    ZConsole::ResetColor();
    return false;
  }
  if (!gThread.Start(AudioThread)) {
    ZConsole::CPrint(1, 1, 0, "Audio Service can't start.\n");
    ZConsole::ResetColor();
    return false;
  }
  ZConsole::CPrint(1, 2, 0, "Audio Service started.\n");
  ZConsole::ResetColor();
  return true;
}

bool ServerAudio::RunStop() {
  // The library is closed once nothing plays from the thread any more.
  gThread.Stop();
  FSOUND_Close();
  ZConsole::CPrint(1, 3, 0, "Audio Service stopped.\n");
  ZConsole::ResetColor();
  return true;
}

bool ServerAudio::IsRunning() { return gRunning.load(); }

bool ServerAudio::LoadSound(int slot, const char* file) {
  if (!gEnabled.load() || !IsSlot(slot)) return false;
  gSamples[slot].store(FSOUND_Sample_Load(slot, file, 0, 0, 0));
  return true;
}

bool ServerAudio::PlaySound(int slot, int channel) {
  if (!gEnabled.load() || !IsSlot(slot)) return false;
  FSOUND_PlaySound(channel, gSamples[slot].load());
  return true;
}

// The ring is tried from the last used slot for 63 slots, so the slot just
// before it is never taken: a request finding only that one free is dropped.
bool ServerAudio::PlaySoundDelayed(int slot, int channel, int delay, int volume) {
  if (slot < 0) return true;
  std::lock_guard<std::mutex> guard(gQueueLock);
  for (int i = 0; i < kQueueSlots - 1; i++) {
    int q = (gLastUsed + i) % kQueueSlots;
    if (gQueue[q].active) continue;
    gQueue[q] = tQueuedSound{slot, channel, delay, volume, true};
    gLastUsed = q;
    break;
  }
  return true;
}

bool ServerAudio::ChangeChannelVolume(int channel, int volume) {
  FSOUND_SetVolume(channel, volume);
  return true;
}

float ServerAudio::QuickTestFMOD() { return FSOUND_GetVersion(); }

float ServerAudio::QuickTestOpenAL() { return 0.0f; }

bool ServerAudio::RunLoop() {
  while (gRunning.load()) {
    if (gThread.Sleep(static_cast<uint32_t>(gPeriod.load()))) break;
    RunPass();
  }
  return true;
}

void ServerAudio::RunPass() {
  std::vector<tQueuedSound> due;
  {
    std::lock_guard<std::mutex> guard(gQueueLock);
    int period = gPeriod.load();
    for (tQueuedSound& queued : gQueue) {
      if (!queued.active) continue;
      queued.delay -= period;
      if (queued.delay > 0) continue;
      due.push_back(queued);
      queued.active = false;
    }
  }
  // Played outside the queue's lock: the library takes the services' lock.
  for (const tQueuedSound& sound : due) {
    PlaySound(sound.sound, sound.channel);
    FSOUND_SetVolume(sound.channel, sound.volume);
  }
}

int ServerAudio::GetLoopPeriod() { return gPeriod.load(); }
