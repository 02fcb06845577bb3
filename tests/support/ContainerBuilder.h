#ifndef VORNAK_TESTS_SUPPORT_CONTAINERBUILDER_H
#define VORNAK_TESTS_SUPPORT_CONTAINERBUILDER_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vtest {

// The graphics container variants:
//   A first-game pack, little-endian (01 80, N, sizes, unpacked sizes, 4N unused bytes, data)
//   B the same big-endian (80 01 ...)
//   C Dungeon Master II container, little-endian (04 80, N, u32 size of item 0, u16 sizes, data)
//   D the same big-endian (80 05 ...)
//   H headerless first-game pack, big-endian (N, sizes, unpacked sizes, data)
//   E CSBWin graphics file ("CSBg", header value, N, 36-byte records, data)
enum class PackLayout { A, B, C, D, H, E };

// One item of a fixture container: its stored bytes, and what the layouts
// that have them carry beside the bytes.
struct PackItem {
  std::string bytes;
  // Unpacked size (A, B, H, E); negative means the stored size.
  long long unpacked = -1;
  // E: the 16-character name (cut or padded with NUL bytes) and the three
  // values of the record that are only listed (values 1, 2 and 5).
  std::string name;
  uint32_t listed[3] = {0, 0, 0};

  PackItem() = default;
  PackItem(std::string b) : bytes(std::move(b)) {}
  PackItem(std::initializer_list<int> b);
};

struct PackOptions {
  // C: the signature word (0x8004 or 0x8005).
  uint16_t signature = 0x8004;
  // E: the header value after the tag.
  uint32_t csbHeader = 0;
};

// The container of the given layout holding the items in order, as bytes.
std::string BuildPack(PackLayout layout, const std::vector<PackItem>& items, const PackOptions& options = {});

// One entry of a Dungeon Master II entry table.
struct EntrySpec {
  uint8_t category, index, type, e1, e2, e3;
  uint16_t value;
};

// An encoded entry table (element 0 of a Dungeon Master II container): the
// signature and count big-endian, 16 header bytes, then the entries with
// their values big-endian.
std::string EntryTableBytes(const std::vector<EntrySpec>& entries, uint16_t signature = 0x8001);

// Bytes from a list of values 0-255.
std::string Bytes(std::initializer_list<int> values);

}  // namespace vtest

#endif
