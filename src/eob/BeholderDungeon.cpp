/*
 * Builds a dungeon model from a directory of Eye of the Beholder levels. For each level, Load
 * reads the maze file into the wall codes of each tile's four faces, then the level script into
 * creature records and a wall set name. The faces go into the model as they are and are also
 * reduced to one tile byte by the first matching rule of kRules; the creatures are added last.
 * Levels are numbered from 1 in file names and from 0 as maps. The creature name writer is shared
 * by all instances and has to be set before Load to have an effect.
 */
#include "eob/BeholderDungeon.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDirEntry.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZMem.h"
#include "core/ZText.h"
#include "eob/EOBFileSize.h"
#include "eob/EOB_DATA.h"
#include "eob/EOB_INF.h"
#include "eob/FaceRules.h"
#include "platform/ZPlatform.h"

namespace {

// Console colour of the level-script dump.
constexpr int kListAttr = 1, kListFg = 5, kListBg = 4;

// Where the party starts: x 10, y 15, facing 1, map 0.
constexpr int kStartX = 10, kStartY = 15, kStartFacing = 1;

// The first game's wall codes. Tried in order; the first rule that holds
// gives the tile byte.
constexpr eob::tFaceRule kRules[] = {
    {eob::kAllZero, 0, 0, 0x20},          // floor
    {eob::kEveryIn, 0x01, 0x02, 0x00},    // plain walls
    {eob::kEitherEven, 0x03, 0, 0x88},    // doors: facing x when on face 0 or 2
    {eob::kEitherOdd, 0x03, 0, 0x80},
    {eob::kEitherEven, 0x08, 0, 0x88},
    {eob::kEitherOdd, 0x08, 0, 0x80},
    {eob::kEitherEven, 0x0C, 0, 0x88},
    {eob::kEitherOdd, 0x0C, 0, 0x80},
    {eob::kEitherEven, 0x12, 0, 0x88},
    {eob::kEitherOdd, 0x12, 0, 0x80},
    {eob::kAny, 0x17, 0, 0x64},           // stairs up
    {eob::kAny, 0x18, 0, 0x60},           // stairs down
    {eob::kAny, 0x19, 0, 0xC0},           // trick wall
    {eob::kAllOf, 0x1C, 0, 0x20},         // floor with the 0x1C mark (extended type)
    {eob::kAllOf, 0x1A, 0, 0x20},
    {eob::kAllOf, 0x1B, 0, 0x48},         // pit
    {eob::kAny, 0x1D, 0, 0x00},
    {eob::kAny, 0x20, 0, 0x00},
    {eob::kAny, 0x22, 0, 0x00},
    {eob::kBothEven, 0x28, 0, 0x88},
    {eob::kBothOdd, 0x28, 0, 0x80},
    {eob::kAny, 0x29, 0, 0x00},
    {eob::kAny, 0x32, 0, 0x00},
    {eob::kAny, 0x33, 0, 0x00},
    {eob::kAny, 0x34, 0, 0xA0},           // teleporter
    {eob::kAny, 0x39, 0, 0x00},
    {eob::kAny, 0x3A, 0, 0x00},
    {eob::kAny, 0x3B, 0, 0x00},
    {eob::kAny, 0x3C, 0, 0x00},
    {eob::kAny, 0x40, 0, 0xC1},           // trick wall, bit 0
};
// The type bits are 0xE0 >> 5 = 7, the outside of the dungeon, so faces that no rule knows become
// a tile that can't be walked on.
constexpr DM_TILE kNoRule = 0xE0;  // extern
// Has to equal the code in the kAllOf rule for marked floor: TileFromFaces recognises that rule by
// it, and Load stores it as the extended type.
constexpr uint8_t kFloorMark = 0x1C;

// The position in this table is the number stored for a map, in four bits, so there is room for 16
// names at most. Moving an entry changes what stored numbers mean; entry 0 also serves for unknown
// names.
const char* const kWallSets[] = {"brick", "blue", "drow", "green", "xanatha"};

// The rows of the creature-name table that the first level names; row 2m and
// 2m + 1 are the two kinds of map m. Rows 2 and 3 are left as they are.
struct tCreatureRow {
  int row;
  const char* name;
};
// The rows match the creature types that Load computes as 2 * m + kind: kind 1 on map 5 is row 11,
// the Mage.
constexpr tCreatureRow kCreatureRows[] = {
    {0, "Kobold"},         {1, "Leech"},           {4, "Kuotoa"},    {5, "Flind"},
    {6, "Spider"},         {7, "---"},             {8, "Dwarf"},     {9, "Spider"},
    {10, "Kenku"},         {11, "Mage"},           {12, "Drow Elf"}, {13, "Skeleton Warrior"},
    {14, "Drider"},        {15, "Hell Hound"},     {16, "Ruster"},   {17, "Displacer Beast"},
    {18, "Shindia"},       {19, "Mantis"},         {20, "Xorn"},     {21, "Mind Flayer"},
    {22, "Xanathar"},      {23, "Golem"},
};

// The length test comes first because the subtraction below would wrap round for a text shorter
// than the ending. The casts are needed as tolower is undefined for negative char values.
bool EndsWithNoCase(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - n + i]);
    if (std::tolower(c) != std::tolower(static_cast<unsigned char>(ending[i]))) return false;
  }
  return true;
}

// Creatures of the level script: a group of one, cells 0, four health values.
constexpr int kCreatureHealth = 10;

}  // namespace

BeholderDungeon::tCreatureNameWriter BeholderDungeon::sCreatureNameWriter = nullptr;

BeholderDungeon::BeholderDungeon() {
  kind = KIND_BEHOLDER;
  EmptyModel();
  MakeFaceBuffer();
}

BeholderDungeon::~BeholderDungeon() { ReleaseLevels(); }

// Does nothing when the buffer exists, so both the constructor and Load can call it. After a
// failed allocation the pointer stays null and the next call tries again.
void BeholderDungeon::MakeFaceBuffer() {
  if (faceBuffer != nullptr) return;
  const size_t size = static_cast<size_t>(kFaceLevels) * kFaceLevelSize;
  faceBuffer = static_cast<uint8_t*>(ZMem::CallocSimple(size, false));
  if (faceBuffer == nullptr) {
    ZConsole::Error("EOB: Can't hold the faces of %d levels!?\n", kFaceLevels);
    return;
  }
  // Each level's block begins with its width and height, two 32-bit words
  // holding 32.
  for (int level = 0; level < kFaceLevels; ++level) {
    // Setting the low byte of each little-endian word is enough only because the other three bytes
    // are zero from the allocation.
    uint8_t* block = faceBuffer + static_cast<size_t>(level) * kFaceLevelSize;
    block[0] = kMaxMazeDimension;
    block[4] = kMaxMazeDimension;
  }
}

// The pointer is cleared so that a second call frees nothing and MakeFaceBuffer can allocate
// again.
void BeholderDungeon::ReleaseLevels() {
  if (faceBuffer != nullptr) ZMem::FreeSimple(faceBuffer);
  faceBuffer = nullptr;
}

bool BeholderDungeon::Flush() {
  EmptyModel();
  return true;
}

bool BeholderDungeon::Init() {
  Flush();
  initialised = 1;
  return true;
}

// Writes nothing and reports success whatever it is given, so a true result doesn't mean that a
// file was made.
bool BeholderDungeon::Save(ZFile*, bool) { return true; }

// Returns the writer in force before, so that a caller can put it back; null turns the naming off.
BeholderDungeon::tCreatureNameWriter BeholderDungeon::SetCreatureNameWriter(tCreatureNameWriter writer) {
  tCreatureNameWriter previous = sCreatureNameWriter;
  sCreatureNameWriter = writer;
  return previous;
}

// Tries kRules from the top and stops at the first match, so the order of the table is part of the
// result. Four zero faces give 0x20, plain floor; four faces of 0x1C give the same 0x20 but set
// floorMark, which is the only thing that tells the two apart. floorMark may be null.
DM_TILE BeholderDungeon::TileFromFaces(const uint8_t faces[4], bool* floorMark) {
  if (floorMark != nullptr) *floorMark = false;
  for (const eob::tFaceRule& rule : kRules) {
    if (!eob::FacesMatch(faces, rule)) continue;
    if (floorMark != nullptr && rule.test == eob::kAllOf && rule.a == kFloorMark) *floorMark = true;
    return rule.tile;
  }
  return kNoRule;
}

int BeholderDungeon::WallSetCount() { return static_cast<int>(sizeof(kWallSets) / sizeof(kWallSets[0])); }

// The comparison is exact, including case. Null and unknown names give 0, the same as "brick", so
// the result can't show that a name was not found.
int BeholderDungeon::WallSetNumber(const char* name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < WallSetCount(); ++i) {
    if (std::strcmp(name, kWallSets[i]) == 0) return i;
  }
  return 0;
}

// Gives null for a number without a name, unlike WallSetNumber, which falls back to 0. GetWallSet
// can return up to 15, so callers have to expect null.
const char* BeholderDungeon::WallSetName(int number) {
  return number >= 0 && number < WallSetCount() ? kWallSets[number] : nullptr;
}

int BeholderDungeon::GetWallSet(int map) const {
  if (map < 0 || map >= kMaxMaps) return 0;
  return extDescriptors[map].byte14 >> 4;
}

void BeholderDungeon::SetWallSet(int map, int number) {
  if (map < 0 || map >= kMaxMaps) return;
  uint8_t& b = extDescriptors[map].byte14;
  // The number shares its byte with four other bits, which are kept: 0x07 with wall set 3 becomes
  // 0x37. Only the low four bits of the number are used, so 18 would be stored as 2.
  b = static_cast<uint8_t>((b & 0x0F) | ((number & 0x0F) << 4));
}

// This is all that Load takes from the file it is given: the bytes of that file are never read
// there, only its directory matters.
std::string BeholderDungeon::LevelDirectory(ZFile* file) {
  if (file == nullptr || file->GetPathName() == nullptr) return "";
  return file->GetPathName();
}

// A path comes back even when the directory search finds nothing, so callers use LevelExists or
// the read itself to learn whether the file is there.
std::string BeholderDungeon::LevelPath(const std::string& directory, const std::string& name) {
  std::string found;
  if (ZDirEntry::FindName(directory.c_str(), name.c_str(), &found)) return found;
  return directory.empty() ? name : directory + "/" + name;
}

// The overload with an error code doesn't throw: a path that can't be examined counts as missing.
bool BeholderDungeon::LevelExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(ZPlatform::NativePath(path.c_str()), error);
}

// Looks for the name as given and then, with packedToo, without its ".maz" ending:
// "data/LEVEL1.MAZ" is tried as LEVEL1.MAZ and then as LEVEL1. When neither is found the path is
// returned unchanged, so the caller's own error can name it. The test n > 4 keeps a file called
// just ".maz" from being searched for by an empty name.
std::string BeholderDungeon::FindLevelFile(const char* path, bool packedToo) {
  if (path == nullptr) return "";
  const std::string whole = path;
  const size_t cut = whole.find_last_of("/\\");
  const std::string directory = cut == std::string::npos ? "" : whole.substr(0, cut);
  const std::string name = cut == std::string::npos ? whole : whole.substr(cut + 1);
  std::string found;
  if (ZDirEntry::FindName(directory.c_str(), name.c_str(), &found)) return found;
  const size_t n = name.size();
  if (packedToo && n > 4 && EndsWithNoCase(name, ".maz") &&
      ZDirEntry::FindName(directory.c_str(), name.substr(0, n - 4).c_str(), &found)) {
    return found;
  }
  return whole;
}

bool BeholderDungeon::ReadMaze(const uint8_t* bytes, uint32_t size, const char* path, tMaze* maze) {
  // Header: width, height and faces per tile, little-endian words.
  if (bytes == nullptr || size < 6) {
    ZConsole::Error("Bad maze file %s\n", ZPlatform::ShownPath(path).c_str());
    return false;
  }
  const int width = ZBytes::GetLE16(bytes);
  const int height = ZBytes::GetLE16(bytes + 2);
  const int faces = ZBytes::GetLE16(bytes + 4);
  if (faces != kFacesPerTile || width < 1 || width > kMaxMazeDimension || height < 1 ||
      height > kMaxMazeDimension) {
    ZConsole::Error("Bad maze file %s\n", ZPlatform::ShownPath(path).c_str());
    return false;
  }
  // The sides are range-checked by now, so the product stays small, and size is at least 6, so the
  // subtraction below can't wrap. Bytes after the layout are ignored.
  const size_t layout = static_cast<size_t>(width) * height * kFacesPerTile;
  // A layout cut short is refused, not taken as floor.
  if (size - 6 < layout) {
    ZConsole::Error("Bad maze file %s: it declares %llu bytes, has %u\n", ZPlatform::ShownPath(path).c_str(),
                    static_cast<unsigned long long>(layout) + 6, size);
    return false;
  }
  // The maze is filled in only after all the checks, so a refused file leaves it untouched.
  maze->width = width;
  maze->height = height;
  maze->layout.assign(bytes + 6, bytes + 6 + layout);
  return true;
}

bool BeholderDungeon::ReadMazeBytes(ZFile* file, const std::string& path) {
  // Registered before the read, so that a file that turns out missing or bad is still recorded as
  // an input of the job.
  ZJob::AddInput(path.c_str(), kLevelRole);
  static const ZFile::tEmptyFile kEmptyMaze = {"Bad maze file", ""};
  return EOBFileSize::Read(file, path.c_str(), EOBFileSize::kMaze, kEmptyMaze);
}

bool BeholderDungeon::ReadMazeFile(const std::string& path, tMaze* maze) {
  ZFile file;
  if (!ReadMazeBytes(&file, path)) return false;
  return ReadMaze(file.GetData(), file.GetLength(), path.c_str(), maze);
}

// True means that nothing went wrong, not that there was something to read: a missing script and
// one of the second game both give true with the outputs unchanged. False can still come with
// creatures and a wall set, when the script broke off after its header; Load uses them and reports
// the failure.
bool BeholderDungeon::LoadScript(const std::string& directory, int n, int map,
                                 std::vector<std::vector<uint8_t>>* creatures, std::string* wallSet) {
  const std::string path = LevelPath(directory, ZFormat("level%d.inf", n));
  ZJob::AddInput(path.c_str(), kLevelRole);
  if (!LevelExists(path)) {
    ZConsole::Print("%s: no level script found: level %d has no creatures and the wall set %s\n",
                    ZPlatform::ShownPath(path).c_str(), n, kWallSets[0]);
    return true;
  }
  ZFile file;
  static const ZFile::tEmptyFile kEmptyScript = {"", ": no level script"};
  if (!EOBFileSize::Read(&file, path.c_str(), EOBFileSize::kScript, kEmptyScript)) return false;
  ZConsole::CPrint(kListAttr, kListFg, kListBg, "Reading EOB INF file (%s) ...\n", ZPlatform::ShownPath(path).c_str());
  // The script reads from raw and raw from file, so the three objects are declared in that order
  // and destroyed in reverse. Once the colour is set above, each way out has to reset it.
  EOB_DATA raw(&file);
  raw.SetSourceName(file.GetFileNameX());
  if (!raw.Decompress()) {
    ZConsole::ResetColor();
    return false;
  }
  // The second game's scripts have a layout of their own: the level is read
  // without the creatures and the wall set they hold, which is no error.
  if (EOB_INF::IsSecondGameScript(raw.GetData(), std::min(raw.GetLength(), raw.GetAllocatedSize()))) {
    ZConsole::ResetColor();
    ZConsole::Print("%s is an Eye of the Beholder II level script: its creatures and wall set are not read\n",
                    ZPlatform::ShownPath(file.GetFileNameX()).c_str());
    return true;
  }
  EOB_INF script(&raw);
  // The result is held back until the end, because a listing that failed can still have usable
  // creature records.
  const bool whole = script.ReadListing();
  ZConsole::ResetColor();

  // Done once, for the first map, and before the header test, so a first script that is refused
  // there still sets the names. A missing or second-game script has returned earlier and leaves
  // the names alone.
  if (map == 0 && sCreatureNameWriter != nullptr) {
    for (const tCreatureRow& row : kCreatureRows) sCreatureNameWriter(row.row, row.name);
  }
  // A script refused before its creature records gives no creature and no
  // wall set.
  if (!script.HasHeader()) return false;
  *wallSet = script.GetWallsetName();
  for (uint32_t i = 0; i < EOB_INF::kCreatureCount; ++i) {
    const uint8_t* record = script.GetCreatureRecord(i);
    // Index 0 marks an empty slot.
    if (record[0] == 0) continue;
    // The bytes are copied because script and its data are gone when this function returns.
    creatures->emplace_back(record, record + EOB_INF::kCreatureRecordSize);
  }
  return whole;
}

// Reads levels until a maze is missing or bad, or kLevels is reached. A bad maze ends the loop,
// while a bad script only spoils the result and the next level is still read. On failure the
// levels already read stay in the model.
bool BeholderDungeon::Load(ZFile* file, bool) {
  // Needed again here, as ReleaseLevels or a failed allocation may have left no buffer for the
  // faces.
  MakeFaceBuffer();
  const std::string directory = LevelDirectory(file);
  bool first = false;
  // Every level up to the first missing maze was read whole.
  bool whole = true;
  for (int n = 1; n <= kLevels; ++n) {
    const int m = n - 1;
    const std::string mazePath = LevelPath(directory, ZFormat("level%d.maz", n));
    // The levels end with the first one missing; only a missing first level
    // is an error.
    if (n > 1 && !LevelExists(mazePath)) break;
    tMaze maze;
    if (!ReadMazeFile(mazePath, &maze)) {
      whole = false;
      break;
    }
    first = first || n == 1;
    PrepareMap(m, maze.width, maze.height);
    SetWallSet(m, 0);

    std::vector<std::vector<uint8_t>> creatures;
    std::string wallSet;
    // The call stands on the left of && so that the script is read even when an earlier level has
    // already made whole false.
    whole = LoadScript(directory, n, m, &creatures, &wallSet) && whole;
    SetWallSet(m, WallSetNumber(wallSet.c_str()));

    for (int x = 0; x < maze.width; ++x) {
      for (int y = 0; y < maze.height; ++y) {
        const uint8_t* faces = maze.Faces(x, y);
        // The codes are kept besides the tile because the tile byte loses them: several different
        // wall codes end up as the same 0x00.
        for (int face = 0; face < 4; ++face) SetFaceTile(m, x, y, face, faces[face]);
        bool floorMark = false;
        const DM_TILE tile = TileFromFaces(faces, &floorMark);
        if (floorMark) SetExtendedTileType(m, x, y, kFloorMark);
        SetTile(m, x, y, tile, false);
      }
    }
    // The creatures go on after the tiles, so that their tiles say that
    // objects lie on them.
    for (const std::vector<uint8_t>& record : creatures) {
      // Bits 0 to 4 hold x and bits 5 to 9 hold y: 0x01EA is 490 = 15 * 32 + 10, so x is 10 and y
      // is 15.
      const int position = ZBytes::GetLE16(&record[2]);
      const int x = position & 0x1F;
      const int y = (position >> 5) & 0x1F;
      // Each map owns two creature types, chosen by byte 1 of the record: kind 1 on map 3 is type
      // 7.
      AddCreatureAt(x, y, m, 2 * m + record[1], kNullReference, 0, 1, kCreatureHealth, kCreatureHealth,
                    kCreatureHealth, kCreatureHealth);
    }
  }
  // Packed like the creature positions, with the facing above y: 10 + 480 + 1024 = 1514, or
  // 0x05EA. It is set even when no level could be read.
  header.startPosition = static_cast<uint16_t>(kStartX | (kStartY << 5) | (kStartFacing << 10));
  return first && whole;
}
