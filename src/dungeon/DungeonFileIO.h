#ifndef VORNAK_DUNGEON_DUNGEONFILEIO_H
#define VORNAK_DUNGEON_DUNGEONFILEIO_H

#include <cstdint>
#include <vector>

class ZFile;

// Reads and writes shared by the dungeon file formats. A read that would run
// past the end of the file copies nothing and prints "File: unexpected end of
// file".

bool ReadDungeonBytes(ZFile* file, void* destination, uint32_t n);
// Reads count u16 words, little-endian or big-endian, replacing words.
bool ReadDungeonWords(ZFile* file, std::vector<uint16_t>& words, uint32_t count,
                      bool littleEndian);
// Writes count u16 words little-endian; words missing from the vector are
// written as fill.
bool WriteDungeonWords(ZFile* file, const std::vector<uint16_t>& words, uint32_t count,
                       uint16_t fill);
bool WriteDungeonWord(ZFile* file, uint16_t word);

#endif
