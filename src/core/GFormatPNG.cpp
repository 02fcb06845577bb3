#include "core/GFormatPNG.h"

#include <cstdint>
#include <cstring>

#include "core/GFormatNone.h"
#include "core/GImage.h"
#include "core/ZConsole.h"
#include "core/ZDataReader.h"
#include "core/ZFile.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// A chunk: u32 length (big-endian), 4-byte type, the data, u32 CRC. The first
// is "IHDR" with 13 bytes of data starting with the big-endian width and height.
const uint32_t kChunkHeaderSize = 8;
const uint32_t kCrcSize = 4;
const uint32_t kHeaderChunkLength = 13;
const uint32_t kFirstChunkEnd =
    sizeof(kSignature) + kChunkHeaderSize + kHeaderChunkLength + kCrcSize;
// The largest side of a picture the probe accepts.
const uint32_t kMaxSide = 16384;

}  // namespace

float GFormatPNG::TryLoad(ZFile*) { return 0.0f; }

bool GFormatPNG::Load(ZFile* file, GImage* image) {
  if (file == nullptr || image == nullptr) return false;
  image->Flush();
  uint32_t available = file->HowManyRemainingToRead();
  ZDataReader reader;
  reader.Set(available > 0 ? file->GetData() + file->GetCurrentPos() : nullptr, available);
  uint8_t signature[8];
  if (!reader.GetSized(signature, sizeof(signature)) ||
      std::memcmp(signature, kSignature, sizeof(signature)) != 0) {
    ZConsole::Error("PNG: not a PNG file\n");
    return false;
  }
  uint32_t length = reader.GetUint32(ZDataReader::kBigEndian);
  char type[4];
  reader.GetSized(type, sizeof(type));
  if (available < kFirstChunkEnd || length != kHeaderChunkLength ||
      std::memcmp(type, "IHDR", 4) != 0) {
    ZConsole::Error("PNG: the file does not start with a 13-byte IHDR chunk\n");
    return false;
  }
  uint32_t width = reader.GetUint32(ZDataReader::kBigEndian);
  uint32_t height = reader.GetUint32(ZDataReader::kBigEndian);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    ZConsole::Error("PNG: picture size %u x %u is out of range\n", width, height);
    return false;
  }
  // The chunk after IHDR is passed over (nothing of it is used) when the file
  // holds all of it: its u32 length, type, data and u32 CRC.
  uint64_t end = kFirstChunkEnd;
  reader.JumpAt(kFirstChunkEnd);
  if (reader.HowManyRemaining() >= kChunkHeaderSize) {
    uint64_t next = kFirstChunkEnd + kChunkHeaderSize +
                    static_cast<uint64_t>(reader.GetUint32(ZDataReader::kBigEndian)) + kCrcSize;
    if (next <= available) end = next;
  }
  file->SetPos(file->GetCurrentPos() + static_cast<uint32_t>(end));
  if (!image->SetDimensions(width, height)) return false;
  ZConsole::Error("PNG: pixel data is not decoded; the %u x %u picture stays black\n", width,
                  height);
  return false;
}

bool GFormatPNG::Save(ZFile*, const GImage*) { return GFormatRefuse("PNG", "written"); }
