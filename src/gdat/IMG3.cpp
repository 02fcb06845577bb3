#include "gdat/IMG3.h"

#include <algorithm>
#include <vector>

#include "core/GImage.h"
#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "gdat/DM2ColorSearch.h"
#include "platform/ZPlatform.h"

namespace {

constexpr int kLargestWidth = 320;
constexpr int kLargestHeight = 240;
// The second decoding attempt reads one local colour fewer.
constexpr int kIntermediateLocalColors = 5;
// Encoded form of one pixel: operation 7 (explicit colour, count 1) and the
// colour nibble.
constexpr uint8_t kExplicitPixel = 0x70;
// Largest edge of a scaled extraction.
constexpr uint64_t kLargestScaledEdge = 16384;
// Palette picture: one 8 x 8 block per colour, internal palette on top,
// colour map below.
constexpr int kPaletteBlock = 8;

// For every palette index, its first position in the colour map; 0 for the
// indices that are not in it.
void FirstPositions(const uint8_t* colorMap, uint8_t* position) {
  for (int i = IMG3::kColorMapSize - 1; i >= 0; i--) position[colorMap[i]] = static_cast<uint8_t>(i);
}

}  // namespace

int IMG3_CompareColorIndex(const void* a, const void* b) {
  const int ca = static_cast<const tColorIndexCount*>(a)->count;
  const int cb = static_cast<const tColorIndexCount*>(b)->count;
  if (ca < cb) return 1;
  if (ca > cb) return -1;
  return 0;
}

eLocalColorStreamResult IMG3::DecodeAttempt(int localColorCount) {
  ZDataReader reader;
  reader.Set(GetBuffer(), GetBufferSize());
  int w = 0;
  int h = 0;
  if (!ReadPictureSize(reader, kLargestWidth, kLargestHeight, &w, &h)) return kStreamFailed;
  if (!AllocatePixels(w, h)) return kStreamFailed;
  const uint32_t m = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);

  NibbleStream stream(reader);
  for (int i = 0; i < localColorCount; i++) localColors[i] = static_cast<uint8_t>(stream.Next());
  if (localColorCount == kIntermediateLocalColors) SetIntermediateImage(true);

  eLocalColorStreamResult result = DecodeLocalColorStream(stream, pixels, w, m, localColors);
  if (result != kStreamComplete) return result;

  // Whole bytes left after the picture are its colour map: the last 16 of
  // them, or as many as there are.
  const uint32_t left = stream.WholeBytesLeft();
  if (left == 0) {
    colorMapFlag = 0;
    return kStreamComplete;
  }
  colorMapFlag = 1;
  const uint32_t mapBytes = std::min<uint32_t>(left, kColorMapSize);
  reader.JumpAt(GetBufferSize() - mapBytes);
  for (uint32_t i = 0; i < mapBytes; i++) colorMap[i] = static_cast<uint8_t>(reader.GetByte());
  for (uint32_t p = 0; p < m; p++) pixels[p] = colorMap[pixels[p] & (kColorMapSize - 1)];
  return kStreamComplete;
}

bool IMG3::Decode() {
  eLocalColorStreamResult result = DecodeAttempt(kLocalColorCount);
  if (result == kStreamCopyOverrun) {
    ReleasePixels();
    result = DecodeAttempt(kIntermediateLocalColors);
  }
  if (result != kStreamComplete) return false;
  MarkDecoded(eDataTypeIMG3);
  return true;
}

bool IMG3::Encode() {
  if (!CanEncode("IMG3", kLargestWidth, kLargestHeight)) return false;
  const uint32_t m = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  // Width and height little-endian: the decoder takes them through its byte
  // swap.
  ZFile out;
  uint8_t header[4];
  ZBytes::PutLE16(header, static_cast<uint32_t>(width));
  ZBytes::PutLE16(header + 2, static_cast<uint32_t>(height));
  out.WriteFrom(header, sizeof header);
  for (int i = 0; i < kLocalColorCount; i += 2) {
    const uint8_t packed =
        static_cast<uint8_t>(((localColors[i] & 0x0F) << 4) | (localColors[i + 1] & 0x0F));
    out.WriteFrom(&packed, 1);
  }
  // Pixels that are palette indices are coded by their first position in
  // the colour map (0 for an index that is not in it).
  uint8_t position[kDM2PaletteSize] = {};
  if (colorMapFlag != 0) {
    FirstPositions(colorMap, position);
  } else {
    for (int i = 0; i < kDM2PaletteSize; i++) position[i] = static_cast<uint8_t>(i & 0x0F);
  }
  std::vector<uint8_t> stream(m);
  for (uint32_t p = 0; p < m; p++) stream[p] = kExplicitPixel | position[pixels[p]];
  if (m > 0 && !out.WriteFrom(stream.data(), m)) {
    ZConsole::Error("IMG3: can't make room for %u encoded pixels\n", m);
    return false;
  }
  // A converted picture keeps its colours only through its colour map.
  if (colorMapFlag != 0) out.WriteFrom(colorMap, kColorMapSize);
  return StoreEncoded(out, eDataTypeIMG3);
}

bool IMG3::Extract(const ZOutputPath& prefix) {
  if (!HasPixelsToExtract(width, height, pixels, prefix)) return false;
  const uint64_t s = extractionScale;
  if (s == 0 || width * s > kLargestScaledEdge || height * s > kLargestScaledEdge) {
    ZConsole::Error("IMG3: can't extract %s at scale %u\n", prefix.Shown().c_str(), extractionScale);
    return false;
  }
  UpdateInternalPalette();
  GImage picture;
  if (!picture.SetDimensions(width * s, height * s)) {
    ZConsole::Error("IMG3: can't make a %llu x %llu picture\n",
                    static_cast<unsigned long long>(width * s),
                    static_cast<unsigned long long>(height * s));
    return false;
  }
  picture.Fill(MakeColor4(0, 0, 0, 0));

  bool transparent = false;
  uint8_t transparentValue = 0;
  if (forceBackground) {
    picture.Fill(MakeColor4(backgroundColor[0], backgroundColor[1], backgroundColor[2], 0));
    const uint8_t corners[4] = {pixels[0], pixels[width - 1], pixels[(height - 1) * width],
                                pixels[height * width - 1]};
    if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
      transparent = true;
      transparentValue = corners[0];
    }
  }
  const int si = static_cast<int>(s);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const uint8_t v = pixels[y * width + x];
      if (transparent && v == transparentValue) continue;
      const unsigned long color = colorMapFlag != 0 ? DM2PaletteColor(v) : InternalColor(v);
      picture.FillRect(color, x * si, y * si, x * si + si, y * si + si);
    }
  }
  const char* suffix = IsIntermediateImage() ? ".itm.bmp" : ".bmp";
  if (!WriteBitmap(picture, MakeName(prefix, suffix))) return false;

  GImage palette;
  if (!palette.SetDimensions(kColorMapSize * kPaletteBlock, 2 * kPaletteBlock)) return false;
  palette.Fill(MakeColor4(0, 0, 0, 0));
  for (int i = 0; i < kColorMapSize; i++) {
    const int x = i * kPaletteBlock;
    palette.FillRect(InternalColor(i), x, 0, x + kPaletteBlock, kPaletteBlock);
    palette.FillRect(DM2PaletteColor(colorMap[i]), x, kPaletteBlock, x + kPaletteBlock,
                     2 * kPaletteBlock);
  }
  return WriteBitmap(palette, MakeName(prefix, ".pal.bmp"));
}

bool IMG3::Convert(GImage* picture) {
  if (picture == nullptr || !picture->IsValid() || picture->GetPixels() == nullptr) return false;
  if (!AllocatePixels(static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()))) {
    return false;
  }
  const uint32_t m = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  const uint8_t* rgb = picture->GetPixels();
  std::vector<tColorIndexCount> histogram(kDM2PaletteSize);
  for (int i = 0; i < kDM2PaletteSize; i++) histogram[i] = {i, 0};
  NearestDM2Colors(rgb, m, pixels);
  for (uint32_t p = 0; p < m; p++) histogram[pixels[p]].count++;
  // Largest count first; equal counts keep the lower palette index first.
  std::stable_sort(histogram.begin(), histogram.end(),
                   [](const tColorIndexCount& a, const tColorIndexCount& b) {
                     return IMG3_CompareColorIndex(&a, &b) < 0;
                   });
  for (int i = 0; i < kColorMapSize; i++) colorMap[i] = static_cast<uint8_t>(histogram[i].index);
  for (int i = 0; i < kLocalColorCount; i++) localColors[i] = colorMap[i];

  // With the colour map in use the pixels stay palette indices, as a
  // decoded picture holds them; the colours that did not make it into the
  // map take the colour of entry 0.
  uint8_t position[kDM2PaletteSize] = {};
  FirstPositions(colorMap, position);
  for (uint32_t p = 0; p < m; p++) pixels[p] = colorMap[position[pixels[p]]];
  colorMapFlag = 1;
  return true;
}
