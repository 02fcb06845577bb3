#ifndef VORNAK_DUNGEON_DUNGEONFILEIO_H
#define VORNAK_DUNGEON_DUNGEONFILEIO_H

#include <cstdint>
#include <string>
#include <vector>

class Dungeon;
class ZFile;
struct tDMMapDescriptor;

// Reads and writes shared by the dungeon file formats. A read that would run
// past the end of the file copies nothing and prints "File: unexpected end of
// file".

bool ReadDungeonBytes(ZFile* file, void* destination, uint32_t n);
// Reads count u16 words, little-endian or big-endian, replacing words.
bool ReadDungeonWords(ZFile* file, std::vector<uint16_t>& words, uint32_t count, bool littleEndian);
// Writes count u16 words, little-endian unless told otherwise; words missing
// from the vector are written as fill.
bool WriteDungeonWords(ZFile* file, const std::vector<uint16_t>& words, uint32_t count,
                       uint16_t fill, bool littleEndian = true);
bool WriteDungeonWord(ZFile* file, uint16_t word, bool littleEndian = true);
// A compressed dungeon begins with this word, in either byte order.
constexpr uint16_t kCompressedDungeonSignature = 0x8104;
// True, with "File: %s is a compressed dungeon, which can't be read." when
// report is set, when the two bytes at the cursor are the signature of a
// compressed dungeon; the cursor stays where it was.
bool IsCompressedDungeon(ZFile* file, bool report = true);
// The file's "name.ext" for messages, or "the dungeon" when it has no name.
std::string DungeonFileName(ZFile* file);
// True when the 44 bytes at the cursor can be a dungeon's global header:
// 1 to 256 maps and every object count within a list, in one byte order.
// The cursor stays where it was.
bool LooksLikeDungeonHeader(ZFile* file);
// The bytes of one map's data: its tiles and its four lists.
uint32_t MapDataSize(const tDMMapDescriptor& d);
// True when the file has been read to its end; otherwise prints
// "File: %d bytes remaining?" with their number.
bool AtEndOfDungeonFile(ZFile* file);

// The map data of a dungeon file, shared by both games' files. Each map in
// order: its tiles column by column, then its creature types, wall, floor and
// door ornaments, as many as the plain descriptor counts.
bool ReadMapData(ZFile* file, Dungeon& dungeon);
bool WriteMapData(ZFile* file, const Dungeon& dungeon);
// Gives every tile that carries objects (maps in order, x, y over the 32 x 32
// corner) the next reference of the ground list; false, with a message, when
// the list runs out.
bool LinkGroundObjects(Dungeon& dungeon);
// Sets the map data offsets (in target, one descriptor per map) and the
// header's map-data size from the plain descriptors; false, with a message,
// when the total does not fit in 16 bits.
bool LayOutMapData(Dungeon& dungeon, tDMMapDescriptor* target);
// False, with a message, when a header count exceeds a list's 1022 records.
bool CheckObjectCounts(const Dungeon& dungeon);
// False, with a message, when an object list can't hold what it counts.
bool CheckObjectLists(const Dungeon& dungeon);
bool WriteObjectLists(ZFile* file, const Dungeon& dungeon);
// Rebuilds the ground list and the column index from the tiles and grids.
// A longer list counted in the header keeps its length: the games leave free
// slots (0xFFFF) at its end. Sets the header's ground-object count.
void RebuildGroundIndex(Dungeon& dungeon);

#endif
