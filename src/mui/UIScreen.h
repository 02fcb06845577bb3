#ifndef VORNAK_MUI_UISCREEN_H
#define VORNAK_MUI_UISCREEN_H

#include <atomic>
#include <memory>
#include <string>

class UIElement;

// The editor's window content: up to 64 elements, drawn in slot order. The
// screen does not own its elements. Slots are filled by the console thread
// while the event loop and the drawers walk them, so each is read and written
// whole.
class UIScreen {
 public:
  static constexpr int kMaxElements = 64;

  UIScreen();
  virtual ~UIScreen() = default;
  UIScreen(const UIScreen&) = delete;
  UIScreen& operator=(const UIScreen&) = delete;

  static UIScreen* CreateScreen_Standard();

  // Stores the element in the lowest free slot. With every slot taken it
  // prints "Can't add new GFX Element" and stores nothing; true in both cases.
  // False for a null element.
  bool AddElement(UIElement* element);
  // Puts the replacement in the slot that holds the element, so that it is
  // drawn where the element was; false, with nothing changed, when no slot
  // holds it or the replacement is null. The element stays the caller's.
  bool ReplaceElement(UIElement* element, UIElement* replacement);
  // Empties the slot that holds the element; false when no slot holds it.
  // The element stays the caller's.
  bool RemoveElement(UIElement* element);
  // The window (UIPanel) of the lowest slot with that name; plain elements
  // never match.
  UIElement* GetWindowByName(const char* name) const;
  // With the flag set, gives the parameter to every element that is not
  // hidden; with it clear, changes nothing.
  bool AssociateParameter(const char* name, void* value, bool all);
  // Gives the parameter to every map element: each element, hidden or not,
  // drawn by the map panel's display callback. The number of elements.
  int AssociateMapParameter(const char* name, void* value);
  // The same with a value that each map element shares (SetSharedParam).
  int AssociateMapParameter(const char* name, const std::shared_ptr<void>& value);
  // An element drawn by the map panel's display callback.
  static bool IsMapElement(const UIElement* element);
  // Draws every element that is not hidden, slot 0 first.
  bool Display();

  // The element of a slot, or null.
  UIElement* GetElement(int slot) const;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  const char* GetName() const { return name_.c_str(); }

 private:
  // Puts the replacement in the lowest slot that holds `held` (an empty slot
  // for null); false when none does.
  bool Exchange(UIElement* held, UIElement* replacement);
  // Calls set on every map element; the number of them.
  template <typename Set>
  int ForEachMapElement(Set set);

  int width_ = 640;
  int height_ = 480;
  std::atomic<UIElement*> elements_[kMaxElements];
  std::string name_ = "Screen";
};

#endif
