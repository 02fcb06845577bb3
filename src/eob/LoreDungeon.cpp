#include "eob/LoreDungeon.h"

#include <cstring>

#include "core/ZBytes.h"
#include "core/ZConsole.h"
#include "core/ZDirEntry.h"
#include "core/ZFile.h"
#include "core/ZJob.h"
#include "core/ZMem.h"
#include "core/ZText.h"
#include "dungeon/SkullkeepDungeon.h"
#include "eob/EOBFileSize.h"
#include "eob/EOB_CMZ.h"
#include "eob/FaceRules.h"
#include "platform/ZPlatform.h"

namespace {

// Where the party starts: x 13, y 17, facing 0, map 0.
constexpr int kStartX = 13, kStartY = 17, kStartFacing = 0;

enum eAction : uint8_t { kNone, kDoorWithButton, kDoor, kStairs, kCreature };

struct tLoreRule {
  eob::tFaceRule rule;
  eAction action;
};

// The Lands of Lore codes, tried in order; a tile no rule takes is a wall.
const tLoreRule kRules[] = {
    {{eob::kAllZero, 0, 0, 0x20}, kNone},
    {{eob::kEveryIn, 0x01, 0x02, 0x00}, kNone},
    {{eob::kBothEven, 0x03, 0, 0x88}, kDoorWithButton},
    {{eob::kBothOdd, 0x03, 0, 0x80}, kDoorWithButton},
    {{eob::kBothEven, 0x08, 0, 0x88}, kDoor},
    {{eob::kBothOdd, 0x08, 0, 0x80}, kDoor},
    {{eob::kAny, 0x17, 0, 0x6C}, kStairs},  // up; bit 3 clear when on face 1 or 3
    {{eob::kAny, 0x18, 0, 0x68}, kStairs},  // down
    {{eob::kPair, 0x1B, 0, 0x48}, kNone},   // pit
    {{eob::kPair, 0x1C, 0, 0x20}, kNone},
    {{eob::kEveryIn, 0x35, 0x36, 0x00, 0x37}, kNone},
    {{eob::kAny, 0x37, 0, 0x00}, kNone},
    {{eob::kAny, 0x39, 0, 0x00}, kNone},
    {{eob::kAny, 0x3E, 0, 0x00}, kNone},
    {{eob::kPair, 0x44, 0, 0x20}, kCreature},
    {{eob::kAny, 0x4B, 0, 0x00}, kNone},
    {{eob::kAny, 0x4C, 0, 0x00}, kNone},
};
constexpr DM_TILE kNoRule = 0x00;  // wall
constexpr DM_TILE kStairsFacingBit = 0x08;

// The creature that code 0x44 places: a group of one of type 19.
constexpr int kCreatureType = 19;
constexpr int kCreatureHealth = 100;

const char* const kGraphics[] = {"KEEP",   "FOREST1", "CAVE1",  "MANOR",   "SWAMP", "URBISH",
                                 "MINE1",  "TOWER1",  "YVEL1",  "CATWALK", "RUIN",  "CIMMERIA"};

// The level file's header: "FORM", its length, "LEVLTYPE", four words,
// "INFO" and the block size.
constexpr uint32_t kLevelHeaderSize = 4 + 4 + 8 + 4 * 2 + 4 + 4;

// Level-file header words are big-endian.
uint32_t ReadBig32(ZFile* file) {
  uint32_t v = 0;
  file->ReadDWord(&v, ZFile::kBigEndian);
  return v;
}

uint16_t ReadBig16(ZFile* file) {
  uint16_t v = 0;
  file->ReadWord(&v, ZFile::kBigEndian);
  return v;
}

std::string ReadChars(ZFile* file, uint32_t n) {
  char text[8] = {};
  file->ReadInto(text, n);
  return std::string(text, n);
}

}  // namespace

LoreDungeon::LoreDungeon() = default;

LoreDungeon::~LoreDungeon() = default;

LoreDungeon::tTile LoreDungeon::TileFromFaces(const uint8_t faces[4]) {
  tTile t;
  t.tile = kNoRule;
  for (const tLoreRule& r : kRules) {
    if (!eob::FacesMatch(faces, r.rule)) continue;
    t.tile = r.rule.tile;
    switch (r.action) {
      case kDoorWithButton:
        t.door = t.doorButton = true;
        break;
      case kDoor:
        t.door = true;
        break;
      case kStairs:
        if (faces[1] == r.rule.a || faces[3] == r.rule.a) t.tile &= static_cast<DM_TILE>(~kStairsFacingBit);
        break;
      case kCreature:
        t.creature = true;
        break;
      case kNone:
        break;
    }
    return t;
  }
  return t;
}

int LoreDungeon::WallSetNumber(const char* name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < static_cast<int>(sizeof(kGraphics) / sizeof(kGraphics[0])); ++i) {
    if (std::strcmp(name, kGraphics[i]) == 0) return i;
  }
  return 0;
}

std::string LoreDungeon::ReadLevelFile(ZFile* file, bool* whole) {
  if (whole != nullptr) *whole = false;
  if (file == nullptr || !file->IsValidForRead()) return "";
  file->Rewind();
  ZConsole::Print("%4.4s\n", ReadChars(file, 4).c_str());
  ZConsole::Print("Filelen = %d\n", static_cast<int>(ReadBig32(file)));
  ZConsole::Print("%8.8s\n", ReadChars(file, 8).c_str());
  ZConsole::Print("V1 = %d ", ReadBig16(file));
  ZConsole::Print("V2 = %d ", ReadBig16(file));
  ZConsole::Print("V3 = %d ", ReadBig16(file));
  ZConsole::Print("V4 = %d\n", ReadBig16(file));
  ZConsole::Print("%4.4s\n", ReadChars(file, 4).c_str());
  const uint32_t blockSize = ReadBig32(file);
  // The block of offset words and strings must be there whole: a file cut
  // inside it is refused, not read as empty strings.
  const uint64_t declared = static_cast<uint64_t>(kLevelHeaderSize) + blockSize;
  if (declared > file->GetLength()) {
    ZConsole::Error("Bad level file %s: it declares %llu bytes, has %u\n",
                    ZPlatform::ShownPath(file->GetReadPath()).c_str(),
                    static_cast<unsigned long long>(declared), file->GetLength());
    return "";
  }
  if (whole != nullptr) *whole = true;

  // The run of offset words ends with the first word not below the block
  // size (counted, and the start of the strings) or at the end of the file.
  uint32_t strings = 0;
  if (blockSize > 0) {
    while (file->HowManyRemainingToRead() >= 2) {
      const uint16_t word = ReadBig16(file);
      ++strings;
      if (word >= blockSize) {
        file->Back(2);
        break;
      }
    }
  }

  // Each string runs to its terminator; at most 64 characters are kept.
  const uint8_t* data = file->GetData();
  uint32_t at = file->GetCurrentPos();
  const uint32_t length = file->GetLength();
  std::string graphics;
  bool graphicsInNext = false;
  for (uint32_t i = 0; i < strings; ++i) {
    std::string text;
    while (at < length && data[at] != 0) {
      if (text.size() < static_cast<size_t>(kMaxStringLength)) text += static_cast<char>(data[at]);
      ++at;
    }
    if (at < length) ++at;  // the terminator
    ZConsole::Print("STR%03u: %s\n", i, text.c_str());
    const std::string name = text.substr(0, kMaxGraphicsName);
    if (i == 0) {
      if (text.find('.') == std::string::npos) {
        graphics = name;
      } else {
        graphicsInNext = true;
      }
    } else if (i == 1 && graphicsInNext) {
      graphics = name;
    }
  }
  return graphics;
}

bool LoreDungeon::LevelMazeExists(const std::string& directory, int n) {
  std::string found;
  return ZDirEntry::FindName(directory.c_str(), ZFormat("level%d.cmz.maz", n).c_str(), &found) ||
         ZDirEntry::FindName(directory.c_str(), ZFormat("level%d.cmz", n).c_str(), &found);
}

bool LoreDungeon::ReadLevelMaze(const std::string& directory, int n, tMaze* maze) {
  const std::string mazeName = ZFormat("level%d.cmz.maz", n);
  std::string found;
  if (!ZDirEntry::FindName(directory.c_str(), mazeName.c_str(), &found)) {
    // No unpacked maze: the packed one, unpacked here.
    const std::string packedName = ZFormat("level%d.cmz", n);
    if (ZDirEntry::FindName(directory.c_str(), packedName.c_str(), &found)) {
      ZFile file;
      if (!ReadMazeBytes(&file, found)) return false;
      EOB_DATA raw(&file);
      raw.SetSourceName(file.GetFileNameX());
      EOB_CMZ packed(&raw);
      if (!packed.Decode()) {
        ZConsole::Error("Bad maze file %s\n", ZPlatform::ShownPath(found).c_str());
        return false;
      }
      std::vector<uint8_t> bytes(6 + packed.GetLayoutSize());
      const uint16_t words[3] = {packed.GetDimX(), packed.GetDimY(), packed.GetNumberOfFaces()};
      for (int i = 0; i < 3; ++i) ZBytes::PutLE16(&bytes[2 * i], words[i]);
      if (packed.GetLayoutSize() > 0) std::memcpy(bytes.data() + 6, packed.GetLayout(), packed.GetLayoutSize());
      return ReadMaze(bytes.data(), static_cast<uint32_t>(bytes.size()), found.c_str(), maze);
    }
  }
  return ReadMazeFile(LevelPath(directory, mazeName), maze);
}

bool LoreDungeon::Load(ZFile* file, bool) {
  const std::string directory = LevelDirectory(file);
  bool first = false;
  // Every level up to the first missing maze was read whole.
  bool whole = true;
  for (int n = 1; n <= kLevels; ++n) {
    const int m = n - 1;
    // The levels end with the first one missing; only a missing first level
    // is an error.
    if (n > 1 && !LevelMazeExists(directory, n)) break;
    tMaze maze;
    if (!ReadLevelMaze(directory, n, &maze)) {
      whole = false;
      break;
    }
    first = first || n == 1;

    std::string graphics;
    const std::string levelPath = LevelPath(directory, ZFormat("level%d.ini", n));
    ZJob::AddInput(levelPath.c_str(), kLevelRole);
    if (!LevelExists(levelPath)) {
      ZConsole::Print("%s: no level file found: level %d takes the graphics %s\n",
                      ZPlatform::ShownPath(levelPath).c_str(), n, kGraphics[0]);
    } else {
      ZFile levelFile;
      static const ZFile::tEmptyFile kEmptyLevel = {"Bad level file", ""};
      bool read = EOBFileSize::Read(&levelFile, levelPath.c_str(), EOBFileSize::kLoreLevel, kEmptyLevel);
      if (read) graphics = ReadLevelFile(&levelFile, &read);
      whole = read && whole;
    }

    PrepareMap(m, maze.width, maze.height);
    SetWallSet(m, 0);
    SetWallSet(m, WallSetNumber(graphics.c_str()));

    for (int x = 0; x < maze.width; ++x) {
      for (int y = 0; y < maze.height; ++y) {
        const tTile t = TileFromFaces(maze.Faces(x, y));
        SetTile(m, x, y, t.tile, false);
        // Door and creature go on after the tile byte, which then says
        // that objects lie on the tile.
        if (t.door) AddDoorAt(x, y, m, t.doorButton, true, true, true, 0);
        if (t.creature) AddCreatureAt(x, y, m, kCreatureType, kNullReference, 0, 1, kCreatureHealth, 0, 0, 0);
      }
    }
  }
  header.startPosition = static_cast<uint16_t>(kStartX | (kStartY << 5) | (kStartFacing << 10));
  return first && whole;
}

// The conversion's rules work on the model; the dungeon library knows no
// Lands of Lore class.
bool SkullkeepDungeon::ConvertFrom(LoreDungeon* source) {
  if (!ZMem::IsValid(source)) return false;
  return ConvertLoreModel(source);
}
