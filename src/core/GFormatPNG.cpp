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
// The first chunk: u32 length (big-endian), type "IHDR", 13 bytes of data
// starting with the big-endian width and height, u32 CRC.
const uint32_t kHeaderChunkLength = 13;
const uint32_t kFirstChunkEnd = 8 + 8 + kHeaderChunkLength + 4;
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
  file->SetPos(file->GetCurrentPos() + kFirstChunkEnd);
  if (!image->SetDimensions(width, height)) return false;
  ZConsole::Error("PNG: pixel data is not decoded; the %u x %u picture stays black\n", width,
                  height);
  return false;
}

bool GFormatPNG::Save(ZFile*, const GImage*) { return GFormatRefuse("PNG", "written"); }
