#ifndef VORNAK_MUI_GRAPHICSDISPLAYER_H
#define VORNAK_MUI_GRAPHICSDISPLAYER_H

#include <cstdint>

#include "mui/UIElement.h"

// A cell of the map, in cells.
struct tDispMapInterface {
  int32_t x;
  int32_t y;
};

// The object through which an element is drawn: the display callback and the
// element it draws. The drawing operations of the map view are its static
// members.
class GraphicsDisplayer {
 public:
  static constexpr int kCellSize = 16;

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
  // The display callback of a map element. The map renderer is not part of
  // this build yet: it draws nothing.
  static bool DisplayPanelMap(void* element);

 private:
  tUIDisplayFunction display_ = nullptr;
  UIElement* owner_ = nullptr;
};

#endif
