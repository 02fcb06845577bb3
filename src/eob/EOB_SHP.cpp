/*
 * Reads a shape file into frames of palette indices and draws those that have pixels as BMP
 * pictures, singly and together on a sheet. Decode takes the file through steps that build on each
 * other: the check for the Dune II layout, the offset table, the frame headers with their data,
 * and the unpacking into pixels. A failure in one step drops every frame. Extract works only after
 * a successful Decode, and takes its palette names from SetPaletteName unless the file has 16-bit
 * offsets. A frame marked not valid stays in the list, so the others keep their numbers, but is
 * never drawn.
 */
#include "eob/EOB_SHP.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "core/ZSystem.h"
#include "core/ZText.h"
#include "eob/EOB_PAL.h"
#include "platform/ZPlatform.h"

namespace {

const char kShortOffsetsPalette[] = "IBM.PAL";
constexpr uint32_t kPaletteColorsCompared = 256;

// The file name of frame i: the first 16 frames are a creature's poses.
ZOutputPath FrameFileName(const ZOutputPath& base, uint32_t i) {
  // Poses go into a directory named after the base, as i = 5 gives "/WalkSide2.bmp"; later frames
  // lie beside it, as i = 16 gives ".016.BMP".
  char name[32];
  if (i < 4) {
    std::snprintf(name, sizeof(name), "/WalkFront%u.bmp", i + 1);
  } else if (i < 8) {
    std::snprintf(name, sizeof(name), "/WalkSide%u.bmp", i - 3);
  } else if (i < 12) {
    std::snprintf(name, sizeof(name), "/WalkBack%u.bmp", i - 7);
  } else if (i == 12) {
    std::snprintf(name, sizeof(name), "/HitFront1.bmp");
  } else if (i < 16) {
    std::snprintf(name, sizeof(name), "/AttackFront%u.bmp", i - 12);
  } else {
    std::snprintf(name, sizeof(name), ".%03u.BMP", i);
  }
  return base + name;
}

// (252, 252, 252) and (252, 0, 252) mark the colours taken from the base palette.
bool IsMarker(const unsigned char* c) {
  // Compared after EOB_PAL has widened the channels: a 6-bit 63 has become 63 * 4 = 252. Colours
  // from 4-bit channels are multiples of 17 and so can't match.
  return c[0] == EOB_SHP::kMarker && (c[1] == EOB_SHP::kMarker || c[1] == 0) && c[2] == EOB_SHP::kMarker;
}

}  // namespace

// Recognises the layout by what it stores twice: each frame's size must equal the distance to the
// next offset. Returns the length the file claims, which may be larger than n, or 0 when the bytes
// don't fit the layout; IsOwnLayout compares it with the real length to tell a cut file.
uint64_t EOB_SHP::DuneDeclaredSize(const uint8_t* data, uint32_t n) {
  if (data == nullptr) return 0;
  ZDataReader reader;
  reader.Set(data, n);
  reader.Rewind();
  const uint32_t count = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  reader.GetUint16(ZDataReader::kLittleEndian);
  const int second = reader.GetUint16(ZDataReader::kLittleEndian);
  if (reader.HasOverrun() || count == 0 || count > kMaxFrames) return 0;
  // 32-bit offsets: the u16 at 4 is the first offset's high word.
  const bool shortOffsets = second != 0;
  const uint64_t base = shortOffsets ? kDuneShortOffsetBase : kDuneLongOffsetBase;
  reader.JumpAt(2);  // the table
  std::vector<uint64_t> offsets(count + 1);
  for (uint64_t& offset : offsets) {
    offset = shortOffsets ? static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian))
                          : reader.GetUint32(ZDataReader::kLittleEndian);
  }
  // The first frame begins right behind the table.
  const uint64_t tableEnd = 2 + (shortOffsets ? 2ull : 4ull) * (count + 1);
  // With 3 frames the table holds 4 offsets and ends at 2 + 2 * 4 = 10 for 16-bit offsets, at 2 +
  // 4 * 4 = 18 for 32-bit ones.
  if (reader.HasOverrun() || base + offsets[0] != tableEnd) return 0;

  uint32_t framesSeen = 0;
  for (uint32_t i = 0; i < count; i++) {
    if (offsets[i + 1] < offsets[i] + kDuneFrameHeaderSize) return 0;
    const uint64_t size = offsets[i + 1] - offsets[i];
    const uint64_t header = base + offsets[i];
    if (header + kDuneFrameHeaderSize > n) continue;  // a cut file: the frames that are there tell
    reader.JumpAt(static_cast<uint32_t>(header + kDuneFrameSizeAt));
    if (static_cast<uint64_t>(reader.GetUint16(ZDataReader::kLittleEndian)) != size) return 0;
    framesSeen++;
  }
  return framesSeen > 0 ? base + offsets[count] : 0;
}

EOB_SHP::EOB_SHP(EOB_DATA* source) : EOB_DATA(static_cast<DATA*>(source)) {}

EOB_SHP::~EOB_SHP() = default;

bool EOB_SHP::Encode() { return true; }

// Slot 0 names the base palette that fills in marker colours, slot 1 the frames' own. A null name
// is kept as an empty one, which EOB_PAL::Load reports as missing. Names must be set before
// Extract.
bool EOB_SHP::SetPaletteName(int slot, const char* name) {
  if (slot != 0 && slot != 1) return false;
  aPaletteNames[slot] = name != nullptr ? name : "";
  return true;
}

int EOB_SHP::GetMaxWidth() const {
  int most = 0;
  for (const tEOBShapeFrame& f : frames) most = std::max<int>(most, f.iWidth);
  return most;
}

int EOB_SHP::GetMaxHeight() const {
  int most = 0;
  for (const tEOBShapeFrame& f : frames) most = std::max<int>(most, f.iHeight);
  return most;
}

// Reads 12 bytes, or 15 when the word at 8 equals the width: then one byte is passed over, and the
// data size and the unpacked size follow at 11 and 13. The reader is left at the frame's first
// data byte.
uint32_t EOB_SHP::ReadFrameHeader(ZDataReader& reader, tEOBShapeFrame& frame) const {
  uint32_t size = kFrameHeaderSize;
  frame.iFirstWord = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  frame.iFlags = static_cast<uint8_t>(reader.GetByte());
  frame.iFlags2 = static_cast<uint8_t>(reader.GetByte());
  frame.iHeight = static_cast<uint8_t>(reader.GetByte());
  frame.iWidth = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  frame.iHeightCopy = static_cast<uint8_t>(reader.GetByte());
  frame.iDataSize = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  if (frame.iDataSize == frame.iWidth) {
    const bool cutBefore = reader.HasOverrun();
    reader.GetByte();  // the longer header
    frame.iDataSize = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
    // Announced only when the width and the word at 8 were in the file.
    if (!cutBefore) size = kLongFrameHeaderSize;
  }
  frame.iUnpackedSize = static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  return size;
}

bool EOB_SHP::Decode() {
  iType = kTypeLong;
  frames.clear();
  offsets.clear();
  bFramesBuilt = false;
  if (pData == nullptr) return false;
  const uint32_t length = std::min(iLength, GetAllocatedSize());
  ZDataReader reader;
  reader.Set(pData, length);
  reader.Rewind();
  // A file refused at any step keeps no frame and no offset.
  if (!IsOwnLayout(length) || !ReadOffsetTable(reader, length) || !ReadFrames(reader, length) || !DecodeFrames()) {
    frames.clear();
    offsets.clear();
    return false;
  }
  bFramesBuilt = true;
  return true;
}

bool EOB_SHP::IsOwnLayout(uint32_t length) const {
  // Read as this layout, a Dune II file seems cut by its frames' headers,
  // or gives frames of nothing.
  const uint64_t duneSize = DuneDeclaredSize(pData, length);
  if (duneSize > length) {
    ZConsole::Error("EOBSHP: %s, a Dune II shape file, declares %llu bytes, has %u\n", NameForMessages(),
                    static_cast<unsigned long long>(duneSize), length);
    return false;
  }
  if (duneSize != 0) {
    ZConsole::Error("EOBSHP: %s is a Dune II shape file, which this reader does not read\n", NameForMessages());
    return false;
  }
  return true;
}

bool EOB_SHP::ReadOffsetTable(ZDataReader& reader, uint32_t length) {
  const uint32_t count = static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian));
  if (count > kMaxFrames) {
    ZConsole::Error("EOBSHP: %u frames, more than %u\n", count, kMaxFrames);
    return false;
  }
  iFrameCount = static_cast<uint16_t>(count);
  const int first = reader.GetUint16(ZDataReader::kLittleEndian);
  const int second = reader.GetUint16(ZDataReader::kLittleEndian);
  // The words at 2 and 4 are two rising offsets in a 16-bit table, but the low and high half of
  // the first offset in a 32-bit one. With 2 frames, 8 and 40 mean 16-bit offsets; 14 and 0 mean
  // 32-bit, the first frame beginning at 14.
  const bool shortOffsets = second > first;
  if (shortOffsets) iType = kTypeShort;
  reader.JumpAt(2);
  auto readOffset = [&reader, shortOffsets]() {
    return shortOffsets ? static_cast<uint32_t>(reader.GetUint16(ZDataReader::kLittleEndian))
                        : reader.GetUint32(ZDataReader::kLittleEndian);
  };
  // The table has one entry more than there are frames; the last is the end of the file and goes
  // to iEndOffset, so offsets keeps one entry a frame.
  offsets.resize(count);
  for (uint32_t& offset : offsets) offset = readOffset();
  iEndOffset = readOffset();
  if (reader.HasOverrun()) return RefuseShort("EOBSHP", 2 + (shortOffsets ? 2ull : 4ull) * (count + 1ull), length);
  // The file is read to the length it declares; more is padding.
  if (iEndOffset > length) return RefuseShort("EOBSHP", iEndOffset, length);
  return true;
}

// Header sizes outside the limits only make their frame not valid, and reading goes on; a frame
// the file is too short for refuses the whole file.
bool EOB_SHP::ReadFrames(ZDataReader& reader, uint32_t length) {
  frames.resize(offsets.size());
  uint64_t pixels = 0;
  for (size_t i = 0; i < frames.size(); i++) {
    // A frame that begins past the end is a cut file, as one that ends there.
    if (offsets[i] >= length) return RefuseShort("EOBSHP", static_cast<uint64_t>(offsets[i]) + kFrameHeaderSize, length);
    tEOBShapeFrame& frame = frames[i];
    reader.JumpAt(offsets[i]);
    const uint32_t headerSize = ReadFrameHeader(reader, frame);
    frame.bValid = frame.iDataSize >= frame.iWidth && frame.iDataSize >= frame.iHeight &&
                   frame.iWidth <= kMaxWidth && frame.iHeight <= kMaxHeight;
    // A frame cut short is refused with the file, not padded.
    if (reader.HasOverrun()) return RefuseShort("EOBSHP", static_cast<uint64_t>(offsets[i]) + headerSize, length);
    if (frame.bValid && reader.HowManyRemaining() < frame.iDataSize) {
      return RefuseShort("EOBSHP", static_cast<uint64_t>(reader.GetPosition()) + frame.iDataSize, length);
    }
    if (!frame.bValid) continue;
    // The total runs over all frames, not each alone: a zero run turns two bytes into up to 255
    // pixels, and several offsets may point to the same frame, so the data sizes alone do not
    // bound the memory DecodeFrames takes.
    pixels += static_cast<uint64_t>(frame.iWidth) * frame.iHeight;
    const uint64_t most = static_cast<uint64_t>(kPixelsPerFileByte) * length;
    if (pixels > most) {
      ZConsole::Error("EOBSHP: the frames hold more than %llu pixels, too many for a file of %u bytes\n",
                      static_cast<unsigned long long>(most), length);
      return false;
    }
    frame.data.resize(frame.iDataSize);
    reader.GetSized(frame.data.data(), frame.iDataSize);
  }
  return true;
}

bool EOB_SHP::DecodeFrames() {
  const uint32_t count = static_cast<uint32_t>(frames.size());
  for (uint32_t i = 0; i < count; i++) {
    tEOBShapeFrame& frame = frames[i];
    if (!frame.bValid || static_cast<uint32_t>(frame.iWidth) * frame.iHeight == 0) continue;
    if (!DecodeFrame(frame, ZFormat("frame %u of %u", i + 1, count).c_str())) return false;
  }
  return true;
}

// Remap table, body and zero-run stream of one valid frame. The table and
// the body never reach beyond the frame's data; a table that does not fit
// makes the frame not valid. A packed body that does not unpack to its size
// fails the frame, and with it the file.
bool EOB_SHP::DecodeFrame(tEOBShapeFrame& frame, const char* item) const {
  const uint32_t size = frame.iDataSize;
  const uint8_t* data = frame.data.data();
  uint32_t at = 0;
  const uint8_t* remap = nullptr;
  uint32_t remapCount = 0;
  // The frame's data begins with the table when all bits of kFlagRemap are set: a count byte, then
  // that many entries. A count of 3 puts the body at 1 + 3 = 4.
  if ((frame.iFlags & kFlagRemap) == kFlagRemap) {
    remapCount = size > 0 ? data[0] : 0;
    if (size < 1 + remapCount) {
      frame.bValid = false;
      frame.data.clear();
      return true;
    }
    remap = data + 1;
    at = 1 + remapCount;
    // A long table without kSkipEnd among its entries is followed by more bytes to pass over, up
    // to and including the first kSkipEnd but at most kMaxSkip of them. The test on at stops the
    // search at the end of the data.
    if (remapCount > kRemapSkipLimit && std::find(remap, remap + remapCount, kSkipEnd) == remap + remapCount) {
      for (uint32_t skipped = 0; skipped < kMaxSkip && at < size; skipped++) {
        if (data[at++] == kSkipEnd) break;
      }
    }
  }
  const uint8_t* body = data + at;
  const uint32_t bodySize = size - at;

  std::vector<uint8_t> unpacked;
  const uint8_t* stream = body;
  // A body that is not packed may be shorter than the header says, so the smaller length counts; a
  // packed one has to fill iUnpackedSize in full.
  uint32_t streamSize = std::min<uint32_t>(frame.iUnpackedSize, bodySize);
  if ((frame.iFlags & kFlagNotPacked) == 0) {
    unpacked.assign(frame.iUnpackedSize, 0);
    if (!UnpackItem("EOBSHP", item, body, bodySize, unpacked.data(), unpacked.size())) {
      frame.data.clear();
      return false;
    }
    stream = unpacked.data();
    streamSize = frame.iUnpackedSize;
  }

  const uint32_t pixelCount = static_cast<uint32_t>(frame.iWidth) * frame.iHeight;
  // Starts as all zeros, the transparent index, so runs only move p and a stream that ends early
  // leaves the rest transparent.
  frame.pixels.assign(pixelCount, 0);
  uint32_t p = 0;
  // The stream 5 0 3 7 gives the pixels 5 0 0 0 7. A run may carry p beyond pixelCount; the loop
  // test stops before the next write. Runs take no notice of row ends.
  for (uint32_t i = 0; i < streamSize && p < pixelCount;) {
    const uint8_t b = stream[i++];
    if (b != 0) {
      // With the table 0, 12, 45 the byte 2 becomes 45, while 5 lies beyond its 3 entries and
      // stays 5. Entry 0 is never reached, as a zero byte starts a run.
      frame.pixels[p++] = remap != nullptr && b < remapCount ? remap[b] : b;
    } else if (i < streamSize) {
      p += stream[i++];  // transparent pixels
    }
  }
  frame.data.clear();
  frame.data.shrink_to_fit();
  return true;
}

bool EOB_SHP::Extract(const ZOutputPath& base) {
  if (base.IsNull() || !bFramesBuilt) return false;

  // A palette that is there but can't be read fails the file; one that is
  // not there (or holds no colours) leaves its stand-in, noted once.
  EOB_PAL::tFound frameFound = EOB_PAL::tFound::kMissing;
  std::unique_ptr<EOB_PAL> framePalette;
  const char* frameName = iType == kTypeShort ? kShortOffsetsPalette : aPaletteNames[1].c_str();
  // Files with 16-bit offsets use one fixed palette, and no marker colours are filled in.
  if (iType == kTypeShort) {
    framePalette = EOB_PAL::Load(frameName, &frameFound);
  } else {
    EOB_PAL::tFound baseFound = EOB_PAL::tFound::kMissing;
    std::unique_ptr<EOB_PAL> basePalette = EOB_PAL::Load(aPaletteNames[0].c_str(), &baseFound);
    framePalette = EOB_PAL::Load(frameName, &frameFound);
    if (baseFound == EOB_PAL::tFound::kUnreadable || frameFound == EOB_PAL::tFound::kUnreadable) return false;
    if (basePalette->HasColors() && framePalette->HasColors()) {
      // Pixels are single bytes, so no entry beyond 255 can be drawn; the smaller count keeps both
      // tables in range.
      const uint32_t n = std::min({basePalette->GetColorCount(), framePalette->GetColorCount(), kPaletteColorsCompared});
      for (uint32_t i = 0; i < n; i++) {
        if (!IsMarker(framePalette->GetColors() + 3 * i)) continue;
        const unsigned char* c = basePalette->GetColors() + 3 * i;
        framePalette->SetColor(i, c[0], c[1], c[2]);
      }
    } else if (framePalette->HasColors()) {
      NoteStandIn(std::string(NameForMessages()) + ": no base palette found (" +
                  EOB_PAL::Describe(aPaletteNames[0].c_str(), baseFound) + "): marker colours not filled in");
    }
  }
  if (frameFound == EOB_PAL::tFound::kUnreadable) return false;
  if (!framePalette->HasColors()) {
    NoteStandIn(std::string(NameForMessages()) + ": no palette found (" + EOB_PAL::Describe(frameName, frameFound) +
                "): frames drawn in black");
  }
  const bool coloured = framePalette->HasColors();

  // The sheet's cells fit the valid frames: an invalid header's size could
  // ask for any picture.
  uint32_t cellWidth = 0;
  uint32_t cellHeight = 0;
  for (const tEOBShapeFrame& f : frames) {
    if (!f.bValid) continue;
    cellWidth = std::max<uint32_t>(cellWidth, f.iWidth);
    cellHeight = std::max<uint32_t>(cellHeight, f.iHeight);
  }
  const uint32_t rows = iFrameCount / kSheetColumns + 1;
  GImage sheet;
  if (cellWidth == 0 || cellHeight == 0 || !sheet.SetDimensions(kSheetColumns * cellWidth, rows * cellHeight)) {
    ZConsole::Error("EOBSHP: no frame to draw in %s.BMP\n", base.Shown().c_str());
    return false;
  }

  auto write = [](const GImage& picture, const ZOutputPath& name) {
    ZFile file;
    return picture.Save(&file, IMGFORMAT_BMP) && WriteOutput(file, name, "");
  };
  bool ok = true;
  bool directoryMade = false;
  for (uint32_t i = 0; i < frames.size(); i++) {
    const tEOBShapeFrame& f = frames[i];
    const uint32_t w = f.iWidth;
    const uint32_t h = f.iHeight;
    // The cell of a skipped frame stays unpainted and later frames keep their places, since those
    // come from i.
    if (w * h == 0 || f.pixels.size() != w * h) continue;
    // Made once, when the first frame is written; a directory that can't
    // be made shows in the frames that can't be written.
    if (!directoryMade) directoryMade = base.MakeDirectories();
    GImage picture;
    if (!picture.SetDimensions(w, h)) {
      ok = false;
      continue;
    }
    if (coloured) {
      for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
          const uint32_t colour = framePalette->GetColor4(f.pixels[y * w + x]);
          picture.SetPixel(x, y, colour);
          sheet.SetPixel(cellWidth * (i % kSheetColumns) + x, cellHeight * (i / kSheetColumns) + y, colour);
        }
      }
    }
    // Writing stands before && ok, so one failed frame doesn't keep the rest, or the sheet below,
    // from being written.
    ok = write(picture, FrameFileName(base, i)) && ok;
  }
  return write(sheet, base + ".BMP") && ok;
}
