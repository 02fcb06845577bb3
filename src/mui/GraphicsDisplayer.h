#ifndef VORNAK_MUI_GRAPHICSDISPLAYER_H
#define VORNAK_MUI_GRAPHICSDISPLAYER_H

#include <cstdint>

#include "mui/UIElement.h"

class Dungeon;
class GImage;

// A cell of the map, in cells.
struct tDispMapInterface {
  int32_t x;
  int32_t y;
};

// The options of one map rendering, passed by value. GFXAux_InitDispDunParams
// gives the defaults noted beside each field.
struct tDispDunParams {
  uint32_t reserved;          // 0; read by no operation
  Dungeon* dungeon;           // null; DisplayMapLayout keeps its dungeon here
  const char* packageName;    // null; folder of a tileset under packages
  const char* tilesetName;    // null; tileset within that folder
  GImage** tileset;           // null; 16 tile pictures of a project tileset
  bool trace;                 // false; print a line before drawing
  uint32_t map;               // 0; the map to draw
  bool allMaps;               // false; size the picture for every map's offsets
  bool keepSize;              // true; false empties and resizes the target
  float scale;                // 1.0; a cell is 16 x scale pixels
  bool mapSizeOnly;           // false; only the map's own cells, extern cells skipped
  bool flags[5];              // true, false, false, false, true; read by no operation
};

bool GFXAux_InitDispDunParams(tDispDunParams* params);

// The object through which an element is drawn: the display callback and the
// element it draws. The drawing operations of the map view are its static
// members.
class GraphicsDisplayer {
 public:
  static constexpr int kCellSize = 16;
  // Where the map panel draws the map picture within its element; the map
  // editor finds the cursor cell from there.
  static constexpr int kMapPictureX = 48;
  static constexpr int kMapPictureY = 60;

  GraphicsDisplayer() = default;
  virtual ~GraphicsDisplayer() = default;
  GraphicsDisplayer(const GraphicsDisplayer&) = delete;
  GraphicsDisplayer& operator=(const GraphicsDisplayer&) = delete;

  void SetDisplayFunction(tUIDisplayFunction display) { display_ = display; }
  tUIDisplayFunction GetDisplayFunction() const { return display_; }
  void SetOwner(UIElement* owner) { owner_ = owner; }
  UIElement* GetOwner() const { return owner_; }
  // Calls the display callback with the owner; its result is ignored.
  void Draw();

  // Blits the cursor square, 16 x 16 pixels of (64, 255, 64), over the cell.
  static bool DisplayMapCursor(tDispMapInterface* cell);

  // Draws one map of the dungeon into the target: a cell per tile of the
  // 32 x 32 grid (or of the map's own size), doors, stairs arrows, object
  // spots, darkened cells outside the map and tinted marks. Nothing is drawn
  // for a negative scale, a null target or dungeon, or a map the dungeon does
  // not have. The dungeon is only read. False on every path.
  static bool DisplayDungeon(GImage* target, Dungeon* dungeon, tDispDunParams params);
  // Display callback: the element's "DUNGEON" and "MAP" drawn without texts at
  // the element's position. False without a dungeon.
  static bool DisplayMapLayout(void* element);
  // Display callback of the map element: header, map picture with the cursor
  // cell, map list, tile inspector, objects of the cursor cell and one bar per
  // object category. The first time an element shows a dungeon, the map
  // report of that dungeon is written (the element's "REPORTED" remembers
  // how that went, one of the values below). True.
  static bool DisplayPanelMap(void* element);
  static constexpr int kReportNotYet = 0;
  static constexpr int kReportWritten = 1;
  static constexpr int kReportFailed = 2;
  // Display callback that reads "DUNGEON" and draws nothing; true.
  static bool PanelMap_UI(void* element);

  // The information panels, display callbacks that draw in the element's
  // frame; each returns true. The version line of the core.
  static bool DisplayVRKVersion(void* element);
  // The help view of the element's "DUNGEON" and "MAP" at y = 512 (its
  // pictures loaded on the first call), a menu mock-up and a test diagonal.
  static bool DisplayTester(void* element);
  // Two nested grey and brown rectangles.
  static bool DisplayTester2(void* element);
  // A framed field with the version and the two choices of a welcome screen.
  static bool DisplayPanelWelcome(void* element);
  static bool DisplayPanelStartNewDungeon(void* element);
  // The dungeon files (*.dat) of gamedata\dm1\pc, entry 1 highlighted, and
  // "Close" below them.
  static bool DisplayPanelFileOp(void* element);
  static bool DisplayPanelAbout(void* element);

 private:
  tUIDisplayFunction display_ = nullptr;
  UIElement* owner_ = nullptr;
};

#endif
