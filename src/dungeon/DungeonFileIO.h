#ifndef VORNAK_DUNGEON_DUNGEONFILEIO_H
#define VORNAK_DUNGEON_DUNGEONFILEIO_H

#include <cstdint>
#include <string>
#include <vector>

class Dungeon;
class ZFile;
struct tDMGlobalHeader;
struct tDMMapDescriptor;

// Reads and writes shared by the dungeon file formats. A read that would run
// past the end of the file copies nothing and prints "File: unexpected end of
// file: <name>: the dungeon ends at byte <size>, its header declares at least
// <end>".

// True when the file holds the first `end` bytes, the whole length its header
// declares (from the start of the file); otherwise prints "File: unexpected
// end of file: <name>: the dungeon ends at byte <size>, its header declares
// <end>".
bool DungeonFileReaches(ZFile* file, uint64_t end);

bool ReadDungeonBytes(ZFile* file, void* destination, uint32_t n);
// Reads count u16 words, little-endian or big-endian, replacing words.
bool ReadDungeonWords(ZFile* file, std::vector<uint16_t>& words, uint32_t count, bool littleEndian);
// True when words written into the file go little-endian: its byte order
// (ZFile::SetEndianess) is the little-endian one.
bool WritesLittleEndian(const ZFile* file);
// Writes count u16 words in the file's byte order; words missing from the
// vector are written as fill.
bool WriteDungeonWords(ZFile* file, const std::vector<uint16_t>& words, uint32_t count, uint16_t fill);
bool WriteDungeonWord(ZFile* file, uint16_t word);
// Big-endian files store every record as u16 words, except for byte pairs
// that are two single bytes: swaps the words of the first bytes of a
// category's records (recordSize bytes each) between the two orders.
void SwapRecordWords(int category, uint8_t* records, uint32_t bytes, uint32_t recordSize);
// A compressed dungeon begins with this word, in either byte order.
constexpr uint16_t kCompressedDungeonSignature = 0x8104;
// True, with "File: %s is a compressed dungeon, which can't be read." when
// report is set, when the two bytes at the cursor are the signature of a
// compressed dungeon; the cursor stays where it was.
bool IsCompressedDungeon(ZFile* file, bool report = true);
// The file's "name.ext" for messages, or unnamed when it has no name.
std::string FileNameOr(ZFile* file, const char* unnamed);
// The file's "name.ext" for messages, or "the dungeon" when it has no name.
std::string DungeonFileName(ZFile* file);
// The bytes of one map's data: its tiles and its four lists.
uint32_t MapDataSize(const tDMMapDescriptor& d);
// True when the file has been read to its end; otherwise prints
// "File: %d bytes remaining?" with their number.
bool AtEndOfDungeonFile(ZFile* file);

// The two forms of the dungeon container: the first game's (little-endian
// on the PC, big-endian elsewhere, plain descriptors) and Dungeon Master
// II's (always little-endian, extended descriptors whose ornament counts are
// whole bytes, at most 15).
enum class tDungeonForm { kMaster, kSkullkeep };

// What the header and descriptors of a dungeon declare.
struct tDungeonLayout {
  bool littleEndian = true;
  uint32_t maps = 0;
  uint32_t columns = 0;  // entries of the column index: the maps' widths summed
  // Bytes from the header to the end of the map data, the closing word not
  // included.
  uint64_t length = 0;
};

// The one walker of a dungeon's header and descriptors, for the loaders and
// for the size checks made before a file is read whole. Reads the global
// header and the descriptors at the cursor into header and descriptors
// (host order; for the second game's form the extended descriptors go into
// extended and are copied into descriptors), and works out the layout the
// rest of the file must have. On failure why holds the reason ("category 3
// holds 2000 objects (max 1022)", "unexpected end of file: <name>: ...") and
// the cursor is wherever the walk stopped.
bool WalkDungeonLayout(ZFile* file, tDungeonForm form, tDMGlobalHeader& header, tDMMapDescriptor* descriptors,
                       tDMMapDescriptor* extended, tDungeonLayout* layout, std::string* why);
// The header's words and a first-game descriptor's words between the two
// byte orders (bytes 2-7 of a descriptor are single bytes).
void SwapDungeonHeaderWords(tDMGlobalHeader& h);
void SwapDescriptorWords(tDMMapDescriptor& d);
// The same walk over the bytes at the cursor, kept nowhere; the cursor stays.
bool MeasureDungeonLayout(ZFile* file, tDungeonForm form, tDungeonLayout* layout, std::string* why);
// For ZFile::ReadFile: a whole dungeon file of either form, checked from its
// header and descriptors against its size before the rest is read. A file
// longer than they declare is refused with one line naming it, the size
// declared and the size it has; so is a compressed dungeon, and a large file
// whose header can't be a dungeon's. A shorter one is read, and its loader
// refuses it where it ends.
bool DungeonHeadFitsSize(ZFile* head, uint64_t size, tDungeonForm form);
// The bytes the head check needs: the global header and 256 descriptors.
constexpr uint32_t kDungeonHeadBytes = 44 + 256 * 16;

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
// False, with a message, when an object list can't hold what it counts.
bool CheckObjectLists(const Dungeon& dungeon);
// Writes the used records of the 16 lists in the file's byte order.
bool WriteObjectLists(ZFile* file, const Dungeon& dungeon);
// Rebuilds the ground list and the column index from the tiles and grids.
// A longer list counted in the header keeps its length: the games leave free
// slots (0xFFFF) at its end. Sets the header's ground-object count.
void RebuildGroundIndex(Dungeon& dungeon);

#endif
