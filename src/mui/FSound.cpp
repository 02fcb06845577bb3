#include "mui/FSound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "alibrary/ASound.h"
#include "core/ZBytes.h"
#include "core/ZFile.h"
#include "mui/SDLLock.h"

// A loaded sound: mono 16-bit samples at their own rate.
struct FSOUND_SAMPLE {
  std::vector<int16_t> samples;
  uint32_t rate = 0;
};

namespace {

const int kMaxChannels = 256;
const int kMaxSlot = 65535;
const int kMaxMixRate = 192000;
const int kMaxVolume = 255;
// Frames of one SDL buffer: about 23 ms at 44,100 Hz.
const Uint16 kBufferFrames = 1024;

enum class eState { kIdle, kOpen, kFailed, kClosed };

// What one channel plays. Written by the calls under SDL_LockAudio, read by
// the mixing callback, which SDL runs with that lock held.
struct tChannel {
  const FSOUND_SAMPLE* sample = nullptr;
  uint64_t position = 0;  // in samples, 32.32 fixed point
  uint64_t step = 0;      // sample rate / mix rate, 32.32 fixed point
  int volume = kMaxVolume;
};

// The layer's state outside the callback: changed and read only under the
// SDL lock. The containers are never destroyed: SDL's audio thread may still
// mix while the process runs its exit handlers.
eState gState = eState::kIdle;
int gMixRate = 0;
auto& gSlots = *new std::map<int, std::unique_ptr<FSOUND_SAMPLE>>();
auto& gLive = *new std::unordered_set<const FSOUND_SAMPLE*>();
// Shared with the callback.
auto& gChannels = *new std::vector<tChannel>();

// When the library is unloaded (or the program ends) with the device closed,
// no audio thread mixes any more: the containers go with the library.
struct tRelease {
  ~tRelease() {
    if (gState == eState::kOpen) return;
    delete &gSlots;
    delete &gLive;
    delete &gChannels;
  }
} gRelease;

// Runs in SDL's audio thread with SDL_LockAudio held; it takes no other lock.
void Mix(void*, Uint8* stream, int length) {
  int frames = length / 4;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  for (int f = 0; f < frames; f++) {
    int32_t sum = 0;
    for (tChannel& channel : gChannels) {
      if (channel.sample == nullptr) continue;
      uint64_t index = channel.position >> 32;
      if (index >= channel.sample->samples.size()) {
        channel.sample = nullptr;
        continue;
      }
      sum += channel.sample->samples[index] * channel.volume / kMaxVolume;
      channel.position += channel.step;
    }
    int16_t value = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    out[2 * f] = value;
    out[2 * f + 1] = value;
  }
}

bool IsOpen() { return gState == eState::kOpen; }

bool IsChannel(int channel) { return channel >= 0 && channel < static_cast<int>(gChannels.size()); }

// Silences every channel that plays the sample; call with SDL_LockAudio held.
void Silence(const FSOUND_SAMPLE* sample) {
  for (tChannel& channel : gChannels) {
    if (channel.sample == sample) channel.sample = nullptr;
  }
}

// The sample of a WAV file, or null when it can't be read.
std::unique_ptr<FSOUND_SAMPLE> ReadWav(const char* name) {
  ZFile file;
  if (name == nullptr || !file.ReadFile(name, true)) return nullptr;
  ASound sound;
  if (!sound.Load(&file, SNDFORMAT_WAV) || sound.GetSampleRate() == 0) return nullptr;
  auto sample = std::make_unique<FSOUND_SAMPLE>();
  sample->rate = sound.GetSampleRate();
  const uint8_t* data = sound.GetData();
  uint32_t count = sound.GetSampleCount();
  sample->samples.resize(count);
  for (uint32_t i = 0; i < count; i++) {
    if (sound.GetBitsPerSample() == 8) {
      // 8-bit WAV samples are unsigned around 128.
      sample->samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    } else {
      sample->samples[i] = static_cast<int16_t>(ZBytes::GetLE16(data + 2 * i));
    }
  }
  return sample;
}

int FreeSlot() {
  int slot = 0;
  for (const auto& entry : gSlots) {
    if (entry.first != slot) break;
    slot++;
  }
  return slot <= kMaxSlot ? slot : -1;
}

}  // namespace

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int) {
  SDLLock lock;
  if (gState != eState::kIdle) return IsOpen();
  gState = eState::kFailed;
  if (mixrate <= 0 || mixrate > kMaxMixRate) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  gChannels.assign(static_cast<size_t>(std::clamp(maxsoftwarechannels, 1, kMaxChannels)),
                   tChannel());
  SDL_AudioSpec wanted{};
  wanted.freq = mixrate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = Mix;
  // Without a structure for the device's own format, SDL converts our
  // 16-bit stereo to whatever the device takes.
  if (SDL_OpenAudio(&wanted, nullptr) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gChannels.clear();
    return false;
  }
  gMixRate = mixrate;
  gState = eState::kOpen;
  SDL_PauseAudio(0);
  return true;
}

void FSOUND_Close() {
  SDLLock lock;
  if (gState == eState::kOpen) {
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (gState != eState::kIdle) gState = eState::kClosed;
  gChannels.clear();
  gLive.clear();
  gSlots.clear();
}

float FSOUND_GetVersion() { return 0.0f; }

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int, int, int) {
  SDLLock lock;
  if (!IsOpen()) return nullptr;
  if (index == FSOUND_FREE) index = FreeSlot();
  if (index < 0 || index > kMaxSlot) return nullptr;
  std::unique_ptr<FSOUND_SAMPLE> sample = ReadWav(name);
  auto old = gSlots.find(index);
  if (old != gSlots.end()) {
    SDL_LockAudio();
    Silence(old->second.get());
    SDL_UnlockAudio();
    gLive.erase(old->second.get());
    gSlots.erase(old);
  }
  if (!sample) return nullptr;
  FSOUND_SAMPLE* handle = sample.get();
  gLive.insert(handle);
  gSlots[index] = std::move(sample);
  return handle;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
  SDLLock lock;
  if (!IsOpen() || sample == nullptr || gLive.count(sample) == 0) return -1;
  SDL_LockAudio();
  if (channel == FSOUND_FREE) {
    channel = -1;
    for (size_t c = 0; c < gChannels.size() && channel < 0; c++) {
      if (gChannels[c].sample == nullptr) channel = static_cast<int>(c);
    }
  }
  if (IsChannel(channel)) {
    tChannel& target = gChannels[static_cast<size_t>(channel)];
    target.sample = sample;
    target.position = 0;
    target.step = (static_cast<uint64_t>(sample->rate) << 32) / static_cast<uint64_t>(gMixRate);
  } else {
    channel = -1;
  }
  SDL_UnlockAudio();
  return channel;
}

signed char FSOUND_SetVolume(int channel, int volume) {
  SDLLock lock;
  if (!IsOpen() || !IsChannel(channel)) return false;
  SDL_LockAudio();
  gChannels[static_cast<size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
  SDL_UnlockAudio();
  return true;
}

int FSOUND_GetVolume(int channel) {
  SDLLock lock;
  if (!IsOpen() || !IsChannel(channel)) return -1;
  SDL_LockAudio();
  int volume = gChannels[static_cast<size_t>(channel)].volume;
  SDL_UnlockAudio();
  return volume;
}

signed char FSOUND_IsPlaying(int channel) {
  SDLLock lock;
  if (!IsOpen() || !IsChannel(channel)) return false;
  SDL_LockAudio();
  bool playing = gChannels[static_cast<size_t>(channel)].sample != nullptr;
  SDL_UnlockAudio();
  return playing;
}
