#include "core/GFormatBMP.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"
#include "platform/ZPlatform.h"

namespace {

// File header (14 bytes) and the 40-byte info header that follows it; all
// fields little-endian.
const uint32_t kFileHeaderSize = 14;
const uint32_t kInfoHeaderSize = 40;
const uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
const uint32_t kOffsetPixelData = 10;  // u32, from the start of the file
const uint32_t kOffsetInfoSize = 14;   // u32, the info header's own size
const uint32_t kOffsetWidth = 18;      // i32
const uint32_t kOffsetHeight = 22;     // i32, negative: rows top-down
const uint32_t kOffsetBits = 28;       // u16 bits per pixel
const uint32_t kOffsetCompression = 30;
const uint32_t kOffsetColoursUsed = 46;  // palette entries, 0: 2^bits
const uint32_t kPaletteEntrySize = 4;    // blue, green, red, reserved

// A row of pixels is padded to a multiple of 4 bytes.
uint64_t RowStride(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

uint32_t Field32(ZDataReader& reader, uint32_t offset) {
  reader.JumpAt(offset);
  return reader.GetUint32(ZDataReader::kLittleEndian);
}

uint16_t Field16(ZDataReader& reader, uint32_t offset) {
  reader.JumpAt(offset);
  return static_cast<uint16_t>(reader.GetUint16(ZDataReader::kLittleEndian));
}

// Everything the decoder needs of the headers, checked against the bytes that
// are really there.
struct BmpLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint64_t stride = 0;
  uint32_t pixelOffset = 0;
  std::vector<COLOR3C> palette;
};

// What messages call the file: "BMP <path>", or "BMP" for a picture that
// no path named.
// "BMP <path> is empty".
const ZFile::tEmptyFile kEmptyBmp = {"BMP", ""};

std::string Label(const ZFile* file) {
  const std::string path = file != nullptr ? file->GetReadPath() : std::string();
  return path.empty() ? std::string("BMP") : "BMP " + ZPlatform::ShownPath(path);
}

// The headers' fields, checked; the palette is read by ReadLayout. The
// headers must lie inside the available bytes.
bool ReadHeaders(ZDataReader& reader, uint32_t available, const std::string& label, BmpLayout* layout,
                 uint32_t* infoSize, uint32_t* paletteEntries) {
  reader.JumpAt(0);
  if (available < 2 || reader.GetByte() != 'B' || reader.GetByte() != 'M') {
    ZConsole::Error("%s: not a BMP file (no \"BM\" signature)\n", label.c_str());
    return false;
  }
  if (available < kHeadersSize) {
    ZConsole::Error("%s: the file ends inside its headers (%u bytes)\n", label.c_str(), available);
    return false;
  }
  *infoSize = Field32(reader, kOffsetInfoSize);
  int32_t width = static_cast<int32_t>(Field32(reader, kOffsetWidth));
  int32_t height = static_cast<int32_t>(Field32(reader, kOffsetHeight));
  uint32_t bits = Field16(reader, kOffsetBits);
  uint32_t compression = Field32(reader, kOffsetCompression);
  uint32_t coloursUsed = Field32(reader, kOffsetColoursUsed);
  uint32_t pixelOffset = Field32(reader, kOffsetPixelData);
  if (*infoSize < kInfoHeaderSize) {
    ZConsole::Error("%s: info header of %u bytes is not supported\n", label.c_str(), *infoSize);
    return false;
  }
  if (compression != 0) {
    ZConsole::Error("%s: compression method %u is not supported\n", label.c_str(), compression);
    return false;
  }
  if (bits != 4 && bits != 8 && bits != 24) {
    ZConsole::Error("%s: %u bits per pixel are not supported\n", label.c_str(), bits);
    return false;
  }
  if (width <= 0 || height == 0) {
    ZConsole::Error("%s: bad picture size %d x %d\n", label.c_str(), width, height);
    return false;
  }
  layout->width = static_cast<uint32_t>(width);
  layout->topDown = height < 0;
  layout->height = static_cast<uint32_t>(height < 0 ? -static_cast<int64_t>(height) : height);
  layout->bits = bits;
  layout->stride = RowStride(layout->width, bits);
  layout->pixelOffset = pixelOffset;
  *paletteEntries = 0;
  if (bits <= 8) {
    *paletteEntries = 1u << bits;
    if (coloursUsed != 0 && coloursUsed < *paletteEntries) *paletteEntries = coloursUsed;
  }
  return true;
}

// The bytes the decoder reads: the headers, the palette and every pixel row.
uint64_t UsedBytes(const BmpLayout& layout, uint32_t infoSize, uint32_t paletteEntries) {
  const uint64_t palette =
      static_cast<uint64_t>(kFileHeaderSize) + infoSize + static_cast<uint64_t>(paletteEntries) * kPaletteEntrySize;
  const uint64_t rows = static_cast<uint64_t>(layout.pixelOffset) + layout.stride * layout.height;
  return palette > rows ? palette : rows;
}

// Room for what some writers put after the last row (padding, a colour
// profile), read with the file.
const uint64_t kTrailingBytes = 64 * 1024;

bool ReadLayout(ZDataReader& reader, uint32_t available, const std::string& label, BmpLayout* layout) {
  uint32_t infoSize = 0;
  uint32_t entries = 0;
  if (!ReadHeaders(reader, available, label, layout, &infoSize, &entries)) return false;
  const uint32_t pixelOffset = layout->pixelOffset;
  if (layout->bits <= 8) {
    uint64_t paletteStart = static_cast<uint64_t>(kFileHeaderSize) + infoSize;
    if (paletteStart + static_cast<uint64_t>(entries) * kPaletteEntrySize > available) {
      ZConsole::Error("%s: the palette of %u colours runs past the end of the file\n", label.c_str(), entries);
      return false;
    }
    reader.JumpAt(static_cast<uint32_t>(paletteStart));
    layout->palette.resize(entries);
    for (COLOR3C& c : layout->palette) {
      c.b = static_cast<unsigned char>(reader.GetByte());
      c.g = static_cast<unsigned char>(reader.GetByte());
      c.r = static_cast<unsigned char>(reader.GetByte());
      reader.GetByte();
    }
  }
  // Every row, padding included, must lie inside the file; this also bounds
  // the size of the picture by the size of the file.
  uint64_t end = static_cast<uint64_t>(pixelOffset) + layout->stride * layout->height;
  if (end > available) {
    ZConsole::Error("%s: the pixel rows need %llu bytes, the file has %u\n", label.c_str(),
                    static_cast<unsigned long long>(end), available);
    return false;
  }
  return true;
}

// One stored row into a row of the image.
void DecodeRow(const BmpLayout& layout, const uint8_t* row, unsigned char* out) {
  if (layout.bits == 24) {
    // Stored blue, green, red.
    for (uint32_t x = 0; x < layout.width; x++, row += 3, out += 3) {
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
    }
    return;
  }
  const COLOR3C black = {0, 0, 0};
  for (uint32_t x = 0; x < layout.width; x++, out += 3) {
    // 4 bits: the high nibble is the left pixel of the two.
    uint32_t index = layout.bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    const COLOR3C& c = index < layout.palette.size() ? layout.palette[index] : black;
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
  }
}

}  // namespace

float GFormatBMP::TryLoad(ZFile*) { return 0.0f; }

const ZFile::tHeadCheck GFormatBMP::kSizeCheck = {kHeadersSize, &GFormatBMP::HeadFitsSize};

bool GFormatBMP::HeadFitsSize(ZFile* head, uint64_t size) {
  const std::string label = Label(head);
  const uint32_t available = head->GetLength();
  ZDataReader reader;
  reader.Set(available > 0 ? head->GetData() : nullptr, available);
  BmpLayout layout;
  uint32_t infoSize = 0;
  uint32_t entries = 0;
  if (!ReadHeaders(reader, available, label, &layout, &infoSize, &entries)) return false;
  // Both sizes are below 2^31: no overflow.
  const uint64_t pixels = static_cast<uint64_t>(layout.width) * layout.height * 3;
  if (pixels > GImage::kMaxImageBytes) {
    ZConsole::Error("%s: a %u x %u picture is larger than an image holds: not read\n", label.c_str(), layout.width,
                    layout.height);
    return false;
  }
  const uint64_t declared = UsedBytes(layout, infoSize, entries) + kTrailingBytes;
  if (size <= declared) return true;
  ZConsole::Error("%s: its headers declare at most %llu bytes, the file has %llu: not read\n", label.c_str(),
                  static_cast<unsigned long long>(declared), static_cast<unsigned long long>(size));
  return false;
}

bool GFormatBMP::ReadFile(ZFile* file, const char* path) {
  if (file == nullptr || path == nullptr || path[0] == '\0') return false;
  const std::string name = ZPlatform::NativePath(path);
  // The reader and the check name every cause.
  return file->ReadFile(name.c_str(), kEmptyBmp, kSizeCheck);
}

bool GFormatBMP::Load(ZFile* file, GImage* image) {
  if (file == nullptr || image == nullptr) return false;
  image->Flush();
  uint32_t base = file->GetCurrentPos();
  uint32_t available = file->HowManyRemainingToRead();
  ZDataReader reader;
  reader.Set(available > 0 ? file->GetData() + base : nullptr, available);
  BmpLayout layout;
  if (!ReadLayout(reader, available, Label(file), &layout)) return false;
  if (!image->SetDimensions(layout.width, layout.height)) return false;

  std::vector<uint8_t> row(static_cast<size_t>(layout.stride));
  for (uint32_t i = 0; i < layout.height; i++) {
    file->SetPos(static_cast<uint32_t>(base + layout.pixelOffset + layout.stride * i));
    if (!file->ReadInto(row.data(), static_cast<uint32_t>(layout.stride))) {
      image->Flush();
      return false;
    }
    uint32_t y = layout.topDown ? i : layout.height - 1 - i;
    DecodeRow(layout, row.data(), image->GetPixels() + static_cast<size_t>(y) * layout.width * 3);
  }
  return true;
}

namespace {

// Row stride and pixel bytes of a 24-bit BMP of width x height; false, with
// a message, when the file would be too large.
bool PixelLayout(uint32_t width, uint32_t height, uint64_t* stride, uint64_t* imageSize) {
  *stride = RowStride(width, 24);
  *imageSize = *stride * height;
  if (width > INT32_MAX || height > INT32_MAX || kHeadersSize + *imageSize > UINT32_MAX) {
    ZConsole::Error("BMP: a %u x %u picture is too large for a BMP file\n", width, height);
    return false;
  }
  return true;
}

// The file and info headers, little-endian like this host.
void PutHeaders(uint8_t out[kHeadersSize], uint32_t width, uint32_t height, uint32_t imageSize) {
  uint8_t* at = out;
  auto put16 = [&](uint16_t v) { std::memcpy(at, &v, sizeof(v)); at += sizeof(v); };
  auto put32 = [&](uint32_t v) { std::memcpy(at, &v, sizeof(v)); at += sizeof(v); };
  *at++ = 'B';
  *at++ = 'M';
  put32(kHeadersSize + imageSize);  // file size
  put32(0);                         // two reserved words
  put32(kHeadersSize);              // offset of the pixel data
  put32(kInfoHeaderSize);
  put32(width);
  put32(height);  // positive: rows bottom-up
  put16(1);       // planes
  put16(24);      // bits per pixel
  put32(0);       // no compression
  put32(imageSize);
  put32(0);  // horizontal and vertical resolution
  put32(0);
  put32(0);  // colours used and important colours
  put32(0);
}

// Appends a 24-bit BMP of width x height pixels at the file's cursor, rows
// bottom-up; fillRow(y, row) puts the blue, green, red bytes of picture row y
// (counted from the top) at the start of a zeroed row of the file.
template <typename FillRow>
bool SaveRows(ZFile* file, uint32_t width, uint32_t height, FillRow fillRow) {
  uint64_t stride = 0, imageSize = 0;
  if (!PixelLayout(width, height, &stride, &imageSize)) return false;
  bool ok = file->RequestMem(static_cast<uint32_t>(kHeadersSize + imageSize));
  uint8_t headers[kHeadersSize];
  PutHeaders(headers, width, height, static_cast<uint32_t>(imageSize));
  ok = file->WriteFrom(headers, kHeadersSize) && ok;
  std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
  for (uint32_t i = 0; i < height; i++) {
    fillRow(height - 1 - i, row.data());
    ok = file->WriteFrom(row.data(), static_cast<uint32_t>(stride)) && ok;
  }
  if (!ok) ZConsole::Error("BMP: can't write a %u x %u picture\n", width, height);
  return ok;
}

}  // namespace

bool GFormatBMP::Save(ZFile* file, const GImage* image) {
  if (file == nullptr || image == nullptr || !image->IsValid()) return false;
  const uint32_t width = image->GetWidth();
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const unsigned char* pixels = image->GetPixels();
  return SaveRows(file, width, image->GetHeight(), [&](uint32_t y, uint8_t* row) {
    const unsigned char* in = pixels + y * rowBytes;
    for (size_t b = 0; b < rowBytes; b += 3) {
      row[b] = in[b + 2];
      row[b + 1] = in[b + 1];
      row[b + 2] = in[b];
    }
  });
}

bool GFormatBMP::EncodeIndexed(uint32_t width, uint32_t height, const uint8_t* indices, const uint8_t colours[256][3],
                               std::vector<uint8_t>* bmp) {
  if (bmp == nullptr || indices == nullptr || colours == nullptr || width == 0 || height == 0) return false;
  uint64_t stride = 0, imageSize = 0;
  if (!PixelLayout(width, height, &stride, &imageSize)) return false;
  // A buffer given again keeps its bytes: every byte below is written,
  // the padding at the end of each row as zeros.
  bmp->resize(static_cast<size_t>(kHeadersSize + imageSize));
  PutHeaders(bmp->data(), width, height, static_cast<uint32_t>(imageSize));
  const uint32_t padding = static_cast<uint32_t>(stride - 3ull * width);
  // Each pixel but a row's last is stored as four bytes, the fourth
  // overwritten by the next pixel.
  uint32_t wide[256];
  for (int i = 0; i < 256; i++) wide[i] = colours[i][0] | (colours[i][1] << 8) | (colours[i][2] << 16);
  for (uint32_t i = 0; i < height; i++) {
    const uint8_t* in = indices + static_cast<size_t>(height - 1 - i) * width;
    uint8_t* row = bmp->data() + kHeadersSize + i * stride;
    for (uint32_t x = 0; x + 1 < width; x++, row += 3) std::memcpy(row, &wide[in[x]], 4);
    std::memcpy(row, colours[in[width - 1]], 3);
    row += 3;
    std::memset(row, 0, padding);
  }
  return true;
}

bool GFormatBMP::SaveIndexed(ZFile* file, uint32_t width, uint32_t height, const uint8_t* indices,
                             const uint8_t colours[256][3]) {
  std::vector<uint8_t> bmp;
  if (file == nullptr || !EncodeIndexed(width, height, indices, colours, &bmp)) return false;
  const bool ok = file->WriteFrom(bmp.data(), static_cast<uint32_t>(bmp.size()));
  file->EndWrite();
  return ok;
}
