/*
 * Keeps the elements of a screen in a fixed array of atomic slots and passes drawing and
 * parameters on to them. Adding, replacing and removing all go through one compare-and-exchange
 * search, so writers need no lock. The readers go through GetElement and see each slot as it is at
 * that moment, not a snapshot of the whole array. Slot order decides both what is drawn on top and
 * which of two windows with the same name is found.
 */
#include "mui/UIScreen.h"

#include <cstring>

#include "core/ZConsole.h"
#include "core/ZMem.h"
#include "mui/GraphicsDisplayer.h"
#include "mui/UIElement.h"

UIScreen::UIScreen() {
  for (std::atomic<UIElement*>& slot : elements_) slot.store(nullptr);
}

UIScreen* UIScreen::CreateScreen_Standard() { return new UIScreen(); }

bool UIScreen::Exchange(UIElement* held, UIElement* replacement) {
  for (std::atomic<UIElement*>& slot : elements_) {
    // Set afresh for each slot, because a failed exchange overwrites it with what the slot holds.
    // The strong form is needed: a weak one may fail on a matching slot, and the search would pass
    // it by.
    UIElement* expected = held;
    if (slot.compare_exchange_strong(expected, replacement)) return true;
  }
  return false;
}

bool UIScreen::AddElement(UIElement* element) {
  if (element == nullptr) return false;
  // With slots 0 and 2 taken the element lands in slot 1, so an element added later can be drawn
  // beneath an older one. An element added twice takes two slots, and RemoveElement empties the
  // lower one only.
  if (!Exchange(nullptr, element)) ZConsole::Error("Can't add new GFX Element\n");
  return true;
}

bool UIScreen::ReplaceElement(UIElement* element, UIElement* replacement) {
  // Both nulls are refused, since Exchange would take a null element as a search for a free slot
  // and a null replacement as a removal.
  if (element == nullptr || replacement == nullptr) return false;
  return Exchange(element, replacement);
}

bool UIScreen::RemoveElement(UIElement* element) {
  if (element == nullptr) return false;
  return Exchange(element, nullptr);
}

UIElement* UIScreen::GetElement(int slot) const {
  if (slot < 0 || slot >= kMaxElements) return nullptr;
  UIElement* element = elements_[slot].load();
  // A pointer that ZMem::IsValid rejects reads as an empty slot, so callers need only a null test.
  return ZMem::IsValid(element) ? element : nullptr;
}

UIElement* UIScreen::GetWindowByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < kMaxElements; i++) {
    UIElement* element = GetElement(i);
    if (element != nullptr && element->GetType() == UIElement::kTypeWindow &&
        std::strcmp(element->GetName(), name) == 0) {
      return element;
    }
  }
  return nullptr;
}

bool UIScreen::AssociateParameter(const char* name, void* value, bool all) {
  if (!all) return true;
  for (int i = 0; i < kMaxElements; i++) {
    UIElement* element = GetElement(i);
    if (element != nullptr && !element->IsHidden()) element->AssociateParameter(name, value);
  }
  return true;
}

// The count is of the elements visited. It includes those whose SetParam or SetSharedParam
// returned false, for instance with all their parameter slots taken.
template <typename Set>
int UIScreen::ForEachMapElement(Set set) {
  int count = 0;
  for (int i = 0; i < kMaxElements; i++) {
    UIElement* element = GetElement(i);
    if (IsMapElement(element)) {
      set(element);
      count++;
    }
  }
  return count;
}

int UIScreen::AssociateMapParameter(const char* name, void* value) {
  return ForEachMapElement([&](UIElement* e) { e->SetParam(name, value); });
}

int UIScreen::AssociateMapParameter(const char* name, const std::shared_ptr<void>& value) {
  // Each element receives its own copy of the share, so the object lives until the last of them
  // and the caller let go.
  return ForEachMapElement([&](UIElement* e) { e->SetSharedParam(name, value); });
}

bool UIScreen::IsMapElement(const UIElement* element) {
  // The callback's address is what marks a map element, whatever its type or name. One without a
  // displayer has a null callback and doesn't match.
  return element != nullptr && element->GetDisplayFunction() == GraphicsDisplayer::DisplayPanelMap;
}

bool UIScreen::Display() {
  for (int i = 0; i < kMaxElements; i++) {
    UIElement* element = GetElement(i);
    // Each element takes the drawing lock for itself, so other threads can get in between two
    // elements.
    if (element != nullptr && !element->IsHidden()) element->Display();
  }
  return true;
}
