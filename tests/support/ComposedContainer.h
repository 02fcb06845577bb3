#ifndef VORNAK_TESTS_SUPPORT_COMPOSEDCONTAINER_H
#define VORNAK_TESTS_SUPPORT_COMPOSEDCONTAINER_H

// The small container that the composer tests build with GDAT itself: one
// picture, one sound and one raw block under the key (1, 0, type, 0, 0, 0),
// finalised with the version text of this program.

#include <memory>
#include <string>

#include "alibrary/ASound.h"
#include "core/GFormatBMP.h"
#include "core/GImage.h"
#include "core/ZFile.h"
#include "gdat/DMPalettes.h"
#include "gdat/GDAT.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"

namespace vtest {

// The version text the composed containers carry.
inline void UseProgramVersion() { GDAT::SetVersionInfo(0, 90, "epsilon"); }
inline const char* ProgramVersionText() { return "Vornak (v 0.90epsilon)"; }

// The 16 x 8 picture whose pixel (x, y) is second-game palette entry 17 x.
inline std::unique_ptr<GImage> PaletteColumnsPicture() {
  auto picture = std::make_unique<GImage>();
  picture->SetDimensions(16, 8);
  for (unsigned y = 0; y < 8; y++)
    for (unsigned x = 0; x < 16; x++) picture->SetPixel(x, y, DM2PaletteColor(static_cast<int>(17 * x)));
  return picture;
}

// 100 unsigned 8-bit samples, sample i = 128 + i mod 16.
inline std::string SawtoothSamples() {
  std::string samples(100, '\0');
  for (int i = 0; i < 100; i++) samples[i] = static_cast<char>(128 + i % 16);
  return samples;
}

// The samples as a WAV file at 11127 Hz, loaded.
inline std::unique_ptr<ASound> SawtoothSound() {
  auto sound = std::make_unique<ASound>();
  std::unique_ptr<ZFile> wav = FileOf(MakeWav(11127, 8, SawtoothSamples()));
  sound->Load(wav.get(), SNDFORMAT_WAV);
  return sound;
}

// The picture as the BMP writer saves it.
inline std::string BmpOf(const GImage& picture) {
  ZFile out;
  GFormatBMP::Save(&out, &picture);
  out.EndWrite();
  return BytesOf(out);
}

// Prepare(4096); the picture (category 1, index 0, e1-e3 0), the sound
// under the same key, DE AD BE EF under (1, 0, 8, 0, 0, 0); Finalize.
inline bool ComposeSmallContainer(GDAT& gdat) {
  UseProgramVersion();
  static const uint8_t kBlock[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  std::unique_ptr<GImage> picture = PaletteColumnsPicture();
  std::unique_ptr<ASound> sound = SawtoothSound();
  return gdat.Prepare(4096) && gdat.AddImage(picture.get(), 1, 0, 0, 0, 0) &&
         gdat.AddSound(sound.get(), 1, 0, 0, 0, 0) && gdat.AddDataNeutral(kBlock, 4, 1, 0, 8, 0, 0, 0) &&
         gdat.Finalize();
}

// What Write lays out, as bytes ("" when it refuses).
inline std::string WrittenBytes(GDAT& gdat) {
  ZFile out;
  if (!gdat.Write(&out)) return std::string();
  return BytesOf(out);
}

}  // namespace vtest

#endif
