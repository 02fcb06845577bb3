#include "shell/DungeonScriptReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "dungeon/Dungeon.h"
#include "dungeon/DungeonNames.h"
#include "dungeon/MasterDungeon.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"
#include "platform/ZPlatform.h"
#include "shell/ScriptLine.h"
#include "shell/VRKInterface.h"

namespace {

constexpr size_t kLineLength = 1023;
constexpr size_t kMaxWords = 32;
constexpr size_t kWordCapacity = 63;
constexpr int kGridSize = 32;
constexpr int kMaxListEntries = 15;  // a four-bit count

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';'; }

// Every word of the line, whole: the reader refuses what does not fit.
std::vector<std::string> SplitWords(const std::string& line) { return SplitScriptWords(line.c_str(), IsSeparator); }

enum class tStatement { kNone, kStartingPoint, kChangeMap, kTile, kItem, kListAdd };

// The statement of a line by its first two words; kNone for a line the reader
// skips (object field lines among them).
tStatement StatementOf(const std::vector<std::string>& w) {
  const std::string second = w.size() > 1 ? w[1] : std::string();
  if (w[0] == "SET" && second == "STARTING_POINT") return tStatement::kStartingPoint;
  if (w[0] == "CHANGE" && second == "MAP") return tStatement::kChangeMap;
  if (w[0] == "TILE") return tStatement::kTile;
  if (w[0] == "ITEM") return tStatement::kItem;
  if (w[0] == "LIST" && second == "ADD") return tStatement::kListAdd;
  return tStatement::kNone;
}

int IndexIn(const char* const* table, int count, const std::string& word) {
  for (int i = 0; i < count; i++) {
    if (word == table[i]) return i;
  }
  return -1;
}

bool OnGrid(int v) { return v >= 0 && v < kGridSize; }

// Raises a five-bit field of the layout word to at least value.
void RaiseLayoutField(uint16_t* layout, int shift, int value) {
  int current = (*layout >> shift) & 0x1F;
  if (current < value) *layout = static_cast<uint16_t>((*layout & ~(0x1F << shift)) | (value << shift));
}

struct tReader {
  Dungeon* dungeon;
  UIScreen* screen;
  int x = 0;
  int y = 0;
  int map = 0;

  void StartingPoint(const std::vector<std::string>& w) {
    x = 0;
    y = 0;
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      int v = std::atoi(w[i + 1].c_str());
      if (w[i] == "X" && OnGrid(v)) x = v;
      if (w[i] == "Y" && OnGrid(v)) y = v;
      // F and M are read and not kept.
    }
  }

  void ChangeMap(const std::vector<std::string>& w) {
    int n = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
    if (n < 0 || n >= Dungeon::kMaxMapCount) return;
    map = n;
    if (dungeon->header.numberOfMaps < map + 1) dungeon->header.numberOfMaps = static_cast<uint8_t>(map + 1);
    if (screen != nullptr) {
      UIElement* window = screen->GetWindowByName("MAP");
      if (window != nullptr) SetIntParam(window, "MAP", map);
    }
  }

  void Tile(const std::vector<std::string>& w) {
    int type = w.size() > 1 ? IndexIn(____tilename, 8, w[1]) : -1;
    if (type < 0) type = DM_TILE_WALL;
    int tx = x;
    int ty = y;
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      if (w[i] == "X") tx = std::atoi(w[i + 1].c_str());
      if (w[i] == "Y") ty = std::atoi(w[i + 1].c_str());
    }
    if (!OnGrid(tx) || !OnGrid(ty)) return;
    x = tx;
    y = ty;
    DM_TILE& tile = dungeon->maps[map].tiles[x * 256 + y];
    tile = static_cast<DM_TILE>((tile & 0x1F) | (type << 5));
    uint16_t* layout = &dungeon->descriptors[map].layout;
    RaiseLayoutField(layout, 6, x);
    RaiseLayoutField(layout, 11, y);
  }

  void Item(const std::vector<std::string>& w) {
    int category = w.size() > 1 ? IndexIn(____category, 16, w[1]) : -1;
    if (category < 0 || category > 10) return;
    switch (category) {
      case 0:
        dungeon->AddDoorAt(x, y, map, true, true, false, false, 0);
        break;
      case 1:
        dungeon->AddTeleporterAt(x, y, map, x, y, map, 0, false, 0, true);
        break;
      case 3: {
        bool onWall = (dungeon->GetTile(x, y, map) >> 5) == DM_TILE_WALL;
        dungeon->AddActuatorAt(x, y, map, onWall, 0, 0, false, 0, true, false, 0, false, 0, x, y, 0);
        break;
      }
      case 4:
        dungeon->AddCreatureAt(x, y, map, 0, Dungeon::GetNullReference(), 0, 1, 16, 20, 24, 32);
        break;
      case 5:
        dungeon->AddWeaponAt(x, y, map, 0, true, false, false, false, 0);
        break;
      case 6:
        dungeon->AddClothingAt(x, y, map, 0, true, false, false);
        break;
      case 8:
        dungeon->AddPotionAt(x, y, map, 0, 0);
        break;
      case 10:
        dungeon->AddMiscAt(x, y, map, 0, true, 0);
        break;
      default:  // text, scroll and chest lines place nothing
        break;
    }
  }

  void ListAdd(const std::vector<std::string>& w) {
    if (w.size() < 3) return;
    int number = 0;
    if (w.size() > 3 && std::sscanf(w[3].c_str(), "#%d", &number) != 1) number = 0;
    tDMMapDescriptor& d = dungeon->descriptors[map];
    tDMMapBlock& block = dungeon->maps[map];
    uint8_t* list = nullptr;
    uint8_t* countByte = nullptr;
    int shift = 0;
    if (w[2] == "CREATURE") {
      list = block.creatureTypes;
      countByte = &d.doorsCreatures;
      shift = 4;
    } else if (w[2] == "WALL_DECORATION") {
      list = block.wallOrnaments;
      countByte = &d.walls;
    } else if (w[2] == "FLOOR_DECORATION") {
      list = block.floorOrnaments;
      countByte = &d.floors;
    } else if (w[2] == "DOOR_ORNATE") {
      list = block.doorOrnaments;
      countByte = &d.doorsCreatures;
    } else {
      return;
    }
    int count = (*countByte >> shift) & 0x0F;
    if (count >= kMaxListEntries) return;
    list[count] = static_cast<uint8_t>(number);
    *countByte = static_cast<uint8_t>((*countByte & ~(0x0F << shift)) | ((count + 1) << shift));
  }
};

}  // namespace

bool ReadDungeonScript(Dungeon* dungeon, ZFile* in, UIScreen* screen) {
  if (dungeon == nullptr || in == nullptr) return false;
  ScriptSource source(in);
  return ReadDungeonScriptSource(dungeon, &source, screen);
}

bool ReadDungeonScriptSource(Dungeon* dungeon, ScriptSource* source, UIScreen* screen, int* lastMap) {
  if (dungeon == nullptr || source == nullptr) return false;
  tReader reader{dungeon, screen};
  std::string line;
  // Stops the reading at the line just taken, saying why.
  auto stop = [&](const std::string& why) {
    ZConsole::Error("Dungeon description %s line %llu: %s, the rest is not read\n",
                    ZPlatform::ShownPath(source->GetName()).c_str(),
                    static_cast<unsigned long long>(source->GetLineNumber()), why.c_str());
    return false;
  };
  for (;;) {
    const ScriptSource::tLine got = source->Next(&line, kLineLength);
    if (got == ScriptSource::tLine::kEnd) break;
    if (got == ScriptSource::tLine::kNulByte) return stop("a NUL byte");
    if (got == ScriptSource::tLine::kReadError) return stop("the file can't be read further");
    // A line is never cut to a shorter one that says something else.
    if (got == ScriptSource::tLine::kTooLong) {
      return stop("the line is longer than " + std::to_string(kLineLength) + " characters");
    }
    std::vector<std::string> w = SplitWords(line);
    if (w.empty() || w[0] == "REM") continue;
    const tStatement statement = StatementOf(w);
    if (statement == tStatement::kNone) continue;
    // Nor is a word or a statement cut: "X 123" cut to "X 12" places a tile
    // elsewhere.
    if (w.size() > kMaxWords) {
      return stop("the line has " + std::to_string(w.size()) + " words, the limit is " + std::to_string(kMaxWords));
    }
    for (size_t i = 0; i < w.size(); i++) {
      if (w[i].size() > kWordCapacity) {
        return stop("word " + std::to_string(i + 1) + " is " + std::to_string(w[i].size()) +
                    " characters long, the limit is " + std::to_string(kWordCapacity));
      }
    }
    w.resize(kMaxWords, "0");  // a word the line does not give reads "0"
    switch (statement) {
      case tStatement::kStartingPoint: reader.StartingPoint(w); break;
      case tStatement::kChangeMap: reader.ChangeMap(w); break;
      case tStatement::kTile: reader.Tile(w); break;
      case tStatement::kItem: reader.Item(w); break;
      case tStatement::kListAdd: reader.ListAdd(w); break;
      case tStatement::kNone: break;
    }
  }
  if (lastMap != nullptr) *lastMap = reader.map;
  return true;
}

namespace {

// The current dungeon, or a new empty one made current.
Dungeon* CurrentOrNewDungeon() {
  Dungeon* dungeon = VRKInterface::GetCurrentMasterDungeon();
  return dungeon != nullptr ? dungeon : VRKInterface::CreateMasterDungeon();
}

}  // namespace

bool VRKInterface::ImportScript(ZFile* in) {
  return ReadDungeonScript(CurrentOrNewDungeon(), in, GetCurrentScreen());
}

bool VRKInterface::ImportScriptFile(const char* path) {
  ScriptSource source;
  // Named in messages as it is opened ("vrk\master.script" with '/').
  if (!source.Open(path != nullptr ? ZPlatform::NativePath(path).c_str() : nullptr)) return false;
  // Read aside: a description that can't be read whole replaces nothing.
  std::unique_ptr<Dungeon> dungeon = std::make_unique<MasterDungeon>();
  int map = 0;
  if (!ReadDungeonScriptSource(dungeon.get(), &source, nullptr, &map)) return false;
  ShowDungeon(dungeon.release());
  UIScreen* screen = GetCurrentScreen();
  UIElement* window = screen != nullptr ? screen->GetWindowByName("MAP") : nullptr;
  if (window != nullptr) SetIntParam(window, "MAP", map);
  return true;
}
