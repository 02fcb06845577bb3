/*
 * Turns palette data into a table of 8-bit red, green and blue and can draw that table as a
 * picture of swatches. Load opens a file, builds the object over its bytes and decodes it at once,
 * handing back an object even when nothing could be read. Decode chooses the layout by length and
 * fills the table that GetColor4, SetColor and Extract share; while there is no table, GetColor4
 * gives black, SetColor does nothing and Extract refuses.
 */
#include "eob/EOB_PAL.h"

#include <algorithm>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "eob/EOBFileSize.h"
#include "platform/ZPlatform.h"

namespace {

// A 4-bit channel spread over 0-255, as the container's 16-colour images do.
constexpr unsigned kWiden4Bit = 17;

}  // namespace

EOB_PAL::EOB_PAL(DATA* source) : EOB_DATA(source) {}

EOB_PAL::~EOB_PAL() { ReleaseColors(); }

// Clears the pointer and the count along with the free, so Decode can run again on one object and
// the destructor can follow without a second free.
void EOB_PAL::ReleaseColors() {
  if (pColors != nullptr) ZMem::FreeSimple(pColors);
  pColors = nullptr;
  iColorCount = 0;
}

std::unique_ptr<EOB_PAL> EOB_PAL::Load(const char* path, tFound* found) {
  ZFile file;
  tFound outcome = tFound::kMissing;
  const bool named = path != nullptr && path[0] != '\0';
  if (named && ZPlatform::FileKind(ZPlatform::NativePath(path).c_str()) != ZPlatform::tFileKind::kMissing) {
    if (EOBFileSize::Read(&file, path, EOBFileSize::kPalette, ZFile::kEmptyIsNoFailure)) {
      outcome = tFound::kColours;
    } else {
      // An empty file is read as one without colours; the reader has said
      // why any other could not be read.
      outcome = file.GetReadFailure() == ZFile::tReadFailure::kEmpty ? tFound::kNoColours : tFound::kUnreadable;
    }
  }
  DATA raw(&file);
  auto palette = std::make_unique<EOB_PAL>(&raw);
  palette->Decode();
  // A one-byte file is read without error but makes 1 / 2 = 0 colours, so the outcome is lowered
  // here.
  if (outcome == tFound::kColours && !palette->HasColors()) outcome = tFound::kNoColours;
  if (found != nullptr) *found = outcome;
  return palette;
}

std::string EOB_PAL::Describe(const char* path, tFound found) {
  std::string text = path != nullptr && path[0] != '\0' ? path : "no name";
  if (found == tFound::kNoColours) text += " holds no colours";
  return text;
}

bool EOB_PAL::Decode() {
  ReleaseColors();
  const uint32_t length = std::min(iLength, GetAllocatedSize());
  ZDataReader reader;
  reader.Set(pData, length);
  reader.Rewind();
  iBytesPerColor = kBytesPerColor;

  uint32_t count = 0;
  if (length == kVgaSize) {
    count = kVgaColors;
  } else if (length == kLargeSize) {
    count = kLargeColors;
  } else {
    count = length / 2;
  }
  if (count == 0) return reader.IsAtEnd();
  pColors = static_cast<unsigned char*>(ZMem::CallocSimple(static_cast<uint64_t>(count) * kBytesPerColor));
  if (pColors == nullptr) {
    ZConsole::Error("EOBPAL: Can't hold %u colours\n", count);
    return false;
  }
  // Set before the channels are filled, since SetColor below ignores its call while HasColors is
  // false.
  iColorCount = count;
  const uint32_t bytes = count * kBytesPerColor;

  if (length == kVgaSize) {
    reader.GetSized(pColors, bytes);
    const bool eightBit = std::any_of(pColors, pColors + bytes, [](unsigned char b) { return b > kHighest6BitByte; });
    if (!eightBit) {
      // 63 becomes 252, the brightest value here; the mask drops the two high bits of bytes from
      // 64 to 223, so 65 counts as 1 and gives 4.
      for (uint32_t i = 0; i < bytes; i++) pColors[i] = static_cast<unsigned char>((pColors[i] & 63) * 4);
    }
    // Comes after the scaling because the brown is already given in 8-bit channels.
    SetColor(0, kColor0Red, kColor0Green, kColor0Blue);
  } else if (length == kLargeSize) {
    reader.GetSized(pColors, bytes);
    for (uint32_t i = 0; i < bytes; i++) pColors[i] = static_cast<unsigned char>(pColors[i] * 4);
  } else {
    for (uint32_t i = 0; i < count; i++) {
      reader.GetNibble();  // not used
      // Bytes 0x0F 0x80 give the nibbles 0, 15, 8, 0: the first is dropped and the colour becomes
      // (255, 136, 0).
      for (uint32_t c = 0; c < kBytesPerColor; c++)
        pColors[i * kBytesPerColor + c] = static_cast<unsigned char>(reader.GetNibble() * kWiden4Bit);
    }
  }
  // An odd length leaves its last byte unread, so the result is false although the colours are
  // there to use.
  return reader.IsAtEnd();
}

bool EOB_PAL::Encode() { return true; }

uint32_t EOB_PAL::GetColor4(uint32_t i) const {
  if (!HasColors() || i >= iColorCount) return MakeColor4(0, 0, 0, 0);
  const unsigned char* c = pColors + static_cast<size_t>(i) * kBytesPerColor;
  return MakeColor4(c[0], c[1], c[2], 0);
}

void EOB_PAL::SetColor(uint32_t i, unsigned red, unsigned green, unsigned blue) {
  if (!HasColors() || i >= iColorCount) return;
  unsigned char* c = pColors + static_cast<size_t>(i) * kBytesPerColor;
  c[0] = static_cast<unsigned char>(red);
  c[1] = static_cast<unsigned char>(green);
  c[2] = static_cast<unsigned char>(blue);
}

bool EOB_PAL::Extract(const ZOutputPath& base) {
  // 20 colours give one row, and the last four are not drawn.
  const uint32_t rows = iColorCount / kColumns;
  if (base.IsNull() || rows == 0) {
    ZConsole::Error("EOBPAL: %u colours fill no row of swatches\n", iColorCount);
    return false;
  }
  GImage picture;
  if (!picture.SetDimensions(kColumns * kCell, kCell * rows)) {
    ZConsole::Error("EOBPAL: Can't make the swatch picture\n");
    return false;
  }
  // Colours of an incomplete last row fall outside the picture.
  for (uint32_t i = 0; i < rows * kColumns; i++) {
    const int x = static_cast<int>(kCell * (i % kColumns));
    const int y = static_cast<int>(kCell * (i / kColumns));
    picture.FillRect(GetColor4(i), x, y, x + static_cast<int>(kCell), y + static_cast<int>(kCell));
  }
  ZFile file;
  if (!picture.Save(&file, IMGFORMAT_BMP)) return false;
  return WriteOutput(file, base, ".bmp");
}
