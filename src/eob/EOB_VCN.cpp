/*
 * Splits a wall set into one byte per pixel plus the colour tables of its variant, and draws all
 * blocks into one picture. Decode has to run first: it sets iType, which tells BlockColor which
 * tables hold data, and fills the buffers Extract draws from. The object owns both block buffers;
 * ReleaseBlocks frees them at the start of each Decode and on destruction.
 */
#include "eob/EOB_VCN.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "eob/EOBFileSize.h"
#include "eob/EOB_PAL.h"

namespace {

const char kFallbackPalette[] = "../../COLPAL.PAL";
// Without a palette a value v is drawn as (4v, 2v, 8v).
constexpr unsigned kRampRed = 4;
constexpr unsigned kRampGreen = 2;
constexpr unsigned kRampBlue = 8;

}  // namespace

EOB_VCN::EOB_VCN(DATA* source) : EOB_DATA(source) {}

EOB_VCN::~EOB_VCN() { ReleaseBlocks(); }

// Clearing the pointers lets this run again without a double free. iBlockCount keeps its value, so
// code that reads blocks must test pBlocks and not the count.
void EOB_VCN::ReleaseBlocks() {
  if (pBlocks != nullptr) ZMem::FreeSimple(pBlocks);
  if (pBlockBytes != nullptr) ZMem::FreeSimple(pBlockBytes);
  pBlocks = nullptr;
  pBlockBytes = nullptr;
}

bool EOB_VCN::Encode() { return true; }

bool EOB_VCN::SetWallsetName(const char* name) {
  sWallsetName = name != nullptr ? name : "";
  return true;
}

// Two blocks take 34 + 64 = 98 bytes as EGA and 514 + 2 + 64 = 580 as VGA, where each block adds a
// byte of its own.
uint64_t EOB_VCN::DeclaredSize(uint16_t blocks, bool vga) {
  const uint64_t n = blocks;
  return vga ? kVgaBlocksAt + n + n * kBlockBytes : kEgaBlocksAt + n * kBlockBytes;
}

bool EOB_VCN::Decode() {
  ReleaseBlocks();
  const uint32_t length = std::min(iLength, GetAllocatedSize());
  ZDataReader reader;
  reader.Set(pData, length);
  reader.Rewind();
  // The count and the mark byte are all a file shorter than its blocks must
  // have; what it declares then is checked before anything is allocated.
  if (length < kEgaBlocksAt && (length < 3 || pData[2] != kVgaMark)) {
    // A VGA file this short is let through when its mark can be read, and is refused below with
    // its true size: one block in 10 bytes is reported against 547.
    return RefuseShort("EOBVCN", kEgaBlocksAt, length);
  }
  iBlockCount = 0;
  const uint16_t blocks = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  const int mark = reader.GetByte();
  const uint64_t declared = DeclaredSize(blocks, mark == kVgaMark);
  if (length < declared) return RefuseShort("EOBVCN", declared, length);
  iBlockCount = blocks;
  if (mark == kVgaMark) {
    iType = kTypeVga;
    // This also keeps iBlockCount - 1u below from wrapping round.
    if (iBlockCount == 0) {
      ZConsole::Error("EOBVCN: a VGA wall set of 0 blocks\n");
      return false;
    }
    pBlockBytes = static_cast<unsigned char*>(ZMem::CallocSimple(iBlockCount));
    if (pBlockBytes == nullptr) {
      ZConsole::Error("EOBVCN: Can't hold %u block bytes\n", iBlockCount);
      return false;
    }
    // The reader has already passed the mark, which doubles as block 0's byte, so it is put back
    // by hand. Its high nibble gives block 0 remap table 7.
    pBlockBytes[0] = static_cast<unsigned char>(mark);
    reader.GetSized(pBlockBytes + 1, iBlockCount - 1u);
    for (auto& table : aRemapTables) reader.GetSized(table, kTableSize);
    reader.GetSized(aVgaPalette, sizeof(aVgaPalette));
  } else {
    iType = kTypeEga;
    reader.JumpAt(2);  // the tables begin at the byte just read
    // Reading the first table also brings the reader to the colour table at 18.
    reader.GetSized(aFirstEgaTable, kTableSize);
    reader.GetSized(aEgaColorTable, kTableSize);
  }

  // At most 65535 blocks: the block values never take more than 4 MB.
  const size_t values = static_cast<size_t>(iBlockCount) * kBlockPixels;
  // An EGA file of 0 blocks is accepted and leaves pBlocks null.
  if (values > 0) {
    pBlocks = static_cast<unsigned char*>(ZMem::CallocSimple(values));
    if (pBlocks == nullptr) {
      ZConsole::Error("EOBVCN: Can't hold %u blocks\n", iBlockCount);
      return false;
    }
  }
  // A byte 0x3A becomes the values 3 and 10, left pixel first. The size check above guarantees a
  // nibble for every value.
  for (size_t i = 0; i < values; i += 2) {
    const int high = reader.GetNibble();
    pBlocks[i] = static_cast<unsigned char>(high);
    pBlocks[i + 1] = static_cast<unsigned char>(reader.GetNibble());
  }
  // The blocks stay stored when this fails; only the result tells the caller.
  if (!reader.IsAtEnd()) {
    ZConsole::Error("EOBVCN: %u bytes behind the last of %u blocks\n", reader.HowManyRemaining(), iBlockCount);
    return false;
  }
  return true;
}

// For VGA the colour takes two lookups: a block byte 0x35 picks remap table 3, and if that maps
// the value to 40, the colour is at bytes 120 to 122 of aVgaPalette. EGA makes one lookup and
// takes the colour from the palette file.
uint32_t EOB_VCN::BlockColor(uint32_t block, uint8_t value, const EOB_PAL* palette) const {
  const uint32_t black = MakeColor4(0, 0, 0, 0);
  if (value >= kTableSize) return black;  // read past the end
  // A null palette means the ramp for both variants; value 15 gives (60, 30, 120), so every
  // component fits a byte.
  if (palette == nullptr) return MakeColor4(kRampRed * value, kRampGreen * value, kRampBlue * value, 0);
  if (iType == kTypeVga) {
    const uint32_t table = pBlockBytes[block] >> 4;
    if (table >= kRemapTables) return black;
    const uint32_t entry = aRemapTables[table][value];
    // An entry is a whole byte, but the palette holds 128 colours.
    if (entry >= kVgaColors) return black;
    const unsigned char* c = aVgaPalette + 3 * entry;
    return MakeColor4(c[0], c[1], c[2], 0);
  }
  // The palette has no such colour: black.
  return palette->GetColor4(aEgaColorTable[value]);
}

bool EOB_VCN::Extract(const ZOutputPath& path) {
  ZFile source;
  // The source is read by the name as it is shown, from the current
  // directory, where the picture is written beside it.
  if (path.IsNull() || !EOBFileSize::Read(&source, path.Shown().c_str(), EOBFileSize::kWallSet)) return false;
  // Only the name is taken from source; the pixels come from the last Decode. Without a file name,
  // the name set earlier stays in use.
  if (source.GetFileName() != nullptr && source.GetFileName()[0] != '\0') SetWallsetName(source.GetFileName());

  // The wall set's own palette, then the game's; one that is there but
  // can't be read writes no picture.
  const std::string own = sWallsetName + ".PAL";
  EOB_PAL::tFound ownFound = EOB_PAL::tFound::kMissing;
  std::unique_ptr<EOB_PAL> palette = EOB_PAL::Load(own.c_str(), &ownFound);
  if (ownFound == EOB_PAL::tFound::kUnreadable) return false;
  // Load has to return an object even for a missing file, as it is used here without a null test.
  if (!palette->HasColors()) {
    EOB_PAL::tFound fallbackFound = EOB_PAL::tFound::kMissing;
    palette = EOB_PAL::Load(kFallbackPalette, &fallbackFound);
    if (fallbackFound == EOB_PAL::tFound::kUnreadable) return false;
    if (!palette->HasColors()) {
      NoteStandIn(std::string(NameForMessages()) + ": no palette found (" + EOB_PAL::Describe(own.c_str(), ownFound) +
                  ", " + EOB_PAL::Describe(kFallbackPalette, fallbackFound) + "): drawn in a colour ramp");
    }
  }
  // Null is the sign to BlockColor to use the ramp.
  const EOB_PAL* colours = palette->HasColors() ? palette.get() : nullptr;

  GImage picture;
  // The added row keeps the height above zero: 0 blocks give 1 row, 64 give 2 and 100 give 2.
  const uint32_t rows = iBlockCount / kBlocksARow + 1;
  if (!picture.SetDimensions(kBlocksARow * kBlockSide, kBlockSide * rows)) {
    ZConsole::Error("EOBVCN: Can't make the block picture\n");
    return false;
  }
  if (pBlocks != nullptr) {
    for (uint32_t i = 0; i < iBlockCount; i++) {
      // Block 70 is column 6 of row 1, so its corner is at (48, 8).
      const uint32_t left = kBlockSide * (i % kBlocksARow);
      const uint32_t top = kBlockSide * (i / kBlocksARow);
      const unsigned char* block = pBlocks + static_cast<size_t>(i) * kBlockPixels;
      for (uint32_t y = 0; y < kBlockSide; y++) {
        for (uint32_t x = 0; x < kBlockSide; x++)
          picture.SetPixel(left + x, top + y, BlockColor(i, block[y * kBlockSide + x], colours));
      }
    }
  }
  ZFile file;
  if (!picture.Save(&file, IMGFORMAT_BMP)) return false;
  return WriteOutput(file, path, kPictureExtension);
}
