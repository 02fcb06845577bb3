// The map renderer: one map of a dungeon drawn into a picture.
#include <cmath>
#include <cstdint>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "dungeon/Dungeon.h"
#include "mui/GFXAux.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/ServerGFX.h"

namespace {

// A map's firstObject table is laid out in steps of this 32 (x * 32 + y), while its tiles array
// steps by 256 (x * 256 + y); mixing the two strides reads another cell.
const int kGrid = 32;
const int kBaseCell = 16;
// Cells wider than this are refused: the picture would not fit in memory.
const int kMaxCell = 1024;

// Tile picture indices.
enum {
  // DrawTile uses the tile type itself as index for walls, floors, teleporters and externs, so
  // those four pictures must stay at the number of their type.
  kPicWall = 0,
  kPicFloor = 1,
  kPicOpenPit = 2,
  kPicStairs = 3,
  kPicDoor = 4,
  kPicTeleporter = 5,
  kPicImaginaryTrickWall = 6,
  kPicExtern = 7,
  kPicClosedTrickWall = 8,
  kPicOpenTrickWall = 9,
  kPicHiddenImaginaryPit = 10,
  kPicHiddenPit = 11,
  kPicImaginaryPit = 12,
  kPicClosedPit = 13,
};

// Tile flag bits by type.
const int kPitOpen = 0x08, kPitHidden = 0x04, kPitImaginary = 0x01;
// The same bit means different things by type: 0x04 is hidden for a pit, open for a trick wall,
// closed for a door and up for stairs. Look at the type before testing a flag.
const int kTrickOpen = 0x04, kTrickImaginary = 0x01;
const int kDoorClosed = 0x04, kDoorNorthSouth = 0x08;
const int kStairsUp = 0x04, kStairsNorthSouth = 0x08;

const int kCategoryDoor = 0, kCategoryTeleporter = 1, kCategoryActuator = 3,
          kCategoryCreature = 4;

unsigned long Colour(unsigned int r, unsigned int g, unsigned int b) {
  return MakeColor4(r, g, b, 0);
}

int TileType(DM_TILE tile) { return tile >> 5; }

// Open counts only when the pit is neither hidden nor imaginary: 0x08 gives the open pit, but 0x09
// gives the imaginary one and 0x0C the hidden one.
int PitPicture(int flags) {
  bool open = flags & kPitOpen, hidden = flags & kPitHidden, imaginary = flags & kPitImaginary;
  if (!open && !hidden && !imaginary) return kPicClosedPit;
  if (imaginary && !hidden) return kPicImaginaryPit;
  if (hidden && !imaginary) return kPicHiddenPit;
  if (hidden && imaginary) return kPicHiddenImaginaryPit;
  return kPicOpenPit;
}

// An imaginary trick wall gets the same picture whether open or closed, so 0x01 and 0x05 look
// alike.
int TrickWallPicture(int flags) {
  bool open = flags & kTrickOpen, imaginary = flags & kTrickImaginary;
  if (!open && !imaginary) return kPicClosedTrickWall;
  if (open && !imaginary) return kPicOpenTrickWall;
  return kPicImaginaryTrickWall;
}

// Everything one rendering needs besides the cell.
struct tRender {
  GImage* target;
  const Dungeon* dungeon;
  int map;
  int t;    // cell size in pixels
  float s;  // door scale: the map's scale, 1 where scale 0 gives 16-pixel cells
  int ox, oy;
  GImage** tiles;
  int width, height;  // the map's own size in cells
};

// The bar and the posts of a door are laid out on a 16-pixel cell: n of
// those pixels at the map's scale, the fraction cut off.
int DoorPixels(int n, float s) { return static_cast<int>(std::trunc(static_cast<float>(n) * s)); }

// At scale 1 a closed door without the north-south flag has its bar from x 7 to 9 over the full
// height, and posts from x 6 to 10 in the top and bottom 3 pixels. The other direction swaps the
// axes. The posts come after the bar because they cover its ends.
void DrawDoor(const tRender& r, int x0, int y0, int flags) {
  const int t = r.t;
  const int p3 = DoorPixels(3, r.s), p6 = DoorPixels(6, r.s), p7 = DoorPixels(7, r.s),
            p9 = DoorPixels(9, r.s), p10 = DoorPixels(10, r.s);
  r.target->Paste(r.tiles[kPicDoor], x0, y0);
  const unsigned long black = Colour(0, 0, 0);
  if (!(flags & kDoorNorthSouth)) {
    if (flags & kDoorClosed) {
      r.target->FillRect(Colour(255, 255, 0), x0 + p7, y0, x0 + p9, y0 + t);
    }
    r.target->FillRect(black, x0 + p6, y0, x0 + p10, y0 + p3);
    r.target->FillRect(black, x0 + p6, y0 + t - p3, x0 + p10, y0 + t);
  } else {
    if (flags & kDoorClosed) {
      r.target->FillRect(Colour(255, 255, 0), x0, y0 + p7, x0 + t, y0 + p9);
    }
    r.target->FillRect(black, x0, y0 + p6, x0 + p3, y0 + p10);
    r.target->FillRect(black, x0 + t - p3, y0 + p6, x0 + t, y0 + p10);
  }
}

void DrawStairs(const tRender& r, int x, int y, int x0, int y0, int flags) {
  r.target->Paste(r.tiles[kPicStairs], x0, y0);
  // A neighbour counts as open when its type is anything but wall. On the edge of the grid the
  // coordinates asked for go one cell beyond it, to -1 or 32.
  auto open = [&](int nx, int ny) {
    return TileType(r.dungeon->GetTile(nx, ny, r.map)) != DM_TILE_WALL;
  };
  bool north = open(x, y - 1), east = open(x + 1, y), south = open(x, y + 1),
       west = open(x - 1, y);
  bool up = flags & kStairsUp;
  int i;
  if (flags & kStairsNorthSouth) {
    // Picture 2 needs an open north side when leading up, or a walled north side and an open south
    // side when leading down; all else gives 0. With both sides open, stairs down therefore get
    // picture 0.
    i = ((north && up) || (!north && south && !up)) ? 2 : 0;
  } else {
    i = 1;
    if (west && !up) i = 3;
    if (east && up) i = 3;
  }
  r.target->Paste(gStairsset[i], x0, y0);
  int f = up ? 0 : 1;
  r.target->PasteWithMaskFlip(gArrow[f], gArrowMask[f], f == 1, false, x0, y0, true);
}

void DrawTile(const tRender& r, int x, int y) {
  const DM_TILE tile = r.dungeon->maps[r.map].tiles[x * 256 + y];
  // The type is the top three bits and the flags are the low four; bit 4 belongs to neither and
  // has no effect on the picture. A tile of 0x2C has type 1 and flags 0x0C.
  const int type = TileType(tile), flags = tile & 0x0F;
  const int x0 = (r.ox + x) * r.t, y0 = (r.oy + y) * r.t;
  switch (type) {
    case DM_TILE_WALL:
    case DM_TILE_FLOOR:
    case DM_TILE_TELEPORTER:
    case DM_TILE_EXTERN:
      r.target->Paste(r.tiles[type], x0, y0);
      break;
    case DM_TILE_PIT:
      r.target->Paste(r.tiles[PitPicture(flags)], x0, y0);
      break;
    case DM_TILE_TRICKWALL:
      r.target->Paste(r.tiles[TrickWallPicture(flags)], x0, y0);
      break;
    case DM_TILE_DOOR:
      DrawDoor(r, x0, y0, flags);
      break;
    case DM_TILE_STAIRS:
      DrawStairs(r, x, y, x0, y0, flags);
      break;
    default:
      break;
  }
  // Cells of the 32 by 32 grid outside the map's own size are still drawn, but dimmed: on a map 20
  // wide that starts at x = 20.
  if (x > r.width - 1 || y > r.height - 1) {
    r.target->Brightness(x0, y0, x0 + r.t, y0 + r.t, 0.5f);
  }
  if (!r.dungeon->markBuffer.empty()) {
    static const unsigned int kMarkColours[5][3] = {
        {200, 200, 100}, {100, 200, 100}, {200, 100, 100}, {100, 200, 200}, {128, 128, 128}};
    int mark = r.dungeon->GetMarkOnTile(r.map, x, y);
    if (mark != 0) {
      // Marks 1 to 4 take the first four colours; any other mark that isn't 0 takes the last one,
      // the grey, which also keeps the index inside the table.
      const unsigned int* c = kMarkColours[mark >= 1 && mark <= 4 ? mark - 1 : 4];
      r.target->ColorFilter(x0, y0, x0 + r.t, y0 + r.t, Colour(c[0], c[1], c[2]), 1.5f);
    }
  }
}

void DrawSpot(const tRender& r, int category, int x, int y) {
  r.target->PasteWithMask(gSpots[category], gSpotMask, x, y, true);
}

void DrawObjects(const tRender& r, int x, int y) {
  const Dungeon* d = r.dungeon;
  const int type = TileType(d->maps[r.map].tiles[x * 256 + y]);
  const int x0 = (r.ox + x) * r.t, y0 = (r.oy + y) * r.t, q = r.t / 4;
  const bool centreCreatures = d->kind == Dungeon::KIND_SKULLKEEP;
  // The callback returns true for a reference without a record as well, so such an object is
  // passed over in the same way as one that was drawn.
  d->WalkChain(d->maps[r.map].firstObject[x * kGrid + y], [&](dm_Reference ref) {
    const int k = Dungeon::ReferenceCategory(ref);
    const int cell = Dungeon::ReferenceCell(ref);
    const uint8_t* record = d->GetItemPointer(k, Dungeon::ReferenceIndex(ref));
    if (record == nullptr) return true;
    if (d->kind == Dungeon::KIND_MASTER && k == kCategoryActuator && type != DM_TILE_WALL) {
      // The upper four bits hold the ornament number counted from 1, with 0 for none: 0x30 gives n
      // = 3 and reads floorOrnaments[2]. Only decorations below 16 have a picture here.
      int n = record[5] >> 4;
      if (n != 0) {
        int decoration = d->maps[r.map].floorOrnaments[n - 1];
        if (decoration < 16) r.target->Paste(gFloorDecorations[decoration], x0, y0);
      }
    }
    // Objects that are not centred get a spot on walls and floors only; on a pit or on stairs, for
    // example, they leave none.
    bool centred = (k == kCategoryActuator && type == DM_TILE_FLOOR) || k == kCategoryDoor ||
                   k == kCategoryTeleporter || (k == kCategoryCreature && centreCreatures);
    if (centred) {
      DrawSpot(r, k, x0 + q, y0 + q);
    } else if (type == DM_TILE_WALL) {
      // On a wall the cell picks a side, clockwise from the top. With 16-pixel cells q is 4, so
      // cell 1 puts the spot at (8, 4), on the right.
      static const int kSide[4][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
      DrawSpot(r, k, x0 + kSide[cell][0] * q, y0 + kSide[cell][1] * q);
    } else if (type == DM_TILE_FLOOR) {
      static const int kQuarter[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
      if (k == kCategoryCreature) {
        // Two bits hold the group's size less one, so 0x40 in this byte means three creatures. The
        // result is 1 to 4, which fits kQuarter; the spots fill the quarters from the top left,
        // whatever cell the reference names.
        int creatures = ((record[14] >> 5) & 3) + 1;
        for (int i = 0; i < creatures; i++) {
          DrawSpot(r, k, x0 + kQuarter[i][0] * q, y0 + kQuarter[i][1] * q);
        }
      } else {
        DrawSpot(r, k, x0 + kQuarter[cell][0] * q, y0 + kQuarter[cell][1] * q);
      }
    }
    return true;
  });
}

}  // namespace

bool GFXAux_InitDispDunParams(tDispDunParams* params) {
  if (params == nullptr) return false;
  *params = tDispDunParams{};
  params->keepSize = true;
  params->scale = 1.0f;
  params->flags[0] = true;
  params->flags[4] = true;
  return true;
}

bool GraphicsDisplayer::DisplayDungeon(GImage* target, Dungeon* dungeon, tDispDunParams params) {
  int t = kBaseCell;
  if (params.scale != 0.0f) {
    // The bound is tested before the conversion, since a float too large for an int has no defined
    // result. Scale 1.5 gives 24-pixel cells and scale 64 the largest, 1024.
    if (!(params.scale * kBaseCell < kMaxCell + 1)) return false;  // NaN too
    t = static_cast<int>(std::trunc(kBaseCell * params.scale));
  }
  if (params.scale < 0.0f || target == nullptr) return false;
  if (params.trace) {
    ZConsole::Print("Displaying D(%08llx) MAP(%03d)...\n",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(dungeon)),
                    params.map);
  }
  // A small scale can truncate to nothing: 0.05 gives 0.8 and so t = 0, which is refused here.
  if (dungeon == nullptr || t < 1) return false;
  // DrawTile and DrawObjects paste from the shared tileset, spot, stairs and arrow pictures, so
  // these have to be loaded before the loops below.
  GFXAux_CheckDefaultTileset();
  GFXAux_LoadTinySpots();
  GFXAux_LoadStairsArrows();
  // A map the dungeon does not have is not drawn.
  if (params.map >= static_cast<uint32_t>(dungeon->GetNumberOfMaps())) return false;
  // The check above was made on the unsigned value, so a map number of -1 cast by a caller arrives
  // as a huge one and is refused.
  const int map = static_cast<int>(params.map);

  tRender r{};
  r.target = target;
  r.dungeon = dungeon;
  r.map = map;
  r.t = t;
  r.s = params.scale != 0.0f ? params.scale : 1.0f;
  int maxX = 0, maxY = 0;
  if (params.allMaps) {
    // The picture holds every map at its offsets; the map drawn sits at its
    // own.
    for (int m = 0; m < dungeon->GetNumberOfMaps(); m++) {
      if (dungeon->descriptors[m].offsetX > maxX) maxX = dungeon->descriptors[m].offsetX;
      if (dungeon->descriptors[m].offsetY > maxY) maxY = dungeon->descriptors[m].offsetY;
    }
    r.ox = dungeon->descriptors[map].offsetX;
    r.oy = dungeon->descriptors[map].offsetY;
  }
  // With keepSize the target is neither flushed nor resized, so the caller must have given it its
  // dimensions. Otherwise the largest offsets decide: 10 across with 16-pixel cells makes (10 +
  // 32) * 16 = 672 pixels.
  if (!params.keepSize) {
    target->Flush();
    if (!target->SetDimensions(static_cast<unsigned int>((maxX + kGrid) * t),
                               static_cast<unsigned int>((maxY + kGrid) * t))) {
      return false;
    }
  }
  r.width = dungeon->GetMapWidth(map);
  r.height = dungeon->GetMapHeight(map);
  int w = kGrid, h = kGrid;
  if (params.mapSizeOnly) {
    w = r.width;
    h = r.height;
  }
  // Only the first picture of the given tileset is tested; if it is missing or not valid, the
  // whole default set is used.
  r.tiles = params.tileset != nullptr && params.tileset[0] != nullptr &&
                    params.tileset[0]->IsValid()
                ? params.tileset
                : gDefaultTileset;

  for (int x = 0; x < w; x++) {
    for (int y = 0; y < h; y++) {
      if (params.mapSizeOnly && TileType(dungeon->maps[map].tiles[x * 256 + y]) == DM_TILE_EXTERN) {
        continue;
      }
      DrawTile(r, x, y);
    }
  }
  // Objects wait for a second pass so that no tile is pasted over a spot. They also land on top of
  // the dimming and the mark colours.
  for (int x = 0; x < w; x++) {
    for (int y = 0; y < h; y++) DrawObjects(r, x, y);
  }
  return false;
}

bool GraphicsDisplayer::DisplayMapLayout(void* element) {
  static uint32_t layoutMap = 0;
  static GImage* layout = nullptr;
  tDispDunParams params{};
  GFXAux_InitDispDunParams(&params);
  UIElement* e = static_cast<UIElement*>(element);
  Dungeon* dungeon = nullptr;
  if (e != nullptr) {
    dungeon = static_cast<Dungeon*>(e->GetParam("DUNGEON"));
    layoutMap = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e->GetParam("MAP")));
  }
  params.map = layoutMap;
  params.dungeon = dungeon;
  // This also covers a null element, whose dungeon stays null, so e can be used freely below.
  if (dungeon == nullptr) return false;
  params.packageName = "master";
  params.tilesetName = "stone";
  // DisplayDungeon checks the map number only later, so the index into extDescriptors needs its
  // own bound here.
  if (dungeon->kind == Dungeon::KIND_SKULLKEEP && params.map < Dungeon::kMaxMaps) {
    static const char* const kWallSets[6] = {"void",    "thicket",    "cave",
                                             "stone",   "stone.roof", "thicket.fog"};
    int set = dungeon->extDescriptors[params.map].byte14 >> 4;
    params.packageName = "skullkeep";
    params.tilesetName = set < 6 ? kWallSets[set] : "stone";
  }
  // The picture is made once and kept between calls. The defaults set keepSize, so it must be
  // sized here: 512 pixels are 32 cells of 16 at scale 1.
  if (layout == nullptr) {
    layout = new GImage();
    unsigned int side = static_cast<unsigned int>(512 * params.scale);
    layout->SetDimensions(side, side);
  }
  DisplayDungeon(layout, dungeon, params);
  ServerGFX::PutImage(layout, e->GetX(), e->GetY());
  return true;
}

bool GraphicsDisplayer::PanelMap_UI(void* element) {
  if (element != nullptr) static_cast<UIElement*>(element)->GetParam("DUNGEON");
  return true;
}
