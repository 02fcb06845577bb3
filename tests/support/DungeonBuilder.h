#ifndef VORNAK_TESTS_SUPPORT_DUNGEONBUILDER_H
#define VORNAK_TESTS_SUPPORT_DUNGEONBUILDER_H

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZFile.h"
#include "dungeon/MasterDungeon.h"

namespace vtest {

// A ZFile holding the bytes, ready for reading.
std::unique_ptr<ZFile> ZFileOf(const std::string& bytes);
// The first n bytes a ZFile holds.
std::string BytesOf(const ZFile& file, uint32_t n);

// Bytes of a dungeon written by our writer ("" when Save fails); continued
// leaves out the checksum, as a savegame holds the dungeon.
std::string SaveDungeonBytes(MasterDungeon& dungeon, bool continued = false, bool littleEndian = true);

// The sample dungeon built with the model:
// - map 0 of 32 x 32 (floor inside a wall border, a door at (5, 6)), 2 wall,
//   1 floor and 1 door ornaments, experience 3, door types 1 and 2;
// - map 1 of 3 x 2 (floor, stairs at (2, 1)), 1 wall ornament, creature type 11;
// - objects on 3 tiles: creature (type 9) then weapon on (3, 4) of map 0, a
//   door on (5, 6) of map 0, a misc item on (1, 1) of map 1;
// - unplaced records: 5 actuators, a chest, a missile, a text;
// - 3 text words; start map 0, X 2, Y 3, facing 1.
std::unique_ptr<MasterDungeon> BuildSampleDungeon();
// The sample dungeon as written by our writer (standalone, with checksum).
std::string SampleDungeonBytes();

// A small first-game dungeon built with the model, of `maps` maps (1 to 3):
// map m is (8 + 2m) x (6 + m), floor inside a wall border, a door with a
// door object, stairs and a pit; a wall, a floor and a door ornament on every
// map, a second wall ornament on map 1; a weapon, a misc item and a piece of
// clothing on map 0; with creatures, one creature group (type 5) on map 0
// and one (type 7) on map 2 when it exists. Start on map 0 at (1, 1).
std::unique_ptr<MasterDungeon> BuildSmallDungeon(int maps, bool creatures);

// Turns a little-endian dungeon (standalone, with or without checksum, or
// continued) into the big-endian form: every u16 word swapped, single bytes
// and the byte pairs of creature, missile and chest records kept.
std::string ToBigEndianDungeon(const std::string& littleEndian);

// The low 16 bits of the sum of the bytes in [from, to).
uint16_t ByteSum16(const std::string& bytes, size_t from = 0, size_t to = std::string::npos);

// A savegame: a block of 11264 bytes or the given size (byte i = i * 7 &
// 0xFF), the dungeon written continued, then the u16 sum of the dungeon part
// in the given byte order.
std::string SavegameOf(const std::string& continuedDungeon, size_t block = 0x2C00, bool littleEndianSum = true);

}  // namespace vtest

#endif
