#ifndef VORNAK_MUI_UIELEMENT_H
#define VORNAK_MUI_UIELEMENT_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class GraphicsDisplayer;

// The mouse as an input callback sees it for one event: the position relative
// to the element and flag bytes of 0 or 1.
struct tMouseState {
  int32_t x;
  int32_t y;
  uint8_t bWheelDown;
  uint8_t bWheelUp;
  uint8_t bButtonDown;  // this event is a button press
  uint8_t bHeld;        // a button is held, from a press until a release
  uint8_t bButtonUp;    // this event is a button release
  uint8_t bLeft;
  uint8_t bRight;
  uint8_t bMiddle;
};
static_assert(sizeof(tMouseState) == 16, "the mouse record is passed as 16 bytes");

typedef bool (*tUIDisplayFunction)(void* element);
typedef bool (*tUIInputFunction)(void* element, int* keys, tMouseState mouse);

// A rectangle of the screen with a display callback (carried by its
// GraphicsDisplayer), an input callback and up to 16 named parameters through
// which the rest of the system hands it data. Parameter values are untyped;
// the element shares the ownership of those given with SetSharedParam.
class UIElement {
 public:
  static constexpr int kMaxParams = 16;
  enum { kTypeElement = 0, kTypeWindow = 1 };

  UIElement();
  virtual ~UIElement();
  UIElement(const UIElement&) = delete;
  UIElement& operator=(const UIElement&) = delete;

  static UIElement* CreateBasicElement(tUIDisplayFunction display, tUIInputFunction input);

  bool SetPosition(int x, int y);
  bool SetDimension(int w, int h);
  bool SetFocus(bool focus);
  bool SetHidden(bool hidden);
  // The name, copied whole and literally; null gives an empty name.
  bool SetName(const char* name);
  const char* GetName() const { return name_.c_str(); }
  bool SetDisplay(GraphicsDisplayer* displayer);
  // The display callback is set only through CreateBasicElement: false,
  // nothing changes.
  bool SetDisplayFunction(tUIDisplayFunction display);
  // The display callback its displayer carries; null without one.
  tUIDisplayFunction GetDisplayFunction() const;

  // Replaces the value of a known name, or takes a free slot for a new one;
  // false when the name is new and all 16 slots are taken.
  bool SetParam(const char* name, void* value);
  // SetParam with a value that the element keeps alive: it shares its
  // ownership until the parameter takes another value or the element goes.
  // A share is let go while holding the drawing lock, so that no drawer or
  // input callback is inside the object when its last owner destroys it.
  // False, with nothing kept, as SetParam.
  bool SetSharedParam(const char* name, std::shared_ptr<void> value);
  // SetParam that always reports success.
  bool AssociateParameter(const char* name, void* value);
  // The value of a name; null for an unknown name (and for a value of 0).
  void* GetParam(const char* name) const;

  // Hands keys and mouse to the input callback, when there is one.
  bool ProceedKeyboard(int* keys, tMouseState mouse);
  // Draws the frame and calls the display callback in the element's own
  // coordinates; nothing without a displayer.
  bool Display();

  int GetX() const { return x_.load(); }
  int GetY() const { return y_.load(); }
  int GetWidth() const { return width_.load(); }
  int GetHeight() const { return height_.load(); }
  int GetType() const { return type_; }
  bool IsHidden() const { return hidden_.load() != 0; }
  bool HasFocus() const { return focus_.load() != 0; }
  bool IsDragging() const { return dragging_.load() != 0; }
  void SetDragging(bool dragging) { dragging_.store(dragging ? 1 : 0); }
  bool IsDraggable() const { return draggable_.load() != 0; }
  void SetDraggable(bool draggable) { draggable_.store(draggable ? 1 : 0); }
  int GetGrabX() const { return grabX_.load(); }
  int GetGrabY() const { return grabY_.load(); }
  void SetGrabOffset(int x, int y) {
    grabX_.store(x);
    grabY_.store(y);
  }

 protected:
  int type_ = kTypeElement;

 private:
  // The slot holding name, or -1. Call with paramLock_ held.
  int FindParam(const char* name) const;
  // Stores the value with the share kept for it (empty for a plain value).
  // A plain value equal to the shared one keeps the share.
  bool StoreParam(const char* name, void* value, std::shared_ptr<void> share);

  GraphicsDisplayer* displayer_ = nullptr;
  tUIInputFunction input_ = nullptr;
  std::string name_ = "Element";
  // The console thread sets parameters while the event loop and the drawers
  // read them.
  mutable std::mutex paramLock_;
  char* paramNames_[kMaxParams] = {};
  void* paramValues_[kMaxParams] = {};
  std::shared_ptr<void> paramShares_[kMaxParams];
  // The event loop moves, focuses and drags elements while other threads add
  // them and draw them: each field is read and written whole, so a reader may
  // see x from one move and y from the next, never a torn value.
  std::atomic<uint8_t> focus_{0};
  std::atomic<uint8_t> dragging_{0};
  std::atomic<uint8_t> draggable_{0};
  std::atomic<uint8_t> hidden_{0};
  std::atomic<int> x_{0};
  std::atomic<int> y_{0};
  std::atomic<int> width_{1};
  std::atomic<int> height_{1};
  std::atomic<int> grabX_{0};
  std::atomic<int> grabY_{0};
};

// Parameters that hold a small integer in place of a pointer ("MAP", the
// cursor cell): an unknown name reads 0.
inline int GetIntParam(const UIElement* element, const char* name) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(element->GetParam(name)));
}
inline bool SetIntParam(UIElement* element, const char* name, int value) {
  return element->SetParam(name, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

// A window: the kind of element that UIScreen::GetWindowByName finds.
class UIPanel : public UIElement {
 public:
  UIPanel();
  ~UIPanel() override = default;
};

#endif
