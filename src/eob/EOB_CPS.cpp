/*
 * Tells pictures from sounds by the length of the data and a mark inside it, and writes them as
 * BMP and WAV files. Decode with a mode must run first: it fills the pixels or the samples and
 * sets iType, which later decides how Extract colours a picture. Colours come from the palette the
 * constructor copied or from a palette file whose name all objects share, so that name must be set
 * before Extract.
 */
#include "eob/EOB_CPS.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alibrary/ASound.h"
#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "eob/EOB_PAL.h"

namespace {

// The palette file of pictures that carry none, as named.
std::string& DefaultPalette() {
  static std::string name;
  return name;
}

const char kFormType[] = "8SVX";
constexpr uint32_t kFormTypeLength = 4;
// Grey of a value without a palette: 8 steps a value.
constexpr unsigned kGreyStep = 8;

}  // namespace

void EOB_CPS_SetPaletteName(const char* name) { DefaultPalette() = name != nullptr ? name : ""; }

// The pointer holds only until the name is next set.
const char* EOB_CPS_GetPaletteName() { return DefaultPalette().c_str(); }

EOB_CPS::EOB_CPS(EOB_DATA* source) : EOB_DATA(static_cast<DATA*>(source)) {
  // With no palette copied, pPalette stays null and WritePicture turns to the palette file.
  if (source == nullptr || source->GetPalette() == nullptr || source->GetPaletteSize() == 0) return;
  const uint32_t n = std::min(kPaletteBytes, source->GetPaletteSize());
  pPalette = static_cast<unsigned char*>(ZMem::CallocSimple(n));
  if (pPalette == nullptr) {
    ZConsole::Error("EOBCPS: Can't copy the palette\n");
    return;
  }
  std::memcpy(pPalette, source->GetPalette(), n);
  iPaletteSize = n;
}

EOB_CPS::~EOB_CPS() {
  ReleaseSamples();
  ReleasePixels();
}

void EOB_CPS::ReleasePixels() {
  if (pPixels != nullptr) ZMem::FreeSimple(pPixels);
  pPixels = nullptr;
}

void EOB_CPS::ReleaseSamples() {
  if (pSamples != nullptr) ZMem::FreeSimple(pSamples);
  pSamples = nullptr;
  iSoundLength = 0;
}

bool EOB_CPS::Decode() { return false; }

bool EOB_CPS::Encode() { return true; }

// The caller releases earlier pixels first, since the pointer is overwritten. The block must start
// zeroed, because the bit planes are ORed into it.
bool EOB_CPS::AllocatePixels() {
  pPixels = static_cast<unsigned char*>(ZMem::CallocSimple(kWidth * kHeight));
  if (pPixels == nullptr) {
    ZConsole::Error("EOBCPS: Can't hold the picture\n");
    return false;
  }
  iWidth = kWidth;
  iHeight = kHeight;
  return true;
}

bool EOB_CPS::Decode(tEOBExtractMode mode) {
  // The smaller of the stated and the allocated size, so that a length larger than the buffer is
  // never read.
  const uint32_t length = pData != nullptr ? std::min(iLength, GetAllocatedSize()) : 0;
  ZDataReader reader;
  reader.Set(pData, length);
  reader.Rewind();
  ReleasePixels();
  if (pData == nullptr) return false;

  if (length == kPlanes * kPlaneSize) {
    if (!AllocatePixels()) return false;
    for (uint32_t p = 0; p < kPlanes; p++) {
      for (uint32_t i = 0; i < kPlaneSize; i++) {
        const int byte = reader.GetByte();
        for (uint32_t bit = 0; bit < 8; bit++) {
          // Each plane adds one bit to eight pixels. If the first bytes of planes 0 and 2 are 0x80
          // and those of the others 0, pixel 0 becomes 1 + 4 = 5. Byte 40 of a plane starts the
          // second row, as 320 / 8 = 40.
          if (byte & (0x80 >> bit)) pPixels[i * 8 + bit] |= static_cast<unsigned char>(1u << p);
        }
      }
    }
    iType = kTypePicture;
  } else if (length == kWidth * kHeight) {
    if (!AllocatePixels()) return false;
    reader.GetSized(pPixels, kWidth * kHeight);
    // The mode matters for this length only; five-plane pictures are kTypePicture in either mode.
    iType = mode == eEOBExtractMode_LOL ? kTypeLorePicture : kTypePicture;
  }

  // Data of a picture's length can also hold the mark. The reader is then at its end, so
  // DecodeSound returns false without a message and the pixels stay.
  if (length >= kFormTypeOffset + kFormTypeLength &&
      std::memcmp(pData + kFormTypeOffset, kFormType, kFormTypeLength) == 0) {
    if (!DecodeSound(reader)) return false;
  }
  // Data of another kind was not read at all and is reported here. A sound with bytes after its
  // samples also gives false, but silently, and keeps its samples.
  if (!reader.IsAtEnd()) {
    if (pPixels == nullptr && pSamples == nullptr)
      ZConsole::Error("EOBCPS: %s: %u bytes are neither a picture nor a sound\n", NameForMessages(), length);
    return false;
  }
  return true;
}

// Reads the sound from the reader's position: the start of the data, or the
// end of a picture read before it (where the compression word reads 0xFFFF).
bool EOB_CPS::DecodeSound(ZDataReader& reader) {
  const uint64_t start = reader.GetPosition();
  reader.GetUint16(ZDataReader::kBigEndian);
  const int compression = reader.GetUint16(ZDataReader::kBigEndian);
  reader.GetUint32(ZDataReader::kBigEndian);
  reader.GetUint16(ZDataReader::kBigEndian);
  // Ten bytes are read so far; skipping 96 leads to the chunk name at 106, so the count is read
  // from 110 and the samples begin at 114.
  reader.Forward(kSoundHeaderSkip);
  reader.GetUint32(ZDataReader::kBigEndian);  // chunk name
  const uint32_t count = reader.GetUint32(ZDataReader::kBigEndian);
  if (compression != 0) {
    if (pPixels == nullptr) ZConsole::Error("EOBCPS: packed sound (compression %d) not read\n", compression);
    return false;
  }
  // A header cut short is refused as a file cut short.
  if (reader.HasOverrun() && pPixels == nullptr) {
    return RefuseShort("EOBCPS", start + kSoundHeaderSize, std::min(iLength, GetAllocatedSize()));
  }
  // The limit is tested before the count is compared with the bytes left, and it bounds the
  // allocation below.
  if (reader.HasOverrun() || count > kMaxSamples) {
    ZConsole::Error("EOBCPS: sound of %u samples refused\n", count);
    return false;
  }
  ReleaseSamples();
  // A sound cut short is refused, not padded.
  if (count > reader.HowManyRemaining()) {
    // With 1000 samples announced at position 114 the file should have 1114 bytes.
    const uint64_t declared = static_cast<uint64_t>(reader.GetPosition()) + count;
    return RefuseShort("EOBCPS", declared, std::min(iLength, GetAllocatedSize()));
  }
  // A sound of no samples is accepted: pSamples stays null, and Extract writes no file for it yet
  // returns true.
  if (count > 0) {
    pSamples = static_cast<unsigned char*>(ZMem::CallocSimple(count));
    if (pSamples == nullptr) {
      ZConsole::Error("EOBCPS: Can't hold %u samples\n", count);
      return false;
    }
    reader.GetSized(pSamples, count);
  }
  iSoundLength = count;
  iType = kTypeSound;
  return true;
}

bool EOB_CPS::Extract(const ZOutputPath& base) {
  if (base.IsNull()) return false;
  bool ok = true;
  // The write stands before "&& ok" so that it runs whatever came before; a failed picture does
  // not keep the sound from being written.
  if ((iType == kTypePicture || iType == kTypeLorePicture) && pPixels != nullptr) ok = WritePicture(base) && ok;
  if (pSamples != nullptr && iSoundLength > 0) ok = WriteSound(base) && ok;
  return ok;
}

bool EOB_CPS::WritePicture(const ZOutputPath& base) {
  const bool embedded = pPalette != nullptr && iPaletteSize > 0;
  std::unique_ptr<EOB_PAL> external;
  // Outside Lands of Lore mode a picture's own palette is not read, and no
  // file stands for it.
  if (embedded && iType == kTypePicture) {
    NoteStandIn(std::string(NameForMessages()) + ": its own palette is read in Lands of Lore mode only: drawn in grey");
  }
  if (!embedded) {
    const std::string name = DefaultPalette();
    EOB_PAL::tFound found = EOB_PAL::tFound::kMissing;
    external = EOB_PAL::Load(name.c_str(), &found);
    // A palette that is there but can't be read writes no picture.
    if (found == EOB_PAL::tFound::kUnreadable) return false;
    // From here on a null external means that no palette file is in use, which the pixel loop
    // relies on.
    if (!external->HasColors()) {
      external.reset();
      NoteStandIn(std::string(NameForMessages()) + ": no palette found (" + EOB_PAL::Describe(name.c_str(), found) +
                  "): drawn in " + (iType == kTypePicture ? "grey" : "black"));
    }
  }
  GImage picture;
  if (!picture.SetDimensions(iWidth, iHeight)) {
    // Without dimensions there is nothing to draw into, so the loop below must not run.
    ZConsole::Error("EOBCPS: Can't make the picture\n");
    return false;
  }
  const uint32_t black = MakeColor4(0, 0, 0, 0);
  for (uint32_t y = 0; y < iHeight; y++) {
    for (uint32_t x = 0; x < iWidth; x++) {
      const uint32_t v = pPixels[y * iWidth + x];
      uint32_t colour = black;
      if (iType == kTypePicture) {
        if (external != nullptr) {
          colour = external->GetColor4(v);
        } else if (v != 0) {
          // Value 31 gives 248; from 32 on the product passes 255.
          colour = MakeColor4(kGreyStep * v, kGreyStep * v, kGreyStep * v, 0);  // held at 255
        }
      } else if (embedded) {
        // Channels as they stand; a value the palette does not reach is black.
        if (3 * v + 3 <= iPaletteSize) colour = MakeColor4(pPalette[3 * v], pPalette[3 * v + 1], pPalette[3 * v + 2], 0);
      } else if (external != nullptr) {
        // Values past the last colour wrap round: with 32 colours, value 33 takes colour 1. A
        // palette without colours was dropped above.
        colour = external->GetColor4(v % external->GetColorCount());
      }
      picture.SetPixel(x, y, colour);
    }
  }
  ZFile file;
  if (!picture.Save(&file, IMGFORMAT_BMP)) return false;
  return WriteOutput(file, base, ".BMP");
}

bool EOB_CPS::WriteSound(const ZOutputPath& base) {
  // The object keeps its signed samples: a second Extract writes the same.
  std::vector<uint8_t> unsignedSamples(pSamples, pSamples + iSoundLength);
  // 8-bit WAV samples are unsigned with silence at 128. The sum wraps within a byte: -128 (0x80)
  // becomes 0, 0 becomes 128 and 127 becomes 255.
  for (uint8_t& s : unsignedSamples) s = static_cast<uint8_t>(s + 128);
  ASound sound;
  ZFile file;
  if (!sound.Set(unsignedSamples.data(), iSoundLength, kSoundRate) || !sound.Save(&file, SNDFORMAT_WAV)) return false;
  return WriteOutput(file, base, ".WAV");
}
