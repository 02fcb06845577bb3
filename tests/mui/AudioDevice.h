#ifndef VORNAK_TESTS_MUI_AUDIODEVICE_H
#define VORNAK_TESTS_MUI_AUDIODEVICE_H

// The audio service switched on, playing through SDL's disk-writer driver: the
// mixed output (16-bit stereo at 44,100 Hz) lands in a file that the tests read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mui/ServerAudio.h"
#include "support/MediaFiles.h"
#include "support/TempDir.h"

namespace {

// The device of the process, opened once: SDL keeps writing to its file until
// the process ends.
struct AudioDevice {
  vtest::TempDir dir;
  std::string output;

  AudioDevice() : output(dir / "mix.raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    // Milliseconds between two buffers written.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    ServerAudio::Enable(true);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir / name;
    vtest::WriteWholeFile(path, bytes);
    return path;
  }
};

AudioDevice& Device() {
  static AudioDevice device;
  return device;
}

// An 8-bit square wave of 0x20 and 0xE0, 50 samples a half period.
std::string SquareWave(uint32_t rate, double seconds) {
  std::string samples;
  size_t count = static_cast<size_t>(rate * seconds);
  for (size_t i = 0; i < count; i++) samples += static_cast<char>((i / 50) % 2 ? 0xE0 : 0x20);
  return vtest::MakeWav(rate, 8, samples);
}

}  // namespace

#endif
