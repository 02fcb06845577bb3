/*
 * Keeps the dungeon model in memory: descriptors and the header say which maps exist and how large
 * they are, and fixed map blocks hold the tiles and per-map lists. PrepareMap raises the map
 * count, and the tile, mark and face accessors refuse a map beyond that count, so a map is
 * prepared before its tiles are used. The descriptor readers and list editors take any map from 0
 * to 255 instead. Bad arguments are answered with 0 or false, never with an error message.
 */
#include "dungeon/Dungeon.h"

#include <cstring>

#include "dungeon/DungeonNames.h"

namespace {

const uint16_t kWidthShift = 6;
const uint16_t kHeightShift = 11;
const uint16_t kDimensionMask = 0x1F;
const int kListFull = 15;  // a nibble counts each per-map list
const int kMarkMapSize = 32 * 32;

bool IsTileCoordinate(int x, int y) { return x >= 0 && x <= 255 && y >= 0 && y <= 255; }
bool IsCornerCoordinate(int x, int y) { return x >= 0 && x <= 31 && y >= 0 && y <= 31; }

// Keeps the level and bits 4-5. Width and height must be 1-32, as nothing masks them: a width of
// 33 would spill into the height bits. 5 by 5 over a zero layout gives 4 << 6 | 4 << 11 = 0x2100.
void SetDimensions(tDMMapDescriptor& d, int width, int height) {
  d.layout = static_cast<uint16_t>((d.layout & 0x003F) | ((width - 1) << kWidthShift) |
                                   ((height - 1) << kHeightShift));
}

}  // namespace

Dungeon::Dungeon()
    : initialised(0),
      kind(KIND_PLAIN),
      littleEndian(1),
      header(),
      faceBuffer(nullptr),
      textWordCount(0),
      checksum(0) {
  std::memset(descriptors, 0, sizeof(descriptors));
  std::memset(extDescriptors, 0, sizeof(extDescriptors));
  std::memset(maps, 0, sizeof(maps));
  header.numberOfMaps = 1;
  for (tDMMapDescriptor& d : descriptors) SetDimensions(d, 5, 5);
  // A zero reference names record 0 of category 0, so the zeroed grids still have to be filled
  // with kNullReference.
  ClearMapBlocks();
  for (tDMObjectList& list : objectLists) list = tDMObjectList{0, 0, 0, {}};
}

Dungeon::~Dungeon() {}

bool Dungeon::Load(ZFile*, bool) { return false; }
bool Dungeon::ExportLog(ZFile*) { return false; }
bool Dungeon::ExportScript(ZFile*) { return false; }
bool Dungeon::LoadFromFile(const char*) { return false; }

void Dungeon::ClearMapBlocks(bool grids) {
  for (tDMMapBlock& block : maps) {
    // Columns lie 256 bytes apart, so the corner is cleared as 32 separate runs of 32 bytes.
    for (int x = 0; x < 32; ++x) std::memset(&block.tiles[x * 256], 0, 32);
    std::memset(block.creatureTypes, 0, sizeof(block.creatureTypes));
    std::memset(block.wallOrnaments, 0, sizeof(block.wallOrnaments));
    std::memset(block.floorOrnaments, 0, sizeof(block.floorOrnaments));
    std::memset(block.doorOrnaments, 0, sizeof(block.doorOrnaments));
    if (!grids) continue;
    for (dm_Reference& ref : block.firstObject) ref = kNullReference;
  }
}

// Zeroing the header sets the map count to 0, so the tile accessors refuse every map until
// PrepareMap raises it again. kind and faceBuffer are left alone.
void Dungeon::EmptyModel() {
  initialised = 0;
  std::memset(&header, 0, sizeof(header));
  std::memset(descriptors, 0, sizeof(descriptors));
  std::memset(extDescriptors, 0, sizeof(extDescriptors));
  ClearMapBlocks(false);  // the first-object grids stay as they are
  groundObjects.clear();
  ResetObjectLists();
  textWordCount = 0;
  textWords.clear();
  checksum = 0;
}

void Dungeon::ResetObjectLists() {
  const uint32_t* sizes = Get_DMS_ItemRawSize();
  for (int c = 0; c < kCategories; ++c) {
    tDMObjectList& list = objectLists[c];
    list.recordSize = sizes[c];
    list.used = 0;
    // Indexes stay below 1022, so no reference to a record can equal kNullReference (index bits
    // 1022) or kErasedReference (1023).
    list.capacity = kListCapacity;
    list.records.assign(static_cast<size_t>(list.capacity) * list.recordSize, 0);
    for (uint32_t i = 0; i < list.capacity; ++i) {
      list.records[i * list.recordSize] = 0xFF;
      list.records[i * list.recordSize + 1] = 0xFF;
    }
  }
}

// Layout 0x2100 gives (0x2100 >> 6) & 0x1F = 4, so a width of 5. The map count is not consulted.
int Dungeon::GetMapWidth(int map) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  return ((descriptors[map].layout >> kWidthShift) & kDimensionMask) + 1;
}

int Dungeon::GetMapHeight(int map) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  return ((descriptors[map].layout >> kHeightShift) & kDimensionMask) + 1;
}

int Dungeon::GetMapLevel(int map) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  return descriptors[map].layout & 0x0F;
}

// The count only grows: preparing map 4 in a model of two maps makes it 5, and maps 2 and 3 join
// with whatever their descriptors hold. Tiles and lists are not cleared here.
int Dungeon::PrepareMap(int map, int width, int height) {
  // The number of maps is one byte: a 256th map could not be recorded.
  if (map < 0 || map >= kMaxMapCount) return 0;
  if (width < 1 || width > 32 || height < 1 || height > 32) return 0;
  SetDimensions(descriptors[map], width, height);
  SetDimensions(extDescriptors[map], width, height);
  if (header.numberOfMaps < map + 1) header.numberOfMaps = static_cast<uint8_t>(map + 1);
  return 1;
}

// The new map's index is the count before the call; the result is only 1 or 0, and 0 once there
// are 255 maps.
int Dungeon::CreateNewMap(int width, int height) {
  return PrepareMap(header.numberOfMaps, width, height);
}

int Dungeon::FlushMap(int map, bool full) {
  if (map < 0 || map >= kMaxMaps) return 0;
  tDMMapBlock& block = maps[map];
  for (int x = 0; x < 32; ++x) std::memset(&block.tiles[x * 256], 0, 32);
  for (dm_Reference& ref : block.firstObject) ref = kNullReference;
  if (full) {
    std::memset(block.creatureTypes, 0, sizeof(block.creatureTypes));
    std::memset(block.wallOrnaments, 0, sizeof(block.wallOrnaments));
    std::memset(block.floorOrnaments, 0, sizeof(block.floorOrnaments));
    std::memset(block.doorOrnaments, 0, sizeof(block.doorOrnaments));
    tDMMapDescriptor& d = descriptors[map];
    // The counts go to zero together with the lists they describe, or they would still count the
    // cleared entries.
    d.walls = 0;
    d.floors = 0;
    d.doorsCreatures = 0;
    d.experience &= 0x0F;
    d.doorTypes = 0x10;  // door type 1 = 0, door type 2 = 1
    SetDimensions(d, 32, 32);
    extDescriptors[map].doorsCreatures = 0;
  }
  return 1;
}

// Outside the map's own width and height this reads 0, a plain wall. The setters accept the whole
// 256 by 256 block, so in a 5 by 5 map a tile set at (7, 2) is stored but reads 0 here.
DM_TILE Dungeon::GetTile(int x, int y, int map) const {
  if (!IsMapInModel(map) || x < 0 || y < 0) return 0;
  if (x >= GetMapWidth(map) || y >= GetMapHeight(map)) return 0;
  return maps[map].tiles[x * 256 + y];
}

bool Dungeon::SetTile(int map, int x, int y, DM_TILE tile, bool) {
  if (!IsMapInModel(map) || !IsTileCoordinate(x, y)) return false;
  maps[map].tiles[x * 256 + y] = tile;
  return true;
}

bool Dungeon::SetTileType(int map, int x, int y, tDMTileType type) {
  if (!IsMapInModel(map) || !IsTileCoordinate(x, y)) return false;
  DM_TILE& tile = maps[map].tiles[x * 256 + y];
  // The objects bit and the attributes survive: 0x30, a floor with objects, becomes 0x90 as a
  // door.
  tile = static_cast<DM_TILE>((tile & 0x1F) | ((type & 7) << 5));
  return true;
}

int Dungeon::SetMarkOnTile(int map, int x, int y, int mark) {
  if (!IsMapInModel(map) || !IsCornerCoordinate(x, y)) return 0;
  // Room for all 256 maps is taken at once, 262144 bytes, so maps added later need no resizing.
  if (markBuffer.empty()) markBuffer.assign(static_cast<size_t>(kMaxMaps) * kMarkMapSize, 0);
  int type = maps[map].tiles[x * 256 + y] >> 5;
  // Walls and trick walls take no mark, yet the result is still 1.
  if (type != DM_TILE_WALL && type != DM_TILE_TRICKWALL) {
    markBuffer[map * kMarkMapSize + x * 32 + y] = static_cast<uint8_t>(mark);
  }
  return 1;
}

int Dungeon::GetMarkOnTile(int map, int x, int y) const {
  if (markBuffer.empty() || !IsMapInModel(map) || !IsCornerCoordinate(x, y)) return 0;
  return markBuffer[map * kMarkMapSize + x * 32 + y];
}

namespace {

// Has no lower bound for map; callers check IsMapInModel first, which refuses negative ones.
bool IsFacePlace(int map, int x, int y) {
  return map < Dungeon::kFaceLevels && IsTileCoordinate(x, y);
}

// A level is 8 bytes, then four face bytes per tile, then one type byte per tile. Map 1, tile (2,
// 3), face 1 lies at 327688 + 8 + 4 * 515 + 1 = 329757.
uint32_t FaceOffset(int map, int x, int y, int face) {
  return map * Dungeon::kFaceLevelSize + 8 + 4 * (x * 256 + y) + face;
}

uint32_t ExtendedTypeOffset(int map, int x, int y) {
  return map * Dungeon::kFaceLevelSize + 8 + 4 * 65536 + x * 256 + y;
}

}  // namespace

int8_t Dungeon::GetFaceTile(int map, int x, int y, int face) const {
  if (faceBuffer == nullptr || !IsMapInModel(map) || !IsFacePlace(map, x, y)) return 0;
  if (face < 0 || face > 3) return 0;
  return static_cast<int8_t>(faceBuffer[FaceOffset(map, x, y, face)]);
}

bool Dungeon::SetFaceTile(int map, int x, int y, int face, int value) {
  if (faceBuffer == nullptr || !IsMapInModel(map) || !IsFacePlace(map, x, y)) return false;
  if (face < 0 || face > 3) return false;
  faceBuffer[FaceOffset(map, x, y, face)] = static_cast<uint8_t>(value);
  return true;
}

int8_t Dungeon::GetExtendedTileType(int map, int x, int y) const {
  if (faceBuffer == nullptr || !IsMapInModel(map) || !IsFacePlace(map, x, y)) return 0;
  return static_cast<int8_t>(faceBuffer[ExtendedTypeOffset(map, x, y)]);
}

// Returns 0 whether or not the type was stored.
int Dungeon::SetExtendedTileType(int map, int x, int y, int type) {
  if (faceBuffer != nullptr && IsMapInModel(map) && IsFacePlace(map, x, y)) {
    faceBuffer[ExtendedTypeOffset(map, x, y)] = static_cast<uint8_t>(type);
  }
  return 0;
}

// Appends without looking for duplicates. With walls at 0x23 the graphic goes to entry 3 and walls
// becomes 0x24, the random count in the high nibble kept. The result is 0 in every case.
int Dungeon::AddMapWallGraphics(int map, int graphic) {
  if (map < 0 || map >= kMaxMaps) return 0;
  tDMMapDescriptor& d = descriptors[map];
  int count = WallOrnamentCount(d);
  if (count >= kListFull) return 0;  // the nibble cannot count a 16th
  maps[map].wallOrnaments[count] = static_cast<uint8_t>(graphic);
  d.walls = static_cast<uint8_t>((d.walls & 0xF0) | (count + 1));
  extDescriptors[map].walls = static_cast<uint8_t>(count + 1);
  return 0;
}

int Dungeon::AddMapDoorGraphics(int, int) { return 0; }
int Dungeon::AddMapFloorGraphics(int, int) { return 0; }

// The index counts from 1, so that 0 can mean not found; kinds other than these two also give 0.
int Dungeon::GetMapWallIndex(int map, int graphic) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  int count;
  if (kind == KIND_MASTER) {
    count = WallOrnamentCount(descriptors[map]);
  } else if (kind == KIND_SKULLKEEP) {
    count = extDescriptors[map].walls;  // a whole byte here: keep to the 16-byte list
    if (count > 16) count = 16;
  } else {
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    if (maps[map].wallOrnaments[i] == static_cast<uint8_t>(graphic)) return i + 1;
  }
  return 0;
}

// A type already listed is not added twice. With doorsCreatures at 0x25 a new type goes to entry 2
// and the byte becomes 0x35. A full list also returns 1, with nothing added.
int Dungeon::AddMapCreature(int map, int creatureType) {
  if (map < 0 || map >= kMaxMaps) return 0;
  tDMMapDescriptor& d = descriptors[map];
  int count = CreatureTypeCount(d);
  for (int i = 0; i < count; ++i) {
    if (maps[map].creatureTypes[i] == static_cast<uint8_t>(creatureType)) return 1;
  }
  if (count < kListFull) {
    maps[map].creatureTypes[count] = static_cast<uint8_t>(creatureType);
    d.doorsCreatures = static_cast<uint8_t>((d.doorsCreatures & 0x0F) | ((count + 1) << 4));
    tDMMapDescriptor& e = extDescriptors[map];
    e.doorsCreatures = static_cast<uint8_t>((e.doorsCreatures & 0x0F) | ((count + 1) << 4));
  }
  return 1;
}

int Dungeon::CheckItemsCount() {
  for (int c = 0; c < kCategories; ++c) {
    header.objectCounts[c] = static_cast<uint16_t>(objectLists[c].used);
  }
  return 1;
}

// Finds the largest last coordinate and adds 1 to make it a size: maps at offset 0, width 5 and
// offset 10, width 8 end at 4 and 17, giving 18. Without maps the result is 1.
int Dungeon::GetMaxFarDimension(bool horizontal) const {
  int largest = 0;
  for (int m = 0; m < header.numberOfMaps; ++m) {
    int far = horizontal ? descriptors[m].offsetX + GetMapWidth(m) - 1
                         : descriptors[m].offsetY + GetMapHeight(m) - 1;
    if (far > largest) largest = far;
  }
  return largest + 1;
}

int Dungeon::GetMaxFarDimensionX() const { return GetMaxFarDimension(true); }
int Dungeon::GetMaxFarDimensionY() const { return GetMaxFarDimension(false); }
