#include "export/RTCDungeon.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ScriptSource.h"
#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "platform/ZPlatform.h"

namespace {

const size_t kTokenSize = 256;  // 255 characters and the terminator

char sAttributeBuffer[kTokenSize];
char sValueBuffer[kTokenSize];

// Tile byte: bits 5-7 the type; bit 2 of a stairs tile set for stairs going up.
const int kTypeShift = 5;
const uint8_t kKeepBelowType = 0x1F;
const uint8_t kStairsUpBit = 0x04;
const int kDefaultSize = 5;  // the width and height of a map of a new dungeon

// Reads an optionally signed decimal number at p, clamped to the int range;
// advances p past it. False (p unchanged) when no digit follows.
bool ReadNumber(const char*& p, int* value) {
  const char* start = p;
  while (*start == ' ' || *start == '\t') ++start;
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(start, &end, 10);
  if (end == start) return false;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  *value = static_cast<int>(n);
  p = end;
  return true;
}

// "(a,b)": sets the numbers it finds, leaving the others as they are.
void ReadPair(const char* text, int* a, int* b) {
  const char* p = text;
  if (*p != '(') return;
  ++p;
  if (!ReadNumber(p, a)) return;
  if (*p != ',') return;
  ++p;
  ReadNumber(p, b);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A line of '0' and '1' characters only (its line end aside), at least one.
bool IsBinaryRow(const char* line) {
  size_t n = 0;
  for (; line[n] != '\0' && !IsLineEnd(line[n]); ++n) {
    if (line[n] != '0' && line[n] != '1') return false;
  }
  return n > 0;
}

bool IsGridRow(const char* line) {
  if (line[0] == '0') return true;
  if (line[0] != '\0' && line[1] == '1') return true;
  return IsBinaryRow(line);
}

// The head of a level block: "; Level n" ('; ' then a word then a number).
bool ReadLevelHead(const char* line, int* level) {
  if (line[0] != ';') return false;
  const char* p = line + 1;
  while (*p == ' ' || *p == '\t' || IsLineEnd(*p)) ++p;
  const char* word = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && !IsLineEnd(*p)) ++p;
  if (std::string(word, p) != "Level") return false;
  while (*p == ' ' || *p == '\t' || IsLineEnd(*p)) ++p;
  if (!ReadNumber(p, level)) return false;
  return *level >= 0 && *level <= 255;
}

// Copies the token [from, from + n) cut to 255 characters.
void CopyToken(char* destination, const char* from, size_t n) {
  if (n >= kTokenSize) n = kTokenSize - 1;
  std::memcpy(destination, from, n);
  destination[n] = '\0';
}

}  // namespace

char* RTC_sLineAttribute = nullptr;
char* RTC_sLineValue = nullptr;

RTCDungeon::RTCDungeon() { kind = KIND_RTC; }

RTCDungeon::~RTCDungeon() {}

void RTCDungeon::Reset() {
  // What the reader writes: the header, the descriptors and the 32 x 32
  // corner of every map; as a new dungeon has them.
  std::memset(&header, 0, sizeof(header));
  header.numberOfMaps = 1;
  for (tDMMapDescriptor& d : descriptors) {
    std::memset(&d, 0, sizeof(d));
    d.layout = static_cast<uint16_t>((kDefaultSize - 1) << 6 | (kDefaultSize - 1) << 11);
  }
  ClearMapBlocks();
}

bool RTCDungeon::ReadLine() {
  if (xSource == nullptr || bRefused) return false;
  std::string line;
  const ScriptSource::tLine got = xSource->Next(&line, ScriptSource::kRTCLineLength);
  if (got == ScriptSource::tLine::kEnd) return false;
  if (got != ScriptSource::tLine::kLine) {
    // A cut line's tail would be read as a line of its own.
    ZConsole::Error("RTC dungeon %s: %s: the rest is not read\n", ZPlatform::ShownPath(xSource->GetName()).c_str(),
                    xSource->WhyNotRead(got, ScriptSource::kRTCLineLength).c_str());
    bRefused = true;
    return false;
  }
  // The sections are parsed with the line feed that ends each line.
  std::memcpy(sLine, line.data(), line.size());
  sLine[line.size()] = '\n';
  sLine[line.size() + 1] = '\0';
  return true;
}

bool RTCDungeon::GotoSection(const char* name) {
  if (xSource == nullptr || name == nullptr) return false;
  const char* delimiters = "[]\n";
  while (ReadLine()) {
    size_t start = std::strspn(sLine, delimiters);
    size_t length = std::strcspn(sLine + start, delimiters);
    if (length > 0 && std::string(sLine + start, length) == name) return true;
  }
  return false;
}

bool RTCDungeon::CleanRTCLine(char* line) {
  RTC_sLineAttribute = nullptr;
  RTC_sLineValue = nullptr;
  if (line == nullptr) return true;
  const char* delimiters = ".=\n";
  size_t at = std::strspn(line, delimiters);
  size_t length = std::strcspn(line + at, delimiters);
  if (length > 0) {
    CopyToken(sAttributeBuffer, line + at, length);
    RTC_sLineAttribute = sAttributeBuffer;
    at += length;
    at += std::strspn(line + at, delimiters);
    length = std::strcspn(line + at, delimiters);
    if (length > 0) {
      // The value drops its opening parenthesis and everything from its last
      // closing one on.
      std::string value(line + at + 1, length - 1);
      size_t close = value.rfind(')');
      if (close != std::string::npos) value.resize(close);
      CopyToken(sValueBuffer, value.data(), value.size());
      RTC_sLineValue = sValueBuffer;
    }
  }
  ZConsole::CPrint(1, 5, 0, "RTC [%s] = [%s]\n", RTC_sLineAttribute ? RTC_sLineAttribute : "",
                   RTC_sLineValue ? RTC_sLineValue : "");
  return true;
}

bool RTCDungeon::Load(ZFile* file, bool) {
  if (file == nullptr) return false;
  Reset();
  // Lines end at a line feed; a carriage return before it stays in the line.
  ScriptSource source(file, ScriptSource::tLineEnds::kLineFeed);
  xSource = &source;
  bRefused = false;
  std::string buffer(ScriptSource::kRTCLineLength + 2, '\0');
  sLine = &buffer[0];
  ZConsole::CPrint(1, 7, 0, "\nReading RTC dungeon description ...\n");
  ReadMainData();
  ReadLayout();
  ZConsole::Print("Read maps = %d\n", GetNumberOfMaps());
  ReadItems();
  sLine = nullptr;
  xSource = nullptr;
  return !bRefused;
}

void RTCDungeon::ReadMainData() {
  GotoSection("Main Data");
  for (int i = 0; i < kMainDataLines; ++i) {
    if (!ReadLine()) return;
    CleanRTCLine(sLine);
    if (RTC_sLineAttribute == nullptr || RTC_sLineValue == nullptr) continue;
    if (std::strcmp(RTC_sLineAttribute, "ENTRANCE") != 0) continue;
    // The entrance is "x,y,..." in decimal; the start word keeps x and y in
    // five bits each.
    const char* p = RTC_sLineValue;
    int x = 0;
    int y = 0;
    if (!ReadNumber(p, &x)) continue;
    header.startPosition = static_cast<uint16_t>((header.startPosition & ~0x001F) | (x & 0x1F));
    if (*p != ',') continue;
    ++p;
    if (!ReadNumber(p, &y)) continue;
    header.startPosition = static_cast<uint16_t>((header.startPosition & ~0x03E0) | ((y & 0x1F) << 5));
  }
}

void RTCDungeon::ReadLayout() {
  GotoSection("Layout");
  // The last numbers read stay in force for the following blocks.
  int width = 0;
  int height = 0;
  int offsetX = 0;
  int offsetY = 0;
  bool opened = false;
  for (;;) {
    int level = -1;
    for (;;) {
      if (!ReadLine()) return;
      if (ReadLevelHead(sLine, &level)) break;
      if (!opened) continue;
      if (sLine[0] == '\r' || sLine[0] == '\n' || sLine[0] == ' ') continue;
      return;  // the line that ends the section is consumed
    }
    opened = true;
    bool kept = level <= kMaxLevel;
    if (!kept) ZConsole::Error("RTC: level %d out of range\n", level);
    bool offsetSeen = false;
    bool grid = false;
    while (!grid && ReadLine()) {
      size_t keyLength = std::strcspn(sLine, "=.");
      std::string key(sLine, keyLength);
      const char* value = sLine[keyLength] != '\0' ? sLine + keyLength + 1 : nullptr;
      if (key == "WALLSET" || key == "LIGHT_AMBIENT" || key == "LIGHT_MINIMUM" ||
          key == "LIGHT_MAXIMUM") {
        continue;
      }
      if (key == "OFFSET") {
        if (value != nullptr) ReadPair(value, &offsetX, &offsetY);
        offsetSeen = value != nullptr;
        continue;
      }
      if (key == "SIZE") {
        if (value == nullptr) continue;
        value += std::strspn(value, ".=");
        ReadPair(value, &width, &height);
        if (width < 1 || width > kMaxLevelSize || height < 1 || height > kMaxLevelSize) {
          ZConsole::Error("RTC: level %d size out of range\n", level);
          width = width < 1 ? 1 : (width > kMaxLevelSize ? kMaxLevelSize : width);
          height = height < 1 ? 1 : (height > kMaxLevelSize ? kMaxLevelSize : height);
        }
        continue;
      }
      grid = IsGridRow(sLine);
    }
    if (grid && width > 0 && height > 0) {
      for (int y = 0; y < height; ++y) {
        if (y > 0 && !ReadLine()) break;
        if (!kept) continue;
        size_t length = std::strlen(sLine);
        for (int x = 0; x < width; ++x) {
          bool floor = static_cast<size_t>(x) < length && sLine[x] == '1';
          DM_TILE& tile = maps[level].tiles[x * 256 + y];
          tile = static_cast<DM_TILE>((tile & kKeepBelowType) | ((floor ? DM_TILE_FLOOR : DM_TILE_WALL) << kTypeShift));
        }
      }
    }
    if (!kept) continue;
    tDMMapDescriptor& d = descriptors[level];
    if (offsetSeen) {
      d.offsetX = static_cast<uint8_t>(offsetX & 0xFF);
      d.offsetY = static_cast<uint8_t>(offsetY & 0xFF);
    }
    if (width > 0 && height > 0) {
      d.layout = static_cast<uint16_t>((d.layout & 0x003F) | ((width - 1) << 6) | ((height - 1) << 11));
    }
    if (header.numberOfMaps < level + 1) header.numberOfMaps = static_cast<uint8_t>(level + 1);
  }
}

void RTCDungeon::ReadItems() {
  GotoSection("Items");
  const char* delimiters = " \t\r\n";
  while (ReadLine()) {
    std::string tokens[5];
    const char* p = sLine;
    int count = 0;
    while (count < 5) {
      p += std::strspn(p, delimiters);
      size_t length = std::strcspn(p, delimiters);
      if (length == 0) break;
      tokens[count++].assign(p, length < kTokenSize ? length : kTokenSize - 1);
      p += length;
    }
    if (count < 2) continue;
    bool up = tokens[1] == "FLOORITEM_STAIRSUP";
    if (!up && tokens[1] != "FLOORITEM_STAIRSDOWN") continue;
    int place[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const char* number = tokens[i + 2].c_str();
      if (!ReadNumber(number, &place[i])) place[i] = 0;
    }
    int x = place[0];
    int y = place[1];
    int level = place[2];
    // Stairs outside a level that was read are ignored.
    if (level < 0 || level >= GetNumberOfMaps()) continue;
    if (x < 0 || y < 0 || x >= GetMapWidth(level) || y >= GetMapHeight(level)) continue;
    DM_TILE& tile = maps[level].tiles[x * 256 + y];
    tile = static_cast<DM_TILE>((tile & kKeepBelowType & ~kStairsUpBit) | (DM_TILE_STAIRS << kTypeShift) |
                                (up ? kStairsUpBit : 0));
  }
}
