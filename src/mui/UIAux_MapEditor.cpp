#include "mui/UIAux_MapEditor.h"

#include <algorithm>
#include <cstdint>

#include "dungeon/Dungeon.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerGFX.h"

namespace {

// Key codes of the key-state table and its "just pressed" state.
const int kKeyPageUp = 280, kKeyPageDown = 281, kKeyDigit0 = 48, kKeyDigit1 = 49;
const int kPressed = 1;
const int kGrid = 32;
const int kNoDungeonMaps = 256;

bool Pressed(const int* keys, int key) { return keys != nullptr && keys[key] == kPressed; }

// The cell column or row under a pixel of the element, or -1 left of or
// above the map picture (a division alone would put the 15 pixels before the
// picture in cell 0).
int RawCellOf(int pixel, int origin) {
  return pixel < origin ? -1 : (pixel - origin) / GraphicsDisplayer::kCellSize;
}

// The cursor keeps to the grid: a pointer beside the picture sets it on the
// nearest cell.
int Clamped(int cell) { return std::min(std::max(cell, 0), kGrid - 1); }

// The tile bytes and marks of the cell and its four neighbours, to tell
// whether an event changed any of them.
struct tCellState {
  DM_TILE tiles[5];
  int marks[5];
  bool operator==(const tCellState& o) const {
    return std::equal(tiles, tiles + 5, o.tiles) && std::equal(marks, marks + 5, o.marks);
  }
};

const int kCross[5][2] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};

bool InGrid(int x, int y) { return x >= 0 && x < kGrid && y >= 0 && y < kGrid; }

// A cell of the map's own width by height, where edits may land; the rest of
// the grid is drawn darkened and never stored with the map.
bool OnMap(const Dungeon* d, int map, int x, int y) {
  return x >= 0 && x < d->GetMapWidth(map) && y >= 0 && y < d->GetMapHeight(map);
}

tCellState StateAround(const Dungeon* d, int map, int cx, int cy) {
  tCellState s{};
  if (d == nullptr || map < 0 || map >= d->GetNumberOfMaps()) return s;
  for (int i = 0; i < 5; i++) {
    int x = cx + kCross[i][0], y = cy + kCross[i][1];
    if (!InGrid(x, y)) continue;
    s.tiles[i] = d->maps[map].tiles[x * 256 + y];
    s.marks[i] = d->GetMarkOnTile(map, x, y);
  }
  return s;
}

}  // namespace

bool UIAux_MapEditor(void* element, int* keys, tMouseState mouse) {
  UIElement* e = static_cast<UIElement*>(element);
  if (e == nullptr) return true;
  Dungeon* d = static_cast<Dungeon*>(e->GetParam("DUNGEON"));
  const int maps = d != nullptr ? d->GetNumberOfMaps() : kNoDungeonMaps;
  const int oldMap = GetIntParam(e, "MAP");
  const int oldX = GetIntParam(e, "CURSORX"), oldY = GetIntParam(e, "CURSORY");
  int map = oldMap;

  if (Pressed(keys, kKeyPageUp) || (mouse.bWheelUp && mouse.bButtonDown)) {
    map = std::max(map - 1, 0);
  } else if (Pressed(keys, kKeyPageDown) || (mouse.bWheelDown && mouse.bButtonDown)) {
    // A dungeon of no maps keeps "MAP" at 0.
    map = std::max(std::min(map + 1, maps - 1), 0);
  } else {
    int mark = 0;
    while (mark < 4 && !Pressed(keys, kKeyDigit1 + mark)) mark++;
    if (mark < 4) {
      SetIntParam(e, "MARKER", mark + 1);
    } else if (Pressed(keys, kKeyDigit0)) {
      SetIntParam(e, "MARKER", 0);  // back to painting
    }
  }
  if (map != oldMap) SetIntParam(e, "MAP", map);

  const int rawX = RawCellOf(mouse.x, GraphicsDisplayer::kMapPictureX),
            rawY = RawCellOf(mouse.y, GraphicsDisplayer::kMapPictureY);
  const int cx = Clamped(rawX), cy = Clamped(rawY);
  SetIntParam(e, "CURSORX", cx);
  SetIntParam(e, "CURSORY", cy);

  const tCellState before = StateAround(d, map, cx, cy);
  const bool acting = mouse.bButtonDown || mouse.bHeld;
  const int marker = GetIntParam(e, "MARKER");
  // Buttons edit only under the pointer: a press beside the map picture or
  // on a darkened cell changes nothing, though the cursor moved to the
  // nearest cell.
  if (d != nullptr && map >= 0 && map < d->GetNumberOfMaps() && OnMap(d, map, rawX, rawY)) {
    if (marker == 0) {
      if (mouse.bLeft && acting) {
        d->SetTileType(map, cx, cy, DM_TILE_FLOOR);
      } else if (mouse.bRight && acting) {
        d->SetTileType(map, cx, cy, DM_TILE_WALL);
      }
    } else if (marker >= 1 && marker <= 4 && mouse.bLeft && acting) {
      for (const auto& step : kCross) {
        int x = cx + step[0], y = cy + step[1];
        if (OnMap(d, map, x, y)) d->SetMarkOnTile(map, x, y, marker);
      }
    }
  }

  // In console mode no refresh thread runs: what changed is drawn here.
  bool changed = map != oldMap || cx != oldX || cy != oldY ||
                 !(StateAround(d, map, cx, cy) == before);
  if (changed && !ServerGFX::IsRunning()) ServerGFX::Display();
  return true;
}
