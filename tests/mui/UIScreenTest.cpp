/*
 * Checks the screen as a fixed table of 64 element slots: adding takes the lowest free slot,
 * replacing and removing work on the slot that holds the element, and drawing goes through the
 * slots in order. Parameters are handed from the screen to chosen elements, by visibility or by
 * display function. The fixture owns the elements and the screen only points to them, so a test
 * can compare slots with known addresses.
 */
#include "mui/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mui/GraphicsDisplayer.h"
#include "mui/UIElement.h"

namespace {

// Elements that the screen does not own, released with the test.
class ScreenTest : public ::testing::Test {
 protected:
  // Takes ownership without touching the screen, for elements that are to be refused, swapped in
  // or never added.
  UIElement* Make(UIElement* element) {
    owned_.emplace_back(element);
    return element;
  }
  // Owns the element and adds it too. As long as a test uses nothing else and removes nothing,
  // owned_[i] is the element in slot i.
  UIElement* Add(UIElement* element) {
    EXPECT_TRUE(screen_.AddElement(Make(element)));
    return element;
  }
  // Members are destroyed in reverse order, so the elements in owned_ go before the screen that
  // points to them.
  UIScreen screen_;
  std::vector<std::unique_ptr<UIElement>> owned_;
};

// Names in the order drawn. It is global because a display function is a plain pointer that can
// capture nothing, so a test must clear it before it draws.
std::vector<std::string> drawn;

bool RecordDraw(void* owner) {
  drawn.push_back(static_cast<UIElement*>(owner)->GetName());
  return true;
}

TEST_F(ScreenTest, StartsEmptyWithItsDefaults) {
  EXPECT_EQ(screen_.GetWidth(), 640);
  EXPECT_EQ(screen_.GetHeight(), 480);
  EXPECT_STREQ(screen_.GetName(), "Screen");
  for (int i = 0; i < UIScreen::kMaxElements; i++) EXPECT_EQ(screen_.GetElement(i), nullptr);
  EXPECT_EQ(screen_.GetElement(-1), nullptr);
  // Valid slots run from 0 to 63; 64 is the first index past the end and must give null, as -1
  // does.
  EXPECT_EQ(screen_.GetElement(64), nullptr);
  std::unique_ptr<UIScreen> standard(UIScreen::CreateScreen_Standard());
  EXPECT_STREQ(standard->GetName(), "Screen");
}

TEST_F(ScreenTest, The65thElementIsRefusedWithAnErrorAndChangesNoSlot) {
  for (int i = 0; i < UIScreen::kMaxElements; i++) Add(new UIElement());
  UIElement* extra = Make(new UIElement());
  testing::internal::CaptureStderr();
  // The result is true although the element is refused, so the refusal shows only in the error
  // text and the unchanged slots. Null, further down, does give false.
  EXPECT_TRUE(screen_.AddElement(extra));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR:Can't add new GFX Element\n"), std::string::npos) << err;
  for (int i = 0; i < UIScreen::kMaxElements; i++) {
    // The refused element is owned_[64], which this loop does not reach; slots 0 to 63 must still
    // match the order of adding.
    EXPECT_EQ(screen_.GetElement(i), owned_[i].get()) << "slot " << i;
  }
  EXPECT_FALSE(screen_.AddElement(nullptr));
}

TEST_F(ScreenTest, AReplacementTakesTheSlotOfTheElement) {
  UIElement* first = Add(new UIElement());
  UIElement* second = Add(new UIElement());
  UIElement* third = Add(new UIElement());
  UIElement* newcomer = Make(new UIElement());
  EXPECT_TRUE(screen_.ReplaceElement(second, newcomer));
  EXPECT_EQ(screen_.GetElement(0), first);
  EXPECT_EQ(screen_.GetElement(1), newcomer);
  EXPECT_EQ(screen_.GetElement(2), third);
  EXPECT_EQ(screen_.GetElement(3), nullptr);
  // An element that no slot holds, and null on either side, change nothing.
  UIElement* stranger = Make(new UIElement());
  // The first replacement took second out of slot 1, so it can no longer be found.
  EXPECT_FALSE(screen_.ReplaceElement(second, stranger));
  EXPECT_FALSE(screen_.ReplaceElement(first, nullptr));
  EXPECT_FALSE(screen_.ReplaceElement(nullptr, stranger));
  EXPECT_EQ(screen_.GetElement(0), first);
  EXPECT_EQ(screen_.GetElement(1), newcomer);
  EXPECT_EQ(screen_.GetElement(3), nullptr);
}

TEST_F(ScreenTest, ARemovedElementLeavesItsSlotEmptyForTheNextOne) {
  UIElement* first = Add(new UIElement());
  UIElement* second = Add(new UIElement());
  UIElement* third = Add(new UIElement());
  EXPECT_TRUE(screen_.RemoveElement(second));
  EXPECT_EQ(screen_.GetElement(0), first);
  EXPECT_EQ(screen_.GetElement(1), nullptr);
  EXPECT_EQ(screen_.GetElement(2), third);
  // Gone once, it is no longer there; null is never there.
  EXPECT_FALSE(screen_.RemoveElement(second));
  EXPECT_FALSE(screen_.RemoveElement(nullptr));
  EXPECT_EQ(screen_.GetElement(0), first);
  EXPECT_EQ(screen_.GetElement(2), third);
  // The freed slot is the lowest free one.
  UIElement* newcomer = Add(new UIElement());
  EXPECT_EQ(screen_.GetElement(1), newcomer);
  EXPECT_EQ(screen_.GetElement(3), nullptr);
}

TEST_F(ScreenTest, WindowsAreFoundByNameButPlainElementsNever) {
  UIElement* plain = Add(new UIElement());
  // This is the default name of a UIPanel, so only the element's type can keep it out of the
  // search.
  plain->SetName("Window");
  EXPECT_EQ(screen_.GetWindowByName("Window"), nullptr);
  UIElement* panel = Add(new UIPanel());
  UIElement* second = Add(new UIPanel());
  // Both panels still bear the default name, and the plain element holds slot 0, so the panel in
  // slot 1 wins over the one in slot 2.
  EXPECT_EQ(screen_.GetWindowByName("Window"), panel);  // the lowest slot
  // Renaming after the element was added must be seen by the search.
  second->SetName("MAP");
  EXPECT_EQ(screen_.GetWindowByName("MAP"), second);
  EXPECT_EQ(screen_.GetWindowByName("map"), nullptr);
  EXPECT_EQ(screen_.GetWindowByName(nullptr), nullptr);
  // Names are held whole: two alike in their first 31 characters are two.
  const std::string common(31, 'w');
  panel->SetName((common + "-one").c_str());
  second->SetName((common + "-two").c_str());
  EXPECT_EQ(screen_.GetWindowByName((common + "-two").c_str()), second);
  EXPECT_EQ(screen_.GetWindowByName((common + "-one").c_str()), panel);
  // The shared 31 characters alone are only a prefix of both 35-character names, so they match
  // neither.
  EXPECT_EQ(screen_.GetWindowByName(common.c_str()), nullptr);
}

TEST_F(ScreenTest, DrawsInSlotOrderAndSkipsHiddenElements) {
  const char* names[] = {"first", "hidden", "third", "fourth"};
  for (const char* name : names) Add(UIElement::CreateBasicElement(RecordDraw, nullptr))->SetName(name);
  // Slot 1, the element named "hidden"; its name must be missing from the drawn list while the
  // others keep their order.
  owned_[1]->SetHidden(true);
  // An element without a display function is passed over, and Display still returns true.
  Add(new UIElement())->SetName("no displayer");
  drawn.clear();
  EXPECT_TRUE(screen_.Display());
  EXPECT_EQ(drawn, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST_F(ScreenTest, ParametersReachOnlyVisibleElementsButAHiddenOneTakesItsOwn) {
  UIElement* shown = Add(new UIElement());
  UIElement* hidden = Add(new UIElement());
  hidden->SetHidden(true);
  int dungeon = 0;
  EXPECT_TRUE(screen_.AssociateParameter("DUNGEON", &dungeon, true));
  EXPECT_EQ(shown->GetParam("DUNGEON"), &dungeon);
  EXPECT_EQ(hidden->GetParam("DUNGEON"), nullptr);
  // Hiding blocks only what the screen hands out; a direct SetParam on the element still works.
  EXPECT_TRUE(hidden->SetParam("DUNGEON", &dungeon));
  EXPECT_EQ(hidden->GetParam("DUNGEON"), &dungeon);
  // A clear flag selects no element.
  EXPECT_TRUE(screen_.AssociateParameter("MAP", &dungeon, false));
  EXPECT_EQ(shown->GetParam("MAP"), nullptr);
}

TEST_F(ScreenTest, MapParametersReachEveryMapElementHiddenOrNot) {
  // An element counts as a map by the address of its display function, not by its name or type.
  // Nothing is drawn in this test, so that function never runs.
  UIElement* map = Add(UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, nullptr));
  UIElement* hidden =
      Add(UIElement::CreateBasicElement(GraphicsDisplayer::DisplayPanelMap, nullptr));
  hidden->SetHidden(true);
  UIElement* other = Add(UIElement::CreateBasicElement(RecordDraw, nullptr));
  UIElement* bare = Add(new UIElement());
  EXPECT_EQ(map->GetDisplayFunction(), GraphicsDisplayer::DisplayPanelMap);
  EXPECT_EQ(other->GetDisplayFunction(), RecordDraw);
  EXPECT_EQ(bare->GetDisplayFunction(), nullptr);

  int value = 0;
  // The result is the number of elements reached: two of the four here, the hidden map included.
  EXPECT_EQ(screen_.AssociateMapParameter("DUNGEON", &value), 2);
  EXPECT_EQ(map->GetParam("DUNGEON"), &value);
  EXPECT_EQ(hidden->GetParam("DUNGEON"), &value);
  EXPECT_EQ(other->GetParam("DUNGEON"), nullptr);
  EXPECT_EQ(bare->GetParam("DUNGEON"), nullptr);
  UIScreen empty;
  EXPECT_EQ(empty.AssociateMapParameter("DUNGEON", &value), 0);
}

}  // namespace
