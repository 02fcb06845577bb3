#include "gdat/IMG9.h"

#include <vector>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "gdat/DM2ColorSearch.h"

bool IMG9::bOnce = true;
bool IMG9::bFirstConversion = true;

namespace {

constexpr int kLargestDecodedEdge = 512;
constexpr uint8_t kMarker = 0x7C;  // '|'; bit 0 is free
constexpr uint8_t kMarkerMask = 0xFE;
constexpr uint8_t kModeShort = 2;  // 4-bit length, 12-bit distance
constexpr uint8_t kModeLong = 3;   // 5-bit length, 11-bit distance
constexpr uint32_t kMinimumReference = 3;
constexpr uint8_t kAllLiterals = 0xFF;
constexpr int kCodesPerFlag = 8;
// Work buffer limit of the encoder.
constexpr uint32_t kEncodeWorkBuffer = 1048576;
// Palette picture: a 4 x 4 block per entry, 16 entries a row.
constexpr int kPaletteBlock = 4;
constexpr int kPaletteColumns = 16;

bool IsMarker(int b) { return (b & kMarkerMask) == kMarker; }

}  // namespace

bool IMG9::Decode() {
  ZDataReader reader;
  reader.Set(GetBuffer(), GetBufferSize());
  if (reader.HowManyRemaining() < 4) return false;
  int b[4];
  for (int& v : b) v = reader.GetByte();
  int w = 0;
  int h = 0;
  if (IsMarker(b[2])) {
    w = b[0] * 256 + b[1];
    h = (b[2] & 1) * 256 + b[3];
  } else if (IsMarker(b[3])) {
    w = b[0] + (b[1] & 1) * 256;
    h = b[2] + (b[3] & 1) * 256;
  } else {
    return false;
  }
  if (w > kLargestDecodedEdge || h > kLargestDecodedEdge) {
    uint16_t sw = static_cast<uint16_t>(w);
    uint16_t sh = static_cast<uint16_t>(h);
    w = SWAPWORD(&sw);
    h = SWAPWORD(&sh);
    if (w > kLargestDecodedEdge || h > kLargestDecodedEdge) return false;
  }
  if (!AllocatePixels(w, h)) return false;
  const uint32_t m = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
  reader.GetByte();
  reader.GetByte();
  const int mode = reader.GetByte();
  reader.GetByte();

  uint32_t pos = 0;
  while (!reader.IsAtEnd() && pos < m) {
    const int flags = reader.GetByte();
    // Eight literals that the buffer and the picture both hold whole: one
    // copy.
    if (flags == kAllLiterals && pos + kCodesPerFlag <= m && reader.HowManyRemaining() >= kCodesPerFlag) {
      reader.GetSized(pixels + pos, kCodesPerFlag);
      pos += kCodesPerFlag;
      continue;
    }
    for (int bit = 0; bit < kCodesPerFlag && pos < m; bit++) {
      if (flags & (1 << bit)) {
        pixels[pos++] = static_cast<uint8_t>(reader.GetByte());
        continue;
      }
      const int x = reader.GetByte();
      const int y = reader.GetByte();
      uint32_t length = 0;
      uint32_t distance = 0;
      if (mode == kModeShort) {
        length = (x & 0x0F) + kMinimumReference;
        distance = (x >> 4) + y * 16;
      } else if (mode == kModeLong) {
        length = (x & 0x1F) + kMinimumReference;
        distance = (x >> 5) + y * 8;
      }
      // A reference before the picture start ends this flag byte.
      if (distance > pos) break;
      for (uint32_t i = 0; i < length && pos < m; i++, pos++) pixels[pos] = pixels[pos - distance];
    }
  }
  MarkDecoded(eDataTypeIMG9);
  return true;
}

bool IMG9::Encode() {
  if (!CanEncode("IMG9", kLargestEncodedEdge, kLargestEncodedEdge)) return false;
  const uint32_t m = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  const uint32_t streamBytes = m + (m + kCodesPerFlag - 1) / kCodesPerFlag;
  if (streamBytes > kEncodeWorkBuffer) {
    ZConsole::Error("IMG9: %u bytes of code do not fit the %u-byte work buffer\n", streamBytes,
                    kEncodeWorkBuffer);
    return false;
  }
  uint8_t header[8] = {static_cast<uint8_t>(width & 0xFF), static_cast<uint8_t>(width >> 8),
                       static_cast<uint8_t>(height & 0xFF),
                       static_cast<uint8_t>((height >> 8) + kMarker), 0, 0, kModeLong, 0};
  // A height whose low byte is itself a marker would be read back in the
  // big-endian form: write that form for it.
  if (IsMarker(height & 0xFF)) {
    header[0] = static_cast<uint8_t>(width >> 8);
    header[1] = static_cast<uint8_t>(width & 0xFF);
    header[2] = static_cast<uint8_t>((height >> 8) + kMarker);
    header[3] = static_cast<uint8_t>(height & 0xFF);
  }
  std::vector<uint8_t> stream;
  stream.reserve(streamBytes);
  for (uint32_t p = 0; p < m; p += kCodesPerFlag) {
    stream.push_back(kAllLiterals);
    for (uint32_t i = p; i < m && i < p + kCodesPerFlag; i++) stream.push_back(pixels[i]);
  }
  ZFile out;
  out.WriteFrom(header, sizeof header);
  if (!stream.empty() && !out.WriteFrom(stream.data(), static_cast<uint32_t>(stream.size()))) {
    ZConsole::Error("IMG9: can't make room for %u bytes of code\n", streamBytes);
    return false;
  }
  return StoreEncoded(out, eDataTypeIMG9);
}

bool IMG9::Extract(const ZOutputPath& prefix) {
  if (!HasPixelsToExtract(width, height, pixels, prefix)) return false;
  // The palette picture is tried once a run: one that can't be written is
  // reported once, and fails the extraction that wrote it, before the
  // picture itself is written.
  bool paletteWritten = true;
  if (bOnce) {
    bOnce = false;
    GImage palette;
    const int edge = kPaletteColumns * kPaletteBlock;
    paletteWritten = palette.SetDimensions(edge, edge);
    if (paletteWritten) {
      palette.Fill(MakeColor4(0, 0, 0, 0));
      for (int i = 0; i < kDM2PaletteSize; i++) {
        const int x = (i % kPaletteColumns) * kPaletteBlock;
        const int y = (i / kPaletteColumns) * kPaletteBlock;
        palette.FillRect(DM2PaletteColor(i), x, y, x + kPaletteBlock, y + kPaletteBlock);
      }
      paletteWritten = WriteBitmap(palette, "_palette.bmp");
    }
  }
  if (!paletteWritten) return false;
  // cDM2Palette rows hold blue, green, red: the byte order of a BMP pixel.
  uint8_t colours[kDM2PaletteSize][3];
  for (int i = 0; i < kDM2PaletteSize; i++) {
    for (int c = 0; c < 3; c++) colours[i][c] = static_cast<uint8_t>(cDM2Palette[i][c]);
  }
  return WriteIndexedBitmap(width, height, pixels, colours, MakeName(prefix, ".bmp"));
}

bool IMG9::ReleaseDecoded() {
  ReleasePixels();
  return true;
}

bool IMG9::Convert(GImage* picture) {
  if (picture == nullptr || !picture->IsValid() || picture->GetPixels() == nullptr) return false;
  if (bFirstConversion) {
    ReinitDM2ColorFastTable();
    bFirstConversion = false;
  }
  if (!AllocatePixels(static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()))) {
    return false;
  }
  NearestDM2Colors(picture->GetPixels(), static_cast<uint32_t>(width) * static_cast<uint32_t>(height), pixels);
  return true;
}
