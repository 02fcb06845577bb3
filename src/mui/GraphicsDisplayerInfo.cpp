// The information panels of the editor and the help view of a map.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/GImage.h"
#include "core/ZDirEntry.h"
#include "core/ZText.h"
#include "dungeon/Dungeon.h"
#include "dungeon/DungeonNames.h"
#include "mui/BlitSurface.h"
#include "mui/GDDoorPictures.h"
#include "mui/GDInfoPanels.h"
#include "mui/GDText.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/VRKX_Strings.h"
#include "platform/ZPlatform.h"

namespace {

const int kRow = 50;  // the help view's pictures, one row and column apart

// The help view's tile names and colours, by tile type.
const char* const kTileNames[8] = {"Wall", "Floor",      "Pit",        "Stairs",
                                   "Door", "Teleporter", "Trick Wall", "Extern"};
const unsigned int kTileColours[8][3] = {{128, 128, 128}, {144, 192, 192}, {192, 128, 128},
                                         {192, 192, 128}, {144, 144, 144}, {128, 128, 192},
                                         {192, 192, 128}, {192, 192, 192}};

// Dungeon Master creature names by creature type.
const char* const crStrings[27] = {
    "Scorpion", "Swamp Slime", "Giggler",     "Wizard's Eye", "Pain Rat",  "Ruster",
    "Screamer", "Rockpile",    "Ghost",       "Stone Golem",  "Mummy",     "Black Flame",
    "Skeleton", "Couatl",      "Jawa",        "Magenta Worm", "Trolin",    "Giant Wasp",
    "Animated Armour", "Materializer", "Water Elemental", "Oitu", "Demon", "Lord Chaos",
    "Red Dragon", "Evil Lord", "Grey Lord"};

// The lists of a map hold 16 bytes each, whatever their counts say.
const int kListBytes = 16;

// The file panel lists the first game's PC dungeon directory.
const char* const kFileDirectory = "gamedata\\dm1\\pc";
const char* const kFileExtension = "dat";

// Entries not given are null and end the menu; LIST fills all twelve places and ends with the
// array instead.
struct tMenu {
  const char* heading;
  const char* entries[12];
};
const tMenu kMenus[] = {
    {"PROJECT", {"New", "Open", "Save", "----", "Export", "Import"}},
    {"EDIT",
     {"Undo Action", "Redo Action", "----", "World Header", "Map Header", "Map Tileset",
      "Map Creatures List", "Map Wall Decorations List", "Map Floor Decorations List",
      "Map Door Decorations List"}},
    {"VIEW", {"Show Creatures & Artifacts", "Show Pit Markers"}},
    {"LIST",
     {"Doors", "Teleporters", "Actuators", "Creatures / Artifacts", "Weapons", "Clothings",
      "Potions", "Scrolls", "Containers / Magic Maps", "Miscenaleous Items", "Missiles",
      "Clouds"}},
    {"HELP", {"About ..."}},
};

const char* const kAboutLines[7] = {
    "Dungeon Master and Chaos Strikes Back dungeons",
    "Dungeon Master II dungeons, savegames and graphics",
    "Eye of the Beholder and Lands of Lore levels",
    "Return to Chaos and Dungeon Strikes Back exports",
    "and everyone who mapped these file formats",
    "before us and wrote down what they found.",
    "Thank you all.",
};

// The picture of slot i of a table; nothing for an index outside it.
template <size_t N>
void PutSlot(GImage* (&table)[N], int i, int x, int y) {
  // Indices come from bytes of the dungeon and may exceed the table, whose size N is deduced from
  // its type. The sign is tested before the cast, which would make a negative index huge.
  if (i < 0 || static_cast<size_t>(i) >= N || table[i] == nullptr) return;
  ServerGFX::PutImage(table[i], x, y);
}

int Count(int count) { return count < kListBytes ? count : kListBytes; }

void DrawMapPictures(const Dungeon* d, int map, int y) {
  const tDMMapBlock& block = d->maps[map];
  // A dungeon of any other kind draws no pictures. Rows lie 50 pixels apart: doors, creatures,
  // door ornaments and, for the second game alone, floor ornaments.
  if (d->kind == Dungeon::KIND_MASTER) {
    const tDMMapDescriptor& desc = d->descriptors[map];
    // Two four-bit door types share one field: 0x52 draws door 2 at x = 0 and door 5 at x = 50.
    PutSlot(gDoors, desc.doorTypes & 0x0F, 0, y);
    PutSlot(gDoors, desc.doorTypes >> 4, kRow, y);
    for (int i = 0; i < Count(Dungeon::CreatureTypeCount(desc)); i++) {
      PutSlot(gCreatures, block.creatureTypes[i], kRow * i, y + kRow);
    }
    // The first game numbers its door ornaments two below the second's.
    for (int i = 0; i < Count(Dungeon::DoorOrnamentCount(desc)); i++) {
      PutSlot(gDM2DoorsOrnates, block.doorOrnaments[i] + 2, kRow * i, y + 2 * kRow);
    }
  } else if (d->kind == Dungeon::KIND_SKULLKEEP) {
    const tDMMapDescriptor& ext = d->extDescriptors[map];
    PutSlot(gDM2Doors, ext.doorTypes & 0x0F, 0, y);
    PutSlot(gDM2Doors, ext.doorTypes >> 4, kRow, y);
    // Two counts share this field, creatures in the high four bits and door ornaments in the low
    // four: 0x35 means three creatures and five ornaments.
    for (int i = 0; i < Count(ext.doorsCreatures >> 4); i++) {
      PutSlot(gDM2Creatures, block.creatureTypes[i], kRow * i, y + kRow);
    }
    for (int i = 0; i < Count(ext.doorsCreatures & 0x0F); i++) {
      PutSlot(gDM2DoorsOrnates, block.doorOrnaments[i], kRow * i, y + 2 * kRow);
    }
    for (int i = 0; i < Count(ext.floors); i++) {
      PutSlot(gDM2FloorOrnates, block.floorOrnaments[i], kRow * i, y + 3 * kRow);
    }
  }
}

// The line of one object of the cursor cell.
void ObjectLine(const Dungeon* d, dm_Reference ref, int n) {
  // The category's name is the fallback text, kept when no record is found or the switch below
  // offers nothing finer. The category also picks the line's colour.
  int category = Dungeon::ReferenceCategory(ref);
  const char* name = VRKX_Strings_sDatabases[category];
  const uint8_t* record = d->GetItemPointer(category, Dungeon::ReferenceIndex(ref));
  const char* item = "";
  if (record != nullptr) {
    switch (category) {
      case 5:
      case 6:
      case 10:
        // The mask drops the byte's top bit, so the index passed on stays within 0 to 127; for
        // category 8 it stays within 0 to 31.
        item = VRKX_ObjectName(category, record[2] & 0x7F, false);
        break;
      case 8:
        item = VRKX_ObjectName(category, record[3] & 0x1F, false);
        break;
      case 4:
        if (d->kind == Dungeon::KIND_MASTER) {
          // Read as a signed byte, a type of 128 or more turns negative and fails the range test,
          // as 27 to 127 do, so crStrings is not read outside its 27 names.
          int type = static_cast<int8_t>(record[4]);
          if (type >= 0 && type < 27) name = crStrings[type];
        }
        break;
      default:
        break;
    }
  }
  char line[128];
  if (item[0] != '\0') {
    std::snprintf(line, sizeof(line), "%s : %s", name, item);
  } else {
    std::snprintf(line, sizeof(line), "%s", name);
  }
  const uint32_t* c = VRKX_Colors_iDMDBColorMark[category];
  // n counts from 1, so the first object's line stands at y = 40, below the tile name that
  // GD_DisplayHelpText puts at y = 20.
  GDShadowText(400, 20 + 20 * n, c[0], c[1], c[2], line);
}

UIElement* Element(void* element) { return static_cast<UIElement*>(element); }

unsigned int Width(void* element) { return static_cast<unsigned int>(Element(element)->GetWidth()); }

unsigned int Height(void* element) {
  return static_cast<unsigned int>(Element(element)->GetHeight());
}

void Background(void* element) {
  ServerGFX::PutRectangle(0, 0, static_cast<int>(Width(element)), static_cast<int>(Height(element)),
                          96, 96, 96, true);
}

bool bLoadDoors = false;

}  // namespace

bool GD_DisplayHelpText(Dungeon* dungeon, int map, int y) {
  // Having nothing to draw still counts as success. The range test comes before map is used as an
  // index, here and in DrawMapPictures.
  if (dungeon == nullptr || map < 0 || map >= Dungeon::kMaxMaps) return true;
  DrawMapPictures(dungeon, map, y);
  char line[128];
  std::snprintf(line, sizeof(line), "MAP %03d / %03d", map + 1, dungeon->GetNumberOfMaps());
  GDShadowText(0, 0, 255, 128, 192, line);

  tDispMapInterface cursor = ServerGFX::GetMapCursor();
  const tDMMapDescriptor& desc = dungeon->descriptors[map];
  // AX/AY adds the map's offset to the cursor: cursor (3, 4) on a map at offset (10, 20) shows
  // (13/24).
  std::snprintf(line, sizeof(line), "X/Y (%02d/%02d) AX/AY (%02d/%02d)", cursor.x, cursor.y,
                cursor.x + desc.offsetX, cursor.y + desc.offsetY);
  GDShadowText(0, 200, 255, 192, 230, line);

  DM_TILE tile = dungeon->GetTile(cursor.x, cursor.y, map);
  // The bits above the lowest five are the tile's type and index the name and colour tables of
  // eight entries: 0x64 shifted by five gives 3, Stairs.
  int type = tile >> 5;
  GDShadowText(400, 20, kTileColours[type][0], kTileColours[type][1], kTileColours[type][2],
               kTileNames[type]);
  int n = 0;
  for (dm_Reference ref : dungeon->GetTileObjects(map, cursor.x, cursor.y)) ObjectLine(dungeon, ref, ++n);
  return true;
}

bool GraphicsDisplayer::DisplayVRKVersion(void*) {
  tUICoreInfo core = ShellHooks::CoreInfo();
  char line[128];
  std::snprintf(line, sizeof(line), "Vornak K%d.%d.%s Core %d (%s)", core.iVersionMajor,
                core.iVersionMinor, core.sRevision, core.iCoreCode, core.sCodeName);
  GDText(0, 0, 255, 255, 0, line);
  return true;
}

bool GraphicsDisplayer::DisplayTester(void* element) {
  Dungeon* dungeon = nullptr;
  int map = 0;
  // Without an element there is no dungeon, so GD_DisplayHelpText returns at once, yet the menus
  // and the diagonal are still drawn.
  if (element != nullptr) {
    dungeon = static_cast<Dungeon*>(Element(element)->GetParam("DUNGEON"));
    // "MAP" carries the number in the pointer value itself, so it is cast through intptr_t and not
    // dereferenced.
    map = static_cast<int32_t>(reinterpret_cast<intptr_t>(Element(element)->GetParam("MAP")));
  }
  // The pictures must be loaded before GD_DisplayHelpText looks them up, as empty slots draw
  // nothing. The flag spares later drawings the loading.
  if (!bLoadDoors) {
    GD_LoadDoors();
    bLoadDoors = true;
  }
  GD_DisplayHelpText(dungeon, map, 512);
  int x = 16;
  for (const tMenu& menu : kMenus) {
    GDShadowText(x, 16, 255, 255, 160, menu.heading);
    // y is moved on before each entry, so the first stands at 34 and the twelfth of LIST at 16 +
    // 12 x 18 = 232.
    int y = 16;
    for (const char* entry : menu.entries) {
      if (entry == nullptr) break;
      y += 18;
      GDShadowText(x, y, 192, 192, 0, entry);
    }
    x += 100;
  }
  for (int i = 0; i < 300; i++) ServerGFX::PutPixel(i, i, 255, 0, 255);
  return true;
}

bool GraphicsDisplayer::DisplayTester2(void* element) {
  int w = static_cast<int>(Width(element)), h = static_cast<int>(Height(element));
  ServerGFX::PutRectangle(0, 0, w, h, 96, 96, 96, true);
  ServerGFX::PutRectangle(20, 20, w - 20, h - 20, 144, 64, 0, true);
  return true;
}

bool GraphicsDisplayer::DisplayPanelWelcome(void* element) {
  unsigned int w = Width(element), h = Height(element);
  int iw = static_cast<int>(w), ih = static_cast<int>(h);
  // Later rectangles cover earlier ones, so the order makes the picture: grey ground, light top
  // and left edges, dark right and bottom edges that win in shared corners, then the brown field.
  ServerGFX::PutRectangle(0, 0, iw, ih, 96, 96, 96, true);
  ServerGFX::PutRectangle(0, 0, iw, 1, 128, 128, 128, true);
  ServerGFX::PutRectangle(0, 0, 1, ih, 128, 128, 128, true);
  ServerGFX::PutRectangle(iw - 1, 0, iw, ih, 64, 64, 64, true);
  ServerGFX::PutRectangle(0, ih - 1, iw, ih, 64, 64, 64, true);
  ServerGFX::PutRectangle(20, 20, iw - 20, ih - 20, 144, 64, 0, true);
  ServerGFX::PutRectangle(21, 21, iw, 22, 64, 64, 64, true);
  ServerGFX::PutRectangle(21, 21, 21, ih - 21, 64, 64, 64, true);
  ServerGFX::PutRectangle(iw - 21, 21, iw - 21, ih - 21, 128, 128, 128, true);
  ServerGFX::PutRectangle(21, ih - 21, iw - 21, ih - 21, 128, 128, 128, true);
  tUICoreInfo core = ShellHooks::CoreInfo();
  char version[64];
  std::snprintf(version, sizeof(version), "v %d.%d.%s", core.iVersionMajor, core.iVersionMinor,
                core.sRevision);
  // w is unsigned, so below 80 the subtraction wraps and the cast turns it into a negative x: 50
  // gives -30. At 640 the version stands at x 560, the two choices at 78 and 370.
  GDShadowText(static_cast<int>(w - 80), 2, 255, 255, 0, version);
  GDShadowText(static_cast<int>(w / 4), 80, 255, 255, 0, "Welcome to Vornak !");
  GDShadowText(static_cast<int>(w / 5 - 50), 160, 255, 255, 0, "Start New Dungeon");
  GDShadowText(static_cast<int>(w / 2 + 50), 160, 255, 255, 0, "Load Data");
  return true;
}

bool GraphicsDisplayer::DisplayPanelStartNewDungeon(void* element) {
  Background(element);
  return true;
}

// The directory is listed where it is: the process's current directory stays
// as it was, whatever other threads open meanwhile.
bool GraphicsDisplayer::DisplayPanelFileOp(void* element) {
  Background(element);
  GDShadowText(20, 20, 255, 255, 0, "File Directory:");
  // y is the height of the last line drawn and moves on before each file, so "Close" lands 40
  // pixels below the last one, or at 60 when none is listed.
  int y = 20;
  std::error_code error;
  // The overload with an error code reports failure instead of throwing, so a missing directory
  // just skips the list.
  if (std::filesystem::is_directory(ZPlatform::NativePath(kFileDirectory), error)) {
    char filter[16];
    std::snprintf(filter, sizeof(filter), "*.%s", kFileExtension);
    ZDirEntry entries;
    entries.SetFilters(filter);
    entries.SetDirectory(kFileDirectory);
    entries.RefreshDirEntries();
    int n = 0;
    for (entries.GetOnFirst(); entries.HasMoreFiles(); entries.GetNext()) {
      const std::string line = ZFormat("%02d: %s", n, entries.GetCurrentFilename());
      y += 20;
      // n counts from 0, so the second file, shown as "01:", gets the other colour. The choice is
      // fixed and follows no selection; a single file stays unmarked.
      if (n == 1) {
        GDShadowText(20, y, 192, 192, 255, line.c_str());
      } else {
        GDShadowText(20, y, 255, 255, 0, line.c_str());
      }
      n++;
    }
  }
  GDShadowText(20, y + 40, 255, 255, 0, "Close");
  return true;
}

bool GraphicsDisplayer::DisplayPanelAbout(void* element) {
  Background(element);
  GDShadowText(80, 160, 255, 255, 0, "Vornak v 0.9.x");
  GDShadowText(80, 180, 255, 255, 0, "A console toolkit for dungeon crawler data files");
  GDShadowText(80, 200, 255, 255, 0, "Thanks go to VO Vodavazod");
  int y = 220;
  for (const char* line : kAboutLines) {
    GDShadowText(80, y, 255, 255, 0, line);
    y += 20;
  }
  GDShadowText(80, 380, 255, 255, 0, "Close");
  return true;
}

// A free function, apart from the GraphicsDisplayer member of the same name; it draws nothing and
// reports success.
bool DisplayVRKVersion() { return true; }

bool DisplayWelcome() { return true; }

namespace {

const int kTestWidth = 448, kTestHeight = 272;

GImage* MakeTestPicture() {
  const int w = kTestWidth, h = kTestHeight;
  GImage* picture = new GImage();
  picture->SetDimensions(w, h);
  picture->Fill(MakeColor4(102, 102, 102, 0));
  // The rectangles are painted from the outside in, each leaving a rim of the one before. The last
  // starts 2 pixels further in but keeps the same right and lower bounds, so the darker brown
  // shows at the top and left alone.
  picture->FillRect(MakeColor4(136, 136, 136, 0), 0, 0, w, h);
  picture->FillRect(MakeColor4(102, 102, 102, 0), 2, 2, w - 2, h - 2);
  picture->FillRect(MakeColor4(68, 68, 68, 0), 22, 22, w - 22, h - 22);
  picture->FillRect(MakeColor4(102, 34, 0, 0), 24, 24, w - 24, h - 24);
  picture->FillRect(MakeColor4(136, 68, 0, 0), 26, 26, w - 24, h - 24);
  return picture;
}

}  // namespace

bool DisplayTest() {
  // Taken first, so that the lock covers the making of the two statics as well as the blit.
  SDLLock lock;
  // Made on the first call and kept for the life of the program.
  static GImage* picture = MakeTestPicture();
  static BlitSurface* surface = new BlitSurface(picture);
  // Half the space left over on each axis centres the picture: a 1024 x 768 screen gives (288,
  // 248).
  ServerGFX::PutBlitSurface(surface, (ServerGFX::GetScreenWidth() - kTestWidth) / 2,
                            (ServerGFX::GetScreenHeight() - kTestHeight) / 2);
  return true;
}
