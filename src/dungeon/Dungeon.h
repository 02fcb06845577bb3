#ifndef VORNAK_DUNGEON_DUNGEON_H
#define VORNAK_DUNGEON_DUNGEON_H

#include <cstdint>
#include <functional>
#include <vector>

class ZFile;

// A 16-bit object reference: bits 0-9 index of the record in its list, bits
// 10-13 category, bits 14-15 cell (the quarter of the tile).
typedef uint16_t dm_Reference;

// One tile byte: bits 5-7 tile type, bit 4 set when objects lie on the tile,
// bits 0-3 attributes that depend on the type.
typedef uint8_t DM_TILE;

enum tDMTileType {
  DM_TILE_WALL = 0,
  DM_TILE_FLOOR = 1,
  DM_TILE_PIT = 2,
  DM_TILE_STAIRS = 3,
  DM_TILE_DOOR = 4,
  DM_TILE_TELEPORTER = 5,
  DM_TILE_TRICKWALL = 6,
  DM_TILE_EXTERN = 7,
};

// Upper-case names of the eight tile types, used by the dungeon description.
extern const char* const ____tilename[8];

// The 44-byte global header of a dungeon.dat, field for field as the file
// stores it (held in host order once loaded).
struct tDMGlobalHeader {
  uint16_t randomSeed;
  uint16_t mapDataSize;
  uint8_t numberOfMaps;
  uint8_t filler;
  uint16_t textWords;
  uint16_t startPosition;  // bits 0-4 X, 5-9 Y, 10-11 facing, 12-15 map
  uint16_t groundObjects;
  uint16_t objectCounts[16];
};
static_assert(sizeof(tDMGlobalHeader) == 44, "the global header is 44 bytes in the file");

// One 16-byte map descriptor as the file stores it.
struct tDMMapDescriptor {
  uint16_t dataOffset;   // 0: offset of the map's data within the map-data area
  uint8_t unknown[4];    // 2-5: kept as read
  uint8_t offsetX;       // 6: X offset of the map in the whole dungeon
  uint8_t offsetY;       // 7: Y offset
  uint16_t layout;       // 8: bits 0-3 level, 4-5 kept, 6-10 width - 1, 11-15 height - 1
  uint8_t walls;         // 10: low nibble wall ornaments, high nibble random wall ornaments
  uint8_t floors;        // 11: low nibble floor ornaments, high nibble random floor ornaments
  uint8_t doorsCreatures;  // 12: low nibble door ornaments, high nibble creature types
  uint8_t experience;    // 13: high nibble experience level, low nibble kept
  uint8_t byte14;        // 14: kept
  uint8_t doorTypes;     // 15: low nibble door type 1, high nibble door type 2
};
static_assert(sizeof(tDMMapDescriptor) == 16, "a map descriptor is 16 bytes in the file");

// One map's tiles and lists. Tiles are x major: tile (x, y) at x * 256 + y; a
// map uses only its width by height corner (at most 32 by 32).
struct tDMMapBlock {
  DM_TILE tiles[256 * 256];
  uint8_t creatureTypes[16];
  uint8_t wallOrnaments[16];
  uint8_t floorOrnaments[16];
  uint8_t doorOrnaments[16];
  dm_Reference firstObject[32 * 32];  // x major: (x, y) at x * 32 + y
};

// The list of one object category: records 0..used-1 are in use.
struct tDMObjectList {
  uint32_t recordSize;
  uint32_t used;
  uint32_t capacity;
  std::vector<uint8_t> records;  // capacity x recordSize bytes; empty: no buffer
};

// The one in-memory dungeon of the system. Its layout follows the Dungeon
// Master dungeon.dat; the 256 map blocks are held inline (about 17 MB), so a
// Dungeon is always created on the heap with new.
class Dungeon {
 public:
  static constexpr int kMaxMaps = 256;
  static constexpr int kMaxMapCount = 255;  // the number of maps is one byte
  static constexpr int kCategories = 16;
  static constexpr int kListCapacity = 1022;
  static constexpr int kFaceLevels = 64;
  static constexpr uint32_t kFaceLevelSize = 8 + 4 * 65536 + 65536;
  static constexpr dm_Reference kNullReference = 0xFFFE;
  static constexpr dm_Reference kErasedReference = 0xFFFF;

  enum { KIND_PLAIN = 0, KIND_MASTER = 1, KIND_SKULLKEEP = 3, KIND_BEHOLDER = 5, KIND_RTC = 7 };

  Dungeon();
  virtual ~Dungeon();
  Dungeon(const Dungeon&) = delete;
  Dungeon& operator=(const Dungeon&) = delete;

  virtual bool Load(ZFile* file, bool continued);
  virtual bool ExportLog(ZFile* out);
  virtual bool ExportScript(ZFile* out);
  bool LoadFromFile(const char* path);

  // Maps and tiles. GetTile takes (x, y, map); every setter takes (map, x, y).
  int PrepareMap(int map, int width, int height);
  int CreateNewMap(int width, int height);
  int FlushMap(int map, bool full);
  DM_TILE GetTile(int x, int y, int map) const;
  bool SetTile(int map, int x, int y, DM_TILE tile, bool unused);
  bool SetTileType(int map, int x, int y, tDMTileType type);
  int SetMarkOnTile(int map, int x, int y, int mark);
  int GetMarkOnTile(int map, int x, int y) const;
  int8_t GetFaceTile(int map, int x, int y, int face) const;
  bool SetFaceTile(int map, int x, int y, int face, int value);
  int8_t GetExtendedTileType(int map, int x, int y) const;
  int SetExtendedTileType(int map, int x, int y, int type);
  int AddMapWallGraphics(int map, int graphic);
  int AddMapDoorGraphics(int map, int graphic);
  int AddMapFloorGraphics(int map, int graphic);
  int GetMapWallIndex(int map, int graphic) const;
  int AddMapCreature(int map, int creatureType);
  int CheckItemsCount();
  int GetMaxFarDimensionX() const;
  int GetMaxFarDimensionY() const;

  // Readers of the descriptor and header fields.
  int GetNumberOfMaps() const { return header.numberOfMaps; }
  int GetMapWidth(int map) const;   // 1-32, 0 for a map outside 0-255
  int GetMapHeight(int map) const;
  int GetMapLevel(int map) const;
  int GetStartMap() const { return header.startPosition >> 12; }
  int GetStartX() const { return header.startPosition & 0x1F; }
  int GetStartY() const { return (header.startPosition >> 5) & 0x1F; }
  int GetStartFacing() const { return (header.startPosition >> 10) & 3; }
  // Counts of the four per-map lists as a Dungeon Master descriptor holds them.
  static int CreatureTypeCount(const tDMMapDescriptor& d) { return d.doorsCreatures >> 4; }
  static int WallOrnamentCount(const tDMMapDescriptor& d) { return d.walls & 0x0F; }
  static int FloorOrnamentCount(const tDMMapDescriptor& d) { return d.floors & 0x0F; }
  static int DoorOrnamentCount(const tDMMapDescriptor& d) { return d.doorsCreatures & 0x0F; }

  // Objects and references.
  static dm_Reference GetNullReference() { return kNullReference; }
  static dm_Reference GetErasedReference() { return kErasedReference; }
  static bool IsNullReference(dm_Reference ref);
  static dm_Reference MakeReference(int category, int index, int cell);
  static int ReferenceIndex(dm_Reference ref) { return ref & 0x3FF; }
  static int ReferenceCategory(dm_Reference ref) { return (ref >> 10) & 0x0F; }
  static int ReferenceCell(dm_Reference ref) { return ref >> 14; }
  uint8_t* GetItemPointer(int category, int index);
  const uint8_t* GetItemPointer(int category, int index) const;
  dm_Reference GetNextReference(dm_Reference ref) const;
  int GetBaseTypeFromReference(dm_Reference ref) const;
  dm_Reference CreateNewReference(int category);
  bool StackItemOnGround(int map, int x, int y, dm_Reference ref);

  // Walks a chain of objects from first: calls visit for each object until
  // visit returns false. The walk stops at the null reference, at a record
  // that cannot be obtained and at a record already visited, so a cycle in a
  // corrupt file never hangs. Returns the number of objects visited.
  int WalkChain(dm_Reference first, const std::function<bool(dm_Reference)>& visit) const;
  std::vector<dm_Reference> GetChain(dm_Reference first) const;
  // The objects lying on a tile (empty unless its objects bit is set).
  std::vector<dm_Reference> GetTileObjects(int map, int x, int y) const;

  dm_Reference AddDoor(bool button, bool vertical, bool destroyable, bool bashable, int ornament);
  dm_Reference AddTeleporter(int targetX, int targetY, int targetFacing, int rotation, bool absolute,
                             int scope, bool sound);
  dm_Reference AddText();
  dm_Reference AddActuator(bool, int, int, bool, int, bool, bool, int, bool, int, int, int, int);
  dm_Reference AddCreature(int type, dm_Reference possession, int cells, int number, int health1,
                           int health2, int health3, int health4);
  dm_Reference AddWeapon(int type, bool, bool, bool, bool, int);
  dm_Reference AddClothing(int type, bool, bool, bool);
  dm_Reference AddScroll();
  dm_Reference AddPotion(int type, int power);
  dm_Reference AddContainer(int type);
  dm_Reference AddMisc(int type, bool, int);
  dm_Reference AddMissile();
  dm_Reference AddCloud();

  dm_Reference AddDoorAt(int x, int y, int map, bool button, bool vertical, bool destroyable,
                         bool bashable, int ornament);
  dm_Reference AddTeleporterAt(int x, int y, int map, int targetX, int targetY, int targetFacing,
                               int rotation, bool absolute, int scope, bool sound);
  dm_Reference AddActuatorAt(int x, int y, int map, bool a1, int a2, int a3, bool a4, int a5,
                             bool a6, bool a7, int a8, bool a9, int a10, int a11, int a12,
                             int a13);
  dm_Reference AddCreatureAt(int x, int y, int map, int type, dm_Reference possession, int cells,
                             int number, int health1, int health2, int health3, int health4);
  dm_Reference AddWeaponAt(int x, int y, int map, int type, bool a1, bool a2, bool a3, bool a4,
                           int a5);
  dm_Reference AddClothingAt(int x, int y, int map, int type, bool a1, bool a2, bool a3);
  dm_Reference AddPotionAt(int x, int y, int map, int type, int power);
  dm_Reference AddContainerAt(int x, int y, int map, int type);
  dm_Reference AddMiscAt(int x, int y, int map, int type, bool a1, int a2);

  // The model, held as the file holds it.
  uint8_t initialised;
  uint32_t kind;
  uint8_t littleEndian;
  tDMGlobalHeader header;
  tDMMapDescriptor descriptors[kMaxMaps];
  tDMMapDescriptor extDescriptors[kMaxMaps];
  tDMMapBlock maps[kMaxMaps];
  uint8_t* faceBuffer;  // owned by the loader that makes it
  std::vector<uint8_t> markBuffer;  // empty until the first SetMarkOnTile
  std::vector<uint16_t> columnIndex;
  std::vector<uint16_t> groundObjects;
  uint32_t textWordCount;
  std::vector<uint16_t> textWords;
  tDMObjectList objectLists[kCategories];
  uint16_t checksum;

 protected:
  // Clears the 32 x 32 corner of every map and its four lists, and with
  // grids its first-object grid too.
  void ClearMapBlocks(bool grids = true);
  // Gives every list an empty buffer of its capacity whose records begin with
  // 0xFFFF, as a fresh dungeon has them.
  void ResetObjectLists();
  // Empties the model for reuse (no maps, empty lists, no text), keeping the
  // first-object grids; the initialised flag goes to 0.
  void EmptyModel();

 private:
  bool IsMapInModel(int map) const { return map >= 0 && map < header.numberOfMaps; }
  bool CanPlaceOn(int map, int x, int y) const;
  int GetMaxFarDimension(bool horizontal) const;
  dm_Reference TakeRecord(int category, uint8_t** record);
};

#endif
