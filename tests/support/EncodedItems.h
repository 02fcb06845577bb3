#ifndef VORNAK_TESTS_SUPPORT_ENCODEDITEMS_H
#define VORNAK_TESTS_SUPPORT_ENCODEDITEMS_H

// Container elements made by the item classes' own encoders, for the
// containers that the extraction tests and the container generator write.
// Each function gives the element's stored bytes, or "" when the encoder
// refuses.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "gdat/IMG3.h"
#include "gdat/IMG9.h"
#include "gdat/SND6.h"
#include "gdat/TXT3.h"
#include "support/ItemBytes.h"
#include "support/MediaFiles.h"
#include "support/MemoryFile.h"

namespace vtest {

// A text element holding one string.
inline std::string TextElement(const std::string& text) {
  TXT3 item;
  if (!item.SetString(text.c_str()) || !item.Encode()) return std::string();
  return HeldBytes(item);
}

// A 256-colour picture element: every pixel takes the nearest colour of the
// second game's palette.
inline std::string PictureElement(GImage& picture) {
  IMG9 item;
  if (!item.Convert(&picture) || !item.Encode()) return std::string();
  return HeldBytes(item);
}

// A 16-colour picture element of w x h picture colours (row after row from
// the top), drawn with the working palette: no colour map.
inline std::string SixteenColourElement(int w, int h, const std::vector<uint8_t>& colours) {
  struct Picture : IMG3 {
    Picture(int w, int h, const std::vector<uint8_t>& colours) {
      if (!AllocatePixels(w, h)) return;
      std::copy_n(colours.begin(), std::min(colours.size(), static_cast<size_t>(w) * static_cast<size_t>(h)), pixels);
    }
  } item(w, h, colours);
  if (!item.Encode()) return std::string();
  return HeldBytes(item);
}

// A sound element of 8-bit unsigned samples at the converted rate, so that
// the conversion keeps every sample.
inline std::string SoundElement(const std::string& samples) {
  ASound sound;
  std::unique_ptr<ZFile> wav = FileOf(MakeWav(SND6::kConvertedRate, 8, samples));
  SND6 item;
  if (!sound.Load(wav.get(), SNDFORMAT_WAV) || !item.Convert(&sound) || !item.Encode()) return std::string();
  return HeldBytes(item);
}

}  // namespace vtest

#endif
