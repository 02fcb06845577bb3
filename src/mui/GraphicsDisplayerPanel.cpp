// The map panel: the display callback of the map element.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/GImage.h"
#include "dungeon/Dungeon.h"
#include "dungeon/XAnalyser.h"
#include "mui/GDText.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerGFX.h"
#include "mui/ShellHooks.h"
#include "mui/UIElement.h"
#include "mui/VRKX_Strings.h"

namespace {

// The inspector's text and the object list share this left edge; the list starts at
// kListedObjectsY, below the inspector's lowest row at 150.
const int kInspectorX = 610;
const int kListedObjectsY = 180;
// The bars grow upwards from y 590 and reach y 440 when full. DrawCategoryBars also has level
// marks written as plain numbers that depend on this bottom and height.
const int kBarBottom = 590, kBarHeight = 150, kBarsX = 620, kBarWidth = 10;
const int kGrid = 32;

// One and a half times the colour value, capped at 255: 100 becomes 150, and 200 would be 300 and
// becomes 255.
unsigned int Bright(unsigned int c) { return std::min(c * 3 / 2, 255u); }

// The tileset the map is drawn with: tileset 0 of the project for the first
// game, the map's wall set for the second game and the Beholder games.
GImage** MapTileset(UIElement* e, const Dungeon* d, int map) {
  // A null result is a valid answer: DisplayDungeon then draws with its default tileset.
  void* project = e->GetParam("PROJECT");
  if (project == nullptr) return nullptr;
  switch (d->kind) {
    case 1:
    case 2:
      return ShellHooks::ProjectTileset(project, 0);
    case Dungeon::KIND_SKULLKEEP:
    case Dungeon::KIND_BEHOLDER:
      return ShellHooks::ProjectTileset(project, d->extDescriptors[map].byte14 >> 4);
    default:
      return nullptr;
  }
}

// Expects a map number already checked against the dungeon, because MapTileset may index
// extDescriptors with it. The picture is kept between calls and, as keepSize is set by default,
// gets its size only when it is made.
void DrawMapPicture(UIElement* e, Dungeon* d, int map, int cx, int cy) {
  static GImage* picture = nullptr;
  tDispDunParams params{};
  GFXAux_InitDispDunParams(&params);
  params.flags[2] = true;
  params.map = static_cast<uint32_t>(map);
  params.tileset = MapTileset(e, d, map);
  if (picture == nullptr) {
    picture = new GImage();
    unsigned int side = static_cast<unsigned int>(512 * params.scale);
    picture->SetDimensions(side, side);
  }
  GraphicsDisplayer::DisplayDungeon(picture, d, params);
  // A cursor coordinate of -1 means that no cell is chosen. The highlight is measured in kCellSize
  // while the map is drawn at the default scale of 1, so changing the scale here means changing
  // the highlight too.
  if (cx != -1 && cy != -1) {
    const int c = GraphicsDisplayer::kCellSize;
    picture->ColorRectAdd(c * cx, c * cy, c * (cx + 1), c * (cy + 1), MakeColor4(32, 128, 32, 0),
                          1.0f);
  }
  ServerGFX::PutImage(picture, e->GetX() + GraphicsDisplayer::kMapPictureX,
                      e->GetY() + GraphicsDisplayer::kMapPictureY);
}

void DrawMapList(const Dungeon* d, int map) {
  char text[16];
  for (int i = 0; i < d->GetNumberOfMaps(); i++) {
    std::snprintf(text, sizeof(text), "%02d", i);
    if (i == map) {
      GDShadowText(2, 40 + 18 * i, 220, 220, 192, text);
    } else {
      GDShadowText(2, 40 + 18 * i, 96, 96, 96, text);
    }
  }
}

// The caller must have checked that the cursor lies in the grid, since cx and cy index the tiles
// directly.
void DrawInspector(const Dungeon* d, int map, int cx, int cy) {
  char text[96];
  const DM_TILE tile = d->maps[map].tiles[cx * 256 + cy];
  const int type = tile >> 5;
  const uint32_t* c = VRKX_Colors_iDMTiles[type];
  // Writes one row in the colour of the tile's type. It goes through the same text buffer as the
  // other rows, which works because each row is put out before the next is formatted.
  auto line = [&](int y, const char* format, auto... args) {
    std::snprintf(text, sizeof(text), format, args...);
    GDText(kInspectorX, y, c[0], c[1], c[2], text);
  };
  std::snprintf(text, sizeof(text), "CURSOR : %02d %02d", cx, cy);
  GDText(kInspectorX, 10, 220, 220, 192, text);
  std::snprintf(text, sizeof(text), "TILE : (%d) %s", type, VRKX_Strings_sDMTiles[type]);
  GDText(kInspectorX, 30, Bright(c[0]), Bright(c[1]), Bright(c[2]), text);
  // Bit 4 of the tile, the one between the type and the four flag bits.
  line(50, "ITEM : %d", (tile >> 4) & 1);
  line(70, "FUNC : %d", tile & 0x0F);
  // The bits are read as the map renderer reads them, so text and picture agree: pit flags of 0x0C
  // show OPEN 1, HIDDEN 1 and IMAGINARY 0. A change of a flag's meaning has to be made in both
  // places.
  switch (type) {
    case DM_TILE_WALL:
    case DM_TILE_FLOOR:
      line(90, "RANDOM SEED : %02d", tile & 0x0F);
      break;
    case DM_TILE_PIT:
      line(90, "OPEN : %d", (tile >> 3) & 1);
      line(110, "HIDDEN : %d", (tile >> 2) & 1);
      line(130, "IMAGINARY : %d", tile & 1);
      break;
    case DM_TILE_STAIRS:
      line(90, "LEADING : %s", VRKX_Strings_sDMStairsLead[(tile >> 2) & 1]);
      line(110, "DIRECTION : %s", VRKX_Strings_sDMDirection[(tile >> 3) & 1]);
      break;
    case DM_TILE_DOOR:
      line(90, "CLOSED : %d", (tile >> 2) & 1);
      line(110, "DIRECTION : %s", VRKX_Strings_sDMDirection[(tile >> 3) & 1]);
      break;
    case DM_TILE_TELEPORTER:
      line(90, "OPEN : %d", (tile >> 3) & 1);
      line(110, "HAZE : %d", (tile >> 2) & 1);
      break;
    case DM_TILE_TRICKWALL:
      line(90, "OPEN : %d", (tile >> 2) & 1);
      line(110, "IMAGINARY : %d", tile & 1);
      break;
    default:
      break;
  }
  GDText(kInspectorX, 150, 220, 192, 220, "--------");
  // Face tiles can be read only when the dungeon has a face buffer. The casts to uint8_t hold each
  // value to two hex digits.
  if (d->faceBuffer != nullptr) {
    std::snprintf(text, sizeof(text), "F: %02X %02X %02X %02X",
                  static_cast<uint8_t>(d->GetFaceTile(map, cx, cy, 0)),
                  static_cast<uint8_t>(d->GetFaceTile(map, cx, cy, 1)),
                  static_cast<uint8_t>(d->GetFaceTile(map, cx, cy, 2)),
                  static_cast<uint8_t>(d->GetFaceTile(map, cx, cy, 3)));
    GDText(kInspectorX, 120, 220, 255, 220, text);
  }
}

void DrawCellObjects(const Dungeon* d, int map, int cx, int cy) {
  const bool onWall = (d->maps[map].tiles[cx * 256 + cy] >> 5) == DM_TILE_WALL;
  int y = kListedObjectsY;
  // Lists the cell's chain in its own order, one row of 20 pixels for each object, with no limit
  // on the number of rows.
  d->WalkChain(d->maps[map].firstObject[cx * kGrid + cy], [&](dm_Reference ref) {
    const int k = Dungeon::ReferenceCategory(ref);
    const char* name = VRKX_ObjectName(k, d->GetBaseTypeFromReference(ref), onWall);
    char text[64];
    // A creature name fills its row without a terminator at most.
    std::snprintf(text, sizeof(text), "%X:%03X %.31s", k, Dungeon::ReferenceIndex(ref), name);
    const uint32_t* c = VRKX_Colors_iDMDBColorMark[k];
    GDText(kInspectorX, y, c[0], c[1], c[2], text);
    y += 20;
    return true;
  });
}

void DrawCategoryBars(UIElement* e, Dungeon* d) {
  // The report of the first dungeon the element shows, made once for the
  // element; the element keeps how it went ("REPORTED", see
  // GraphicsDisplayer::kReportWritten), for the one who showed it. The
  // analyser goes when it is done: the element's dungeon may be replaced.
  if (GetIntParam(e, "REPORTED") == GraphicsDisplayer::kReportNotYet) {
    std::unique_ptr<XAnalyser> analyser = std::make_unique<XAnalyser>(d);
    analyser->Analyse();
    const bool written = analyser->Report();
    // The outcome is stored for a failure too, so a report that could not be written is not tried
    // again at the next drawing.
    SetIntParam(e, "REPORTED", written ? GraphicsDisplayer::kReportWritten : GraphicsDisplayer::kReportFailed);
  }
  for (int i = 0; i < kGFXCategories; i++) {
    const int x1 = kBarsX + kBarWidth * i, x2 = x1 + kBarWidth;
    // A count above the lists' capacity fills the bar and no more.
    const int count = std::min<int>(d->header.objectCounts[i], Dungeon::kListCapacity);
    // The multiplication has to come first: in whole numbers count / kListCapacity is 0 for every
    // list that isn't full. A half-full list gives 75 pixels.
    const int h = kBarHeight * count / Dungeon::kListCapacity;
    const uint32_t* c = VRKX_Colors_iDMDBColorMark[i];
    // These three share the bar's bottom, and their tops mark a half, a quarter and three quarters
    // of its height: 590 - 75 = 515, 590 - 37 = 553 and 590 - 112 = 478. The coloured bar is drawn
    // after them and the white frame last.
    ServerGFX::PutRectangle(x1, 515, x2, kBarBottom, 128, 128, 128, false);
    ServerGFX::PutRectangle(x1, 553, x2, kBarBottom, 96, 96, 96, false);
    ServerGFX::PutRectangle(x1, 478, x2, kBarBottom, 96, 96, 96, false);
    ServerGFX::PutRectangle(x1, kBarBottom - h, x2, kBarBottom, static_cast<int>(c[0]),
                            static_cast<int>(c[1]), static_cast<int>(c[2]), true);
    ServerGFX::PutRectangle(x1, kBarBottom - kBarHeight, x2, kBarBottom, 255, 255, 255, false);
  }
}

}  // namespace

bool GraphicsDisplayer::DisplayPanelMap(void* element) {
  UIElement* e = static_cast<UIElement*>(element);
  if (e == nullptr) return true;
  Dungeon* d = static_cast<Dungeon*>(e->GetParam("DUNGEON"));
  const int map = GetIntParam(e, "MAP");
  char text[64];
  if (d == nullptr) {
    GDShadowText(0, 0, 255, 255, 0, "NO MAP");
    return true;
  }
  // The second number is that of the last map, not the count: a dungeon of 14 maps shows 13.
  std::snprintf(text, sizeof(text), "DUNGEON %02d / %02d MAPS", map, d->GetNumberOfMaps() - 1);
  GDShadowText(0, 0, 255, 255, 0, text);
  // A map the dungeon does not have (a dungeon of no maps, or "MAP" set
  // beyond its count) shows the header alone.
  if (map < 0 || map >= d->GetNumberOfMaps()) return true;
  std::snprintf(text, sizeof(text), "OFFSET %02d / %02d", d->descriptors[map].offsetX,
                d->descriptors[map].offsetY);
  GDShadowText(0, 20, 255, 128, 255, text);
  // Both are handed to DrawMapPicture unchecked, as it does its own test for -1; the stricter grid
  // test further down guards the array accesses of the inspector.
  int cx = GetIntParam(e, "CURSORX"), cy = GetIntParam(e, "CURSORY");
  DrawMapPicture(e, d, map, cx, cy);
  DrawMapList(d, map);
  // The inspector shows a cell of the grid only.
  if (cx >= 0 && cx < kGrid && cy >= 0 && cy < kGrid) {
    DrawInspector(d, map, cx, cy);
    DrawCellObjects(d, map, cx, cy);
  }
  // The bars describe the whole dungeon, so they are drawn with or without a chosen cell.
  DrawCategoryBars(e, d);
  return true;
}
