#ifndef VORNAK_TESTS_SUPPORT_MEDIAFILES_H
#define VORNAK_TESTS_SUPPORT_MEDIAFILES_H

// Builders of small BMP and WAV files for tests: a test states the fields that
// matter and the builder makes the rest. Every value is written little-endian.

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

std::string Le16(uint32_t value);
std::string Le32(uint32_t value);
// "42 4D 00" -> the three bytes; and back, upper-case, one blank between bytes.
std::string HexBytes(const std::string& hex);
std::string ToHex(const std::string& bytes);

// --- BMP ---
struct BmpSpec {
  std::string signature = "BM";
  int32_t width = 1;
  int32_t height = 1;  // negative: rows top-down
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t infoHeaderSize = 40;  // above 40 the extra header bytes are zero
  uint32_t coloursUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, stored blue, green, red, 0
  int64_t pixelOffset = -1;       // -1: right after the headers and the palette
  int64_t fileSizeField = -1;     // -1: the real size
};

// Pixel rows as stored, in the order given: 0xRRGGBB values for 24 bits
// (stored blue, green, red), palette indices for 8 and 4 bits (the high
// nibble holds the left pixel), each row padded with zeros to 4 bytes.
std::string BmpRows(uint16_t bitsPerPixel, const std::vector<std::vector<uint32_t>>& rows);
// Headers, palette, then the pixel bytes (at the pixel offset; a gap between
// the palette and the offset is zero-filled).
std::string MakeBmp(const BmpSpec& spec, const std::string& pixelBytes);

// --- WAV ---
// A RIFF chunk: id, u32 size, body, and a pad byte when the size is odd.
std::string RiffChunk(const std::string& id, const std::string& body);
// A "fmt " chunk body for PCM-like data; extraBytes zeros follow the 16 bytes.
std::string WavFormatBody(uint32_t rate, uint16_t bits, uint16_t channels = 1,
                          uint16_t formatTag = 1, uint32_t extraBytes = 0);
// "RIFF", size of what follows, the form, then the chunks as given.
std::string MakeRiff(const std::vector<std::string>& chunks, const std::string& form = "WAVE",
                     const std::string& riffId = "RIFF");
// A plain WAV: format chunk, then the data chunk.
std::string MakeWav(uint32_t rate, uint16_t bits, const std::string& samples,
                    uint16_t channels = 1);

}  // namespace vtest

#endif
