#ifndef VORNAK_TESTS_DUNGEON_DM2FIXTURES_H
#define VORNAK_TESTS_DUNGEON_DM2FIXTURES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/SkullkeepDungeon.h"
#include "support/Capture.h"
#include "support/TextTools.h"

namespace dm2test {

// The bytes a Save writes: up to the cursor when the write is left open.
inline std::string SaveToBytes(SkullkeepDungeon& dungeon, bool continued = false,
                               bool* result = nullptr) {
  ZFile file;
  bool ok = dungeon.Save(&file, continued);
  if (result != nullptr) *result = ok;
  uint32_t n = continued ? file.GetCurrentPos() : file.GetLength();
  if (file.GetData() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(file.GetData()), n);
}

// A file buffer holding bytes, ready to be read from its start.
inline void FillFile(ZFile* file, const std::string& bytes) {
  file->WriteFrom(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file->EndWrite();
}

inline uint16_t Word(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

inline uint32_t ByteSum(const std::string& bytes, size_t from, size_t to) {
  uint32_t sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<uint8_t>(bytes[i]);
  return sum;
}

using vtest::Capture;
using vtest::Outcome;

inline bool LoadBytes(SkullkeepDungeon& dungeon, const std::string& bytes, bool continued = false) {
  ZFile file;
  FillFile(&file, bytes);
  return dungeon.Load(&file, continued);
}

// Two maps built in memory, no ground list held. Map 0 is 3 x 2 with 2 wall,
// 1 floor and 1 door ornament and 3 creature types (in both descriptors); map
// 1 is 4 x 4. A weapon lies on map 0 (1, 1), a door on map 1 (2, 3); three
// text words.
inline std::unique_ptr<SkullkeepDungeon> MakeLayoutFixture() {
  auto d = std::make_unique<SkullkeepDungeon>();
  d->PrepareMap(0, 3, 2);
  d->PrepareMap(1, 4, 4);
  for (tDMMapDescriptor* desc : {&d->descriptors[0], &d->extDescriptors[0]}) {
    desc->walls = 2;
    desc->floors = 1;
    desc->doorsCreatures = 0x31;  // 3 creature types, 1 door ornament
    desc->offsetX = 4;
    desc->byte14 = 0x30;
  }
  const uint8_t creatures[3] = {4, 7, 9};
  for (int i = 0; i < 3; ++i) d->maps[0].creatureTypes[i] = creatures[i];
  d->maps[0].wallOrnaments[0] = 91;
  d->maps[0].wallOrnaments[1] = 92;
  d->maps[0].floorOrnaments[0] = 5;
  d->maps[0].doorOrnaments[0] = 3;
  for (int m = 0; m < 2; ++m) {
    for (int x = 0; x < d->GetMapWidth(m); ++x) {
      for (int y = 0; y < d->GetMapHeight(m); ++y) d->SetTileType(m, x, y, DM_TILE_FLOOR);
    }
  }
  d->SetTileType(0, 0, 0, DM_TILE_WALL);
  d->SetTileType(1, 2, 3, DM_TILE_DOOR);
  d->AddWeaponAt(1, 1, 0, 8, false, false, false, false, 0);
  d->AddDoorAt(2, 3, 1, true, false, true, false, 2);
  d->header.randomSeed = 0x0DEF;
  d->header.textWords = 3;
  d->textWords = {0x1234, 0x5678, 0x9ABC};
  d->textWordCount = 3;
  return d;
}

// A savegame: 42 header bytes (byte i = i), the layout fixture's dungeon
// written continued, 6949 block bytes (i * 3 & 0xFF).
inline std::string MakeSavegameBytes() {
  std::string bytes;
  for (int i = 0; i < 42; ++i) bytes += static_cast<char>(i);
  bytes += SaveToBytes(*MakeLayoutFixture(), true);
  for (int i = 0; i < 6949; ++i) bytes += static_cast<char>(i * 3 & 0xFF);
  return bytes;
}

}  // namespace dm2test

#endif
