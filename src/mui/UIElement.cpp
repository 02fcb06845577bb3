/*
 * Builds the elements of the screen and carries data to their callbacks. Other code stores named
 * parameters in an element. The display callback, reached through the displayer, and the input
 * callback receive the element and can look them up with GetParam. Two locks are involved: the
 * parameter lock guards the slots, and the drawing lock covers drawing and the release of shared
 * values. Code that holds the parameter lock must not ask for the drawing lock, because a drawer
 * already holding that one may be waiting in GetParam.
 */
#include "mui/UIElement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/ZMem.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/SDLLock.h"
#include "mui/ServerGFX.h"

namespace {

struct tFrameColour {
  int r, g, b;
};
const tFrameColour kFrame = {255, 255, 0};
const tFrameColour kFrameFocus = {255, 255, 255};
const tFrameColour kFrameDragging = {32, 144, 255};

// The far corner of the frame, one pixel beyond the element's own area.
int FrameEdge(int size) { return static_cast<int>(std::min<long long>(size + 1LL, INT_MAX)); }

// Lets go of a share under the drawing lock: drawers and the event loop
// walk the elements and use their parameters under it.
void ReleaseShare(std::shared_ptr<void> share) {
  // An empty share returns before the lock, so storing plain values doesn't wait for a drawer.
  if (!share) return;
  SDLLock lock;
  // Reset by hand, because a parameter outlives the local lock and its destructor could otherwise
  // destroy the object after the lock is gone.
  share.reset();
}

}  // namespace

UIElement::UIElement() = default;

UIElement::~UIElement() {
  for (int i = 0; i < kMaxParams; i++) {
    ZMem::FreeSimple(paramNames_[i]);
    paramNames_[i] = nullptr;
    paramValues_[i] = nullptr;
    ReleaseShare(std::move(paramShares_[i]));
  }
  // The element owns its displayer; deleting null is harmless for an element that never had one.
  delete displayer_;
}

// The caller owns the new element, and the element owns the displayer made here. The display
// callback goes into the displayer, while the input callback stays in the element.
UIElement* UIElement::CreateBasicElement(tUIDisplayFunction display, tUIInputFunction input) {
  UIElement* element = new UIElement();
  GraphicsDisplayer* displayer = new GraphicsDisplayer();
  displayer->SetDisplayFunction(display);
  displayer->SetOwner(element);
  element->input_ = input;
  element->SetDisplay(displayer);
  return element;
}

bool UIElement::SetPosition(int x, int y) {
  x_.store(x);
  y_.store(y);
  return true;
}

bool UIElement::SetDimension(int w, int h) {
  width_.store(w);
  height_.store(h);
  return true;
}

// The result is the new state and not a success flag: clearing the focus gives false. SetHidden
// answers the same way.
bool UIElement::SetFocus(bool focus) {
  focus_.store(focus ? 1 : 0);
  return focus;
}

bool UIElement::SetHidden(bool hidden) {
  hidden_.store(hidden ? 1 : 0);
  return hidden;
}

bool UIElement::SetName(const char* name) {
  name_ = name != nullptr ? name : "";
  return true;
}

// Takes ownership of the displayer and deletes the one before it. Passing the current displayer
// again keeps it alive, and null leaves an element that draws nothing.
bool UIElement::SetDisplay(GraphicsDisplayer* displayer) {
  if (displayer_ != displayer) delete displayer_;
  displayer_ = displayer;
  return true;
}

bool UIElement::SetDisplayFunction(tUIDisplayFunction /*display*/) { return false; }

tUIDisplayFunction UIElement::GetDisplayFunction() const {
  return displayer_ != nullptr ? displayer_->GetDisplayFunction() : nullptr;
}

int UIElement::FindParam(const char* name) const {
  // Compares exact, case-sensitive text and passes over free slots. A name keeps its slot until
  // the element is destroyed, even when its value is set to null, so new names count against the
  // limit of 16 for good.
  for (int i = 0; i < kMaxParams; i++) {
    if (paramNames_[i] != nullptr && std::strcmp(paramNames_[i], name) == 0) return i;
  }
  return -1;
}

bool UIElement::StoreParam(const char* name, void* value, std::shared_ptr<void> share) {
  if (name == nullptr) return false;
  // Declared outside the locked block so that the replaced share survives until the parameter lock
  // is released.
  std::shared_ptr<void> old;
  {
    std::lock_guard<std::mutex> guard(paramLock_);
    int slot = FindParam(name);
    if (slot < 0) {
      for (int i = 0; i < kMaxParams && slot < 0; i++) {
        if (paramNames_[i] == nullptr) slot = i;
      }
      if (slot < 0) return false;
      // The slot gets its own copy of the name, so the caller's text may go away after the call.
      // The copy is made before anything in the slot changes, so a failed copy leaves it free.
      char* copy = ZMem::CopyText(name);
      if (copy == nullptr) return false;
      paramNames_[slot] = copy;
    }
    // With a shared object at P, storing plain P keeps its share, while storing plain Q moves the
    // share out to be released below. A new share always replaces the old one, even for the same
    // address.
    if (share || paramShares_[slot].get() != value) {
      old = std::move(paramShares_[slot]);
      paramShares_[slot] = std::move(share);
    }
    paramValues_[slot] = value;
  }
  // Never under the parameter lock: drawers take the drawing lock first.
  ReleaseShare(std::move(old));
  return true;
}

bool UIElement::SetParam(const char* name, void* value) { return StoreParam(name, value, nullptr); }

bool UIElement::SetSharedParam(const char* name, std::shared_ptr<void> value) {
  // Read before the move: the order in which arguments are evaluated is not fixed, and a
  // moved-from pointer would give null.
  void* raw = value.get();
  return StoreParam(name, raw, std::move(value));
}

bool UIElement::AssociateParameter(const char* name, void* value) {
  SetParam(name, value);
  return true;
}

void* UIElement::GetParam(const char* name) const {
  if (name == nullptr) return nullptr;
  // The lock covers the lookup only. The caller uses the returned pointer after it is released, so
  // a shared object stays alive for a drawer through the drawing lock, not this one.
  std::lock_guard<std::mutex> guard(paramLock_);
  int slot = FindParam(name);
  return slot >= 0 ? paramValues_[slot] : nullptr;
}

bool UIElement::ProceedKeyboard(int* keys, tMouseState mouse) {
  // The callback's own result is dropped; the caller gets true with or without a callback.
  if (input_ != nullptr) input_(this, keys, mouse);
  return true;
}

bool UIElement::Display() {
  if (displayer_ == nullptr) return true;
  // The display offset is shared by every drawer: hold the drawing lock until
  // it is reset.
  SDLLock lock;
  // Dragging wins over focus, so a focused element shows the dragging colour while it is moved.
  tFrameColour colour = IsDragging() ? kFrameDragging : HasFocus() ? kFrameFocus : kFrame;
  ServerGFX::ActivateDisplayOffset(GetX(), GetY());
  // Drawn after the offset is set, so -1, -1 is just outside the element's corner: at position
  // 100, 50 the frame starts at 99, 49. FrameEdge adds in 64 bits and caps at INT_MAX, so the
  // largest size doesn't overflow.
  ServerGFX::PutRectangle(-1, -1, FrameEdge(GetWidth()), FrameEdge(GetHeight()), colour.r, colour.g,
                          colour.b, false);
  displayer_->Draw();
  ServerGFX::ResetDisplayOffset();
  return true;
}

UIPanel::UIPanel() {
  // GetWindowByName tests this type, not the class, so a panel is found by its name only because
  // of this line.
  type_ = kTypeWindow;
  SetName("Window");
}
