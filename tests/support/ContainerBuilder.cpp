/*
 * Turns lists of items or entries into the bytes of a container or an entry table. BuildPack
 * writes the count and size tables its layout calls for, then appends the item bytes in the same
 * order. Both builders write their numbers through PutU16 and PutU32, which take the byte order as
 * an argument.
 */
#include "support/ContainerBuilder.h"

#include <cstring>

namespace vtest {

namespace {

// Only the low 16 bits are kept, so a count or size of 65537 is stored as 1.
void PutU16(std::string& out, uint32_t v, bool bigEndian) {
  unsigned char lo = static_cast<unsigned char>(v & 0xFF), hi = static_cast<unsigned char>((v >> 8) & 0xFF);
  out.push_back(static_cast<char>(bigEndian ? hi : lo));
  out.push_back(static_cast<char>(bigEndian ? lo : hi));
}

// The order of the two halves follows the byte order too: 0x12345678 becomes 12 34 56 78
// big-endian and 78 56 34 12 little-endian.
void PutU32(std::string& out, uint32_t v, bool bigEndian) {
  if (bigEndian) {
    PutU16(out, v >> 16, true);
    PutU16(out, v & 0xFFFF, true);
  } else {
    PutU16(out, v & 0xFFFF, false);
    PutU16(out, v >> 16, false);
  }
}

uint32_t Unpacked(const PackItem& item) {
  return item.unpacked < 0 ? static_cast<uint32_t>(item.bytes.size()) : static_cast<uint32_t>(item.unpacked);
}

const unsigned char kEntryHeader[16] = {0x46, 0x72, 0x06, 0x34, 0x30, 0x47, 0x35, 0x98,
                                        0x24, 0x14, 0x92, 0x30, 0x91, 0x52, 0x27, 0x45};

}  // namespace

PackItem::PackItem(std::initializer_list<int> b) : bytes(Bytes(b)) {}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(static_cast<unsigned char>(v)));
  return out;
}

std::string BuildPack(PackLayout layout, const std::vector<PackItem>& items, const PackOptions& options) {
  std::string out;
  const uint32_t n = static_cast<uint32_t>(items.size());
  switch (layout) {
    case PackLayout::A:
    case PackLayout::B:
    case PackLayout::H: {
      bool bigEndian = layout != PackLayout::A;
      if (layout == PackLayout::A) out += Bytes({0x01, 0x80});
      if (layout == PackLayout::B) out += Bytes({0x80, 0x01});
      PutU16(out, n, bigEndian);
      for (const PackItem& item : items) PutU16(out, static_cast<uint32_t>(item.bytes.size()), bigEndian);
      for (const PackItem& item : items) PutU16(out, Unpacked(item), bigEndian);
      // One 3-byte item in layout A gives 01 80, 01 00, 03 00, 03 00 and four zeros, so its data
      // starts at offset 12.
      if (layout != PackLayout::H) out.append(4 * n, '\0');
      break;
    }
    case PackLayout::C:
    case PackLayout::D: {
      bool bigEndian = layout == PackLayout::D;
      // options.signature counts for C only; D has a fixed word.
      PutU16(out, bigEndian ? 0x8005 : options.signature, bigEndian);
      PutU16(out, n, bigEndian);
      for (uint32_t i = 0; i < n; i++) {
        uint32_t size = static_cast<uint32_t>(items[i].bytes.size());
        // Item 0 alone has a 32-bit size, so a table of n > 0 sizes takes 2n + 2 bytes.
        if (i == 0)
          PutU32(out, size, bigEndian);
        else
          PutU16(out, size, bigEndian);
      }
      break;
    }
    case PackLayout::E: {
      out += "CSBg";
      PutU32(out, options.csbHeader, false);
      PutU32(out, n, false);
      for (const PackItem& item : items) {
        PutU32(out, item.listed[0], false);
        PutU32(out, item.listed[1], false);
        PutU32(out, static_cast<uint32_t>(item.bytes.size()), false);
        PutU32(out, Unpacked(item), false);
        PutU32(out, item.listed[2], false);
        // Five 32-bit values and 16 name bytes make 36 bytes; a name of 16 or more characters ends
        // without a NUL.
        std::string name = item.name.substr(0, 16);
        name.resize(16, '\0');
        out += name;
      }
      break;
    }
  }
  for (const PackItem& item : items) out += item.bytes;
  return out;
}

std::string EntryTableBytes(const std::vector<EntrySpec>& entries, uint16_t signature) {
  std::string out;
  PutU16(out, signature, true);
  PutU16(out, static_cast<uint32_t>(entries.size()), true);
  out.append(reinterpret_cast<const char*>(kEntryHeader), sizeof(kEntryHeader));
  // Each entry adds 8 bytes after the 20 leading ones, so two entries give 36.
  for (const EntrySpec& e : entries) {
    out += Bytes({e.category, e.index, e.type, e.e1, e.e2, e.e3});
    PutU16(out, e.value, true);
  }
  return out;
}

}  // namespace vtest
