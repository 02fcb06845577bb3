#include "shell/DungeonScriptReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZText.h"
#include "dungeon/Dungeon.h"
#include "dungeon/DungeonNames.h"
#include "dungeon/MasterDungeon.h"
#include "platform/ZPlatform.h"
#include "shell/ScriptLine.h"
#include "shell/VRKInterface.h"

namespace {

constexpr size_t kLineLength = ScriptSource::kDescriptionLineLength;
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

// Raises a five-bit field of the layout word to at least value.
void RaiseLayoutField(uint16_t* layout, int shift, int value) {
  int current = (*layout >> shift) & 0x1F;
  if (current < value) *layout = static_cast<uint16_t>((*layout & ~(0x1F << shift)) | (value << shift));
}

// Each statement reads its numbers before it changes anything: a number the
// model can't hold (a map past the one-byte count, a coordinate off the grid,
// a list entry past its byte or its four-bit count, a number past an int)
// refuses the line, with the word and the reason in `refusal`, and nothing of
// it is written.
struct tReader {
  Dungeon* dungeon;
  int x = 0;
  int y = 0;
  int map = 0;
  std::string refusal{};  // why the last statement was refused

  // Word i (from 0) as a number of [low, high], `what` naming it in the refusal.
  bool Number(const std::vector<std::string>& w, size_t i, const char* what, int low, int high, int* value) {
    return NumberIn(w[i], i, w[i], what, low, high, value);
  }

  // The same for the number text that a word holds after its sign ("#3").
  bool NumberIn(const std::string& word, size_t i, const std::string& number, const char* what, int low, int high,
                int* value) {
    const std::string named = "word " + std::to_string(i + 1) + " \"" + word + "\"";
    if (!ZReadInt(number.c_str(), value)) return Refuse(named + ": the number does not fit an int");
    if (*value < low || *value > high) {
      return Refuse(named + ": " + what + " " + std::to_string(*value) + " is outside " + std::to_string(low) + "-" +
                    std::to_string(high));
    }
    return true;
  }

  bool Refuse(const std::string& why) {
    refusal = why;
    return false;
  }

  bool StartingPoint(const std::vector<std::string>& w) {
    int sx = 0;
    int sy = 0;
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      if (w[i] == "X" && !Number(w, i + 1, "X", 0, kGridSize - 1, &sx)) return false;
      if (w[i] == "Y" && !Number(w, i + 1, "Y", 0, kGridSize - 1, &sy)) return false;
      // F and M are not kept.
    }
    x = sx;
    y = sy;
    return true;
  }

  bool ChangeMap(const std::vector<std::string>& w) {
    // The number of maps is one byte: map 255 could not be counted.
    int n = 0;
    if (!Number(w, 2, "map", 0, Dungeon::kMaxMapCount - 1, &n)) return false;
    map = n;
    if (dungeon->header.numberOfMaps < map + 1) dungeon->header.numberOfMaps = static_cast<uint8_t>(map + 1);
    return true;
  }

  bool Tile(const std::vector<std::string>& w) {
    int type = IndexIn(____tilename, 8, w[1]);
    if (type < 0) type = DM_TILE_WALL;
    int tx = x;
    int ty = y;
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      if (w[i] == "X" && !Number(w, i + 1, "X", 0, kGridSize - 1, &tx)) return false;
      if (w[i] == "Y" && !Number(w, i + 1, "Y", 0, kGridSize - 1, &ty)) return false;
    }
    x = tx;
    y = ty;
    DM_TILE& tile = dungeon->maps[map].tiles[x * 256 + y];
    tile = static_cast<DM_TILE>((tile & 0x1F) | (type << 5));
    uint16_t* layout = &dungeon->descriptors[map].layout;
    RaiseLayoutField(layout, 6, x);
    RaiseLayoutField(layout, 11, y);
    return true;
  }

  void Item(const std::vector<std::string>& w) {
    int category = IndexIn(____category, 16, w[1]);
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

  bool ListAdd(const std::vector<std::string>& w) {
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
      return true;
    }
    // "#n"; a word of another form reads 0.
    int number = 0;
    if (w[3].compare(0, 1, "#") == 0 && !NumberIn(w[3], 3, w[3].substr(1), "entry", 0, 255, &number)) return false;
    const int count = (*countByte >> shift) & 0x0F;
    if (count >= kMaxListEntries) {
      return Refuse("word 3 \"" + w[2] + "\": the list of map " + std::to_string(map) + " holds " +
                    std::to_string(kMaxListEntries) + " entries already");
    }
    list[count] = static_cast<uint8_t>(number);
    *countByte = static_cast<uint8_t>((*countByte & ~(0x0F << shift)) | ((count + 1) << shift));
    return true;
  }

};

}  // namespace

bool ReadDungeonScript(Dungeon* dungeon, ZFile* in) {
  if (dungeon == nullptr || in == nullptr) return false;
  ScriptSource source(in);
  return ReadDungeonScriptSource(dungeon, &source);
}

bool ReadDungeonScriptSource(Dungeon* dungeon, ScriptSource* source) {
  if (dungeon == nullptr || source == nullptr) return false;
  tReader reader{dungeon};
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
    bool read = true;
    switch (statement) {
      case tStatement::kStartingPoint: read = reader.StartingPoint(w); break;
      case tStatement::kChangeMap: read = reader.ChangeMap(w); break;
      case tStatement::kTile: read = reader.Tile(w); break;
      case tStatement::kItem: reader.Item(w); break;
      case tStatement::kListAdd: read = reader.ListAdd(w); break;
      case tStatement::kNone: break;
    }
    if (!read) return stop(reader.refusal);
  }
  return true;
}

namespace {

// The current dungeon, or a new empty one made current.
Dungeon* CurrentOrNewDungeon() {
  Dungeon* dungeon = VRKInterface::GetCurrentMasterDungeon();
  return dungeon != nullptr ? dungeon : VRKInterface::CreateMasterDungeon();
}

}  // namespace

bool VRKInterface::ImportScript(ZFile* in) { return ReadDungeonScript(CurrentOrNewDungeon(), in); }

bool VRKInterface::ImportScriptFile(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    ZConsole::Error("Dungeon description: no file named, nothing read\n");
    return false;
  }
  // A text, named in messages as it is opened ("vrk\master.script" with '/').
  ScriptSource source;
  uint64_t size = 0;
  static const ZFile::tEmptyFile kEmptyDescription = {"Dungeon description", ", nothing read"};
  if (!source.OpenText(path, nullptr, kEmptyDescription, &size)) return false;
  // Read aside: a description that can't be read whole replaces nothing.
  std::unique_ptr<Dungeon> dungeon = std::make_unique<MasterDungeon>();
  if (!ReadDungeonScriptSource(dungeon.get(), &source)) return false;
  return ShowDungeon(dungeon.release());
}
