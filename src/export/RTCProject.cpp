/*
 * Builds the whole definition as text in one ZFile and saves it as the last step. ExportDungeon
 * walks the section table, writes a boxed title and a bracketed name for each named row, then
 * fills the section from the dungeon (Layout, Items) or from the attribute rows that name it. The
 * Write methods append to the shared xOutput, which ExportDungeon creates, and check it first.
 * Without a dungeon, Layout and Items keep their headings but get no content.
 */
#include "export/RTCProject.h"

#include <string>

#include "core/ZConsole.h"
#include "core/ZFile.h"
#include "core/ZMem.h"
#include "core/ZTableData.h"
#include "core/ZText.h"
#include "dungeon/Dungeon.h"

const char* const RTC_sDirectionNames[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
const char* const RTC_sDirectionQuarterNames[4] = {"NORTHEAST", "SOUTHEAST", "SOUTHWEST",
                                                    "NORTHWEST"};

namespace {

const int kLineWidth = 80;
const int kCategoryCreature = 4;
const int kCategoryWeapon = 5;
const int kCreatureHealth = 1;

// The type sits in the bits from 5 up; of the five below, WriteTileObjects reads 0x04 and 0x10.
// For example, 0x74 >> 5 gives 3.
int TileType(DM_TILE tile) { return tile >> 5; }

}  // namespace

RTCProject::RTCProject() {}

RTCProject::RTCProject(Dungeon* dungeon) : xDungeon(dungeon) {}

RTCProject::~RTCProject() { delete xOutput; }

bool RTCProject::SetDungeon(Dungeon* dungeon) {
  xDungeon = dungeon;
  return true;
}

bool RTCProject::SetTables(ZTableData* sections, ZTableData* attributes) {
  xSections = sections;
  xAttributes = attributes;
  return sections != nullptr && attributes != nullptr;
}

bool RTCProject::WriteCommentLineStars() {
  if (!ZMem::IsValid(xOutput)) return false;
  // Two slashes around 78 stars make 80 characters, a complete comment as wide as the lines of
  // WriteCommentLine.
  return xOutput->WriteString("/%s/\n", std::string(kLineWidth - 2, '*').c_str());
}

bool RTCProject::WriteCommentLine(const char* text) {
  if (!ZMem::IsValid(xOutput)) return false;
  std::string field(text != nullptr ? text : "");
  // resize pads a short text with spaces and cuts a longer one, so 74 characters plus the six
  // around them come to 80.
  field.resize(kCommentWidth, ' ');
  return xOutput->WriteString("/* %s */\n", field.c_str());
}

bool RTCProject::WriteCommentTitle(const char* text) {
  if (!ZMem::IsValid(xOutput)) return false;
  WriteCommentLineStars();
  WriteCommentLine(text);
  return WriteCommentLineStars();
}

bool RTCProject::WriteSectionName(const char* name) {
  if (!ZMem::IsValid(xOutput)) return false;
  return xOutput->WriteString("[%s]\n", name != nullptr ? name : "");
}

bool RTCProject::WriteSectionTitle(const char* name) {
  if (!ZMem::IsValid(xOutput)) return false;
  WriteCommentTitle(name);
  return WriteSectionName(name);
}

bool RTCProject::WriteSingleAttribute(const char* key, const char* value, int) {
  if (!ZMem::IsValid(xOutput)) return false;
  return xOutput->WriteString("%s=(%s)\n", key != nullptr ? key : "", value != nullptr ? value : "");
}

bool RTCProject::EndSection() {
  if (!ZMem::IsValid(xOutput)) return false;
  return xOutput->WriteString("\n");
}

bool RTCProject::WriteLayoutSection() {
  if (!ZMem::IsValid(xOutput) || xDungeon == nullptr) return false;
  for (int level = 0; level < xDungeon->GetNumberOfMaps(); ++level) {
    const tDMMapDescriptor& d = xDungeon->descriptors[level];
    int width = xDungeon->GetMapWidth(level);
    int height = xDungeon->GetMapHeight(level);
    xOutput->WriteString("; Level %d\n", level);
    WriteSingleAttribute("WALLSET", "WALLSET_DEFAULT", 0);
    WriteSingleAttribute("LIGHT_AMBIENT", "100", 0);
    WriteSingleAttribute("LIGHT_MINIMUM", "5", 0);
    WriteSingleAttribute("LIGHT_MAXIMUM", "1000", 0);
    std::string offset = std::to_string(d.offsetX) + "," + std::to_string(d.offsetY);
    WriteSingleAttribute("OFFSET", offset.c_str(), 0);
    std::string size = std::to_string(width) + "," + std::to_string(height);
    WriteSingleAttribute("SIZE", size.c_str(), 0);
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        // Doors, stairs and the other types that aren't walls all become '1', so the grid can't
        // tell them apart; WriteTileObjects adds doors and stairs as items.
        row += TileType(xDungeon->GetTile(x, y, level)) == DM_TILE_WALL ? '0' : '1';
      }
      xOutput->WriteString("%s\n", row.c_str());
    }
    xOutput->WriteString("\n");
  }
  return true;
}

bool RTCProject::WriteObjectAndIncrement(int* number, int x, int y, int level, const char* name,
                                         const char* direction, const char* extra) {
  if (!ZMem::IsValid(xOutput) || number == nullptr) return false;
  // name and direction go straight to %s and must not be null; a null extra also drops its tab.
  bool ok = xOutput->WriteString("%d\t%s\t\t\t%d\t%d\t%d\t%s%s%s\n", *number, name, x, y, level,
                                 direction, extra != nullptr ? "\t" : "",
                                 extra != nullptr ? extra : "");
  // A failed write doesn't use up a number.
  if (ok) ++*number;
  return ok;
}

bool RTCProject::WriteTileObjects(int* number, int level, int x, int y) {
  DM_TILE tile = xDungeon->GetTile(x, y, level);
  int type = TileType(tile);
  // Door frames and stairs come from the tile itself, so they are written before the object test
  // and without a direction.
  if (type == DM_TILE_DOOR) WriteObjectAndIncrement(number, x, y, level, "FLOORITEM_DOORFRAME", "", nullptr);
  if (type == DM_TILE_STAIRS) {
    const char* name = (tile & 0x04) != 0 ? "FLOORITEM_STAIRSUP" : "FLOORITEM_STAIRSDOWN";
    WriteObjectAndIncrement(number, x, y, level, name, "", nullptr);
  }
  // Bit 0x10 marks a tile with objects; without it, firstObject isn't read.
  if ((tile & 0x10) == 0) return true;
  // Entries run column by column, 32 to a column: x = 2, y = 5 is entry 69.
  dm_Reference first = xDungeon->maps[level].firstObject[x * 32 + y];
  if (Dungeon::IsNullReference(first)) return true;
  bool wall = type == DM_TILE_WALL;
  // The direction is taken once, from the first reference: cell 1 gives EAST on a wall and
  // SOUTHEAST elsewhere.
  int cell = Dungeon::ReferenceCell(first);
  const char* direction = wall ? RTC_sDirectionNames[cell] : RTC_sDirectionQuarterNames[cell];
  // The health text starts with the first creature; weapons after it carry it too.
  std::string extra;
  xDungeon->WalkChain(first, [&](dm_Reference ref) {
    int category = Dungeon::ReferenceCategory(ref);
    if (category == kCategoryWeapon && !wall) {
      WriteObjectAndIncrement(number, x, y, level, "SWORD_SWORD", direction, extra.c_str());
    } else if (category == kCategoryCreature) {
      if (extra.empty()) extra = ZFormat("HEALTH=(%d)\n", kCreatureHealth);
      WriteObjectAndIncrement(number, x, y, level, "MONSTER_SCREAMER", direction, extra.c_str());
    }
    return true;
  });
  return true;
}

bool RTCProject::WriteItemSection() {
  if (!ZMem::IsValid(xOutput) || xDungeon == nullptr) return false;
  // Set once, before the levels, so the numbers run on from one level to the next.
  int number = kFirstObjectNumber;
  for (int level = 0; level < xDungeon->GetNumberOfMaps(); ++level) {
    xOutput->WriteString("; Level %d\n", level);
    int width = xDungeon->GetMapWidth(level);
    int height = xDungeon->GetMapHeight(level);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) WriteTileObjects(&number, level, x, y);
    }
    xOutput->WriteString("\n");
  }
  return true;
}

bool RTCProject::ExportDungeon(const char* path) {
  if (xSections == nullptr || xAttributes == nullptr) {
    ZConsole::Error("RTC: no section tables\n");
    return false;
  }
  // Each export starts afresh; a pointer obtained earlier from GetOutput dangles after this.
  delete xOutput;
  xOutput = new ZFile();
  WriteCommentTitle("Return To Chaos - Dungeon definition file.");
  xAttributes->SetKey(1, "ATTRIBUTE");
  for (int row = 0; row < xSections->GetRowCount(); ++row) {
    const char* name = xSections->GetRowData(row, "SECTIONS");
    if (name == nullptr) continue;
    std::string section(name);
    WriteSectionTitle(section.c_str());
    if (section == "Layout") {
      WriteLayoutSection();
    } else if (section == "Items") {
      WriteItemSection();
    } else {
      for (int a = 0; a < xAttributes->GetRowCount(); ++a) {
        const char* owner = xAttributes->GetRowData(a, "SECTION");
        if (owner == nullptr || section != owner) continue;
        const char* key = xAttributes->GetRowData(a, "ATTRIBUTE");
        const char* value = xAttributes->GetRowData(a, "VALUE");
        WriteSingleAttribute(key, value, 0);
      }
    }
    EndSection();
  }
  xOutput->EndWrite();
  // The path is tested only once the text is finished, so with a null path the call returns false
  // but GetOutput still gives the built definition.
  if (path == nullptr) {
    ZConsole::Error("RTC: no file to write\n");
    return false;
  }
  return xOutput->WriteFile(path);
}
