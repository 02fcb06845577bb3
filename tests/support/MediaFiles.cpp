/*
 * Assembles BMP and WAV files as byte strings, in which zero bytes are ordinary content. Le16 and
 * Le32 write the number fields, and lengths are taken from the parts already built, except where a
 * BmpSpec states its own offset or size. A WAV grows from the inside out: format body, chunks,
 * then the RIFF wrapper around them.
 */
#include "support/MediaFiles.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace vtest {

std::string Le16(uint32_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

std::string HexBytes(const std::string& hex) {
  std::string bytes;
  size_t i = 0;
  while (i < hex.size()) {
    if (hex[i] == ' ') {
      i++;
      continue;
    }
    if (i + 1 >= hex.size()) throw std::invalid_argument("odd hex digit count");
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char buffer[4];
  // unsigned char matters: where char is signed, a byte such as 0x80 would widen to FFFFFF80 and
  // be cut to "FFF" in the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof(buffer), "%02X", c);
    if (!hex.empty()) hex += ' ';
    hex += buffer;
  }
  return hex;
}

std::string BmpRows(uint16_t bitsPerPixel, const std::vector<std::vector<uint32_t>>& rows) {
  std::string out;
  for (const std::vector<uint32_t>& row : rows) {
    // Holds one row only, because padding is reckoned from the start of each row.
    std::string bytes;
    for (size_t x = 0; x < row.size(); x++) {
      uint32_t v = row[x];
      if (bitsPerPixel == 24) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
        bytes += static_cast<char>((v >> 16) & 0xFF);
      } else if (bitsPerPixel == 8) {
        bytes += static_cast<char>(v & 0xFF);
      } else if (x % 2 == 0) {
        // An even x opens a new byte, whose low nibble the next pixel fills: the row 1, 2, 3 is
        // stored as 12 30 00 00.
        bytes += static_cast<char>((v & 0x0F) << 4);
      } else {
        bytes.back() = static_cast<char>(bytes.back() | (v & 0x0F));
      }
    }
    while (bytes.size() % 4 != 0) bytes += '\0';
    out += bytes;
  }
  return out;
}

std::string MakeBmp(const BmpSpec& spec, const std::string& pixelBytes) {
  uint32_t paletteStart = 14 + spec.infoHeaderSize;
  uint32_t paletteEnd = paletteStart + 4 * static_cast<uint32_t>(spec.palette.size());
  uint32_t offset = spec.pixelOffset >= 0 ? static_cast<uint32_t>(spec.pixelOffset) : paletteEnd;
  uint32_t size = std::max(offset, paletteEnd) + static_cast<uint32_t>(pixelBytes.size());
  uint32_t sizeField = spec.fileSizeField >= 0 ? static_cast<uint32_t>(spec.fileSizeField) : size;

  std::string out = spec.signature + Le32(sizeField) + Le32(0) + Le32(offset);
  // A negative height is stored in two's complement, so -2 becomes FE FF FF FF. coloursUsed is
  // written as given, whatever the palette holds, so a test can make the two disagree.
  out += Le32(spec.infoHeaderSize) + Le32(static_cast<uint32_t>(spec.width)) +
         Le32(static_cast<uint32_t>(spec.height)) + Le16(1) + Le16(spec.bitsPerPixel) +
         Le32(spec.compression) + Le32(static_cast<uint32_t>(pixelBytes.size())) + Le32(0) +
         Le32(0) + Le32(spec.coloursUsed) + Le32(0);
  // Fits the 40 bytes of fields to the stated header size: a larger one gains zeros, while 12 cuts
  // the headers off after 26 bytes.
  out.resize(paletteStart, '\0');
  for (uint32_t c : spec.palette) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>((c >> 8) & 0xFF);
    out += static_cast<char>((c >> 16) & 0xFF);
    out += '\0';
  }
  if (out.size() < offset) out.resize(offset, '\0');
  if (out.size() > offset) out.resize(offset);  // pixels laid over the headers
  return out + pixelBytes;
}

std::string RiffChunk(const std::string& id, const std::string& body) {
  // The size field leaves out the pad byte: a 3-byte body says 3 but takes 12 bytes with id, size
  // and pad.
  std::string out = id + Le32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() % 2 != 0) out += '\0';
  return out;
}

std::string WavFormatBody(uint32_t rate, uint16_t bits, uint16_t channels, uint16_t formatTag,
                          uint32_t extraBytes) {
  // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, so a rate of 22050 makes 88200
  // bytes a second.
  uint32_t blockAlign = channels * bits / 8;
  return Le16(formatTag) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) +
         Le16(blockAlign) + Le16(bits) + std::string(extraBytes, '\0');
}

std::string MakeRiff(const std::vector<std::string>& chunks, const std::string& form,
                     const std::string& riffId) {
  std::string body = form;
  for (const std::string& chunk : chunks) body += chunk;
  // The size leaves out the id and itself. A WAV with 4 sample bytes counts 4 for the form, 24 for
  // the format chunk and 12 for the data: 40 in a file of 48.
  return riffId + Le32(static_cast<uint32_t>(body.size())) + body;
}

std::string MakeWav(uint32_t rate, uint16_t bits, const std::string& samples, uint16_t channels) {
  return MakeRiff({RiffChunk("fmt ", WavFormatBody(rate, bits, channels)),
                   RiffChunk("data", samples)});
}

}  // namespace vtest
