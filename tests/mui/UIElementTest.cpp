/*
 * Checks a single UI element apart from any screen: its defaults, its setters, its table of named
 * pointer parameters, and the two callbacks that draw it and take its input. The callbacks are
 * plain functions, so they leave what they received in file-level variables, which the tests read
 * after calling Display or ProceedKeyboard.
 */
#include "mui/UIElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mui/GraphicsDisplayer.h"

namespace {

TEST(UIElement, StartsAsAOnePixelElementAtTheOrigin) {
  UIElement element;
  EXPECT_EQ(element.GetX(), 0);
  EXPECT_EQ(element.GetY(), 0);
  EXPECT_EQ(element.GetWidth(), 1);
  EXPECT_EQ(element.GetHeight(), 1);
  EXPECT_STREQ(element.GetName(), "Element");
  EXPECT_EQ(element.GetType(), UIElement::kTypeElement);
  EXPECT_FALSE(element.HasFocus() || element.IsHidden() || element.IsDragging() ||
               element.IsDraggable());
  UIPanel panel;
  EXPECT_STREQ(panel.GetName(), "Window");
  EXPECT_EQ(panel.GetType(), UIElement::kTypeWindow);
}

TEST(UIElement, SettersReportWhatTheyWereGiven) {
  UIElement element;
  EXPECT_TRUE(element.SetPosition(4, 5));
  EXPECT_TRUE(element.SetDimension(600, 300));
  // One sum covers all four values: 4 + 5 + 600 + 300 = 909.
  EXPECT_EQ(element.GetX() + element.GetY() + element.GetWidth() + element.GetHeight(), 909);
  EXPECT_TRUE(element.SetFocus(true));
  // The result is the state just set, not success, so false is the right answer here.
  // SetDisplayFunction below likewise gives false for null.
  EXPECT_FALSE(element.SetFocus(false));
  EXPECT_TRUE(element.SetHidden(true));
  EXPECT_TRUE(element.IsHidden());
  EXPECT_FALSE(element.SetDisplayFunction(nullptr));
}

TEST(UIElement, NamesAreCopiedLiterallyAndWhole) {
  UIElement element;
  // Forty characters would expose a short fixed buffer that cuts the name.
  const std::string longName(40, 'n');
  EXPECT_TRUE(element.SetName(longName.c_str()));
  EXPECT_EQ(std::string(element.GetName()), longName);
  // The percent signs would be changed if the name were ever used as a format string.
  element.SetName("100%s %d");
  EXPECT_STREQ(element.GetName(), "100%s %d");
  element.SetName(nullptr);
  EXPECT_STREQ(element.GetName(), "");
}

TEST(UIElement, KeepsSixteenParametersAndReplacesKnownOnes) {
  UIElement element;
  // Sixteen values fill the table; the last two are for the attempts beyond it. Distinct addresses
  // show which value a name holds.
  int values[18] = {};
  for (int i = 0; i < 16; i++) {
    std::string name = "P" + std::to_string(i);
    EXPECT_TRUE(element.SetParam(name.c_str(), &values[i])) << name;
  }
  EXPECT_FALSE(element.SetParam("P16", &values[16]));
  // Unlike SetParam, this reports true even when the table is full. The parameter is still not
  // stored, as the null for P17 shows.
  EXPECT_TRUE(element.AssociateParameter("P17", &values[17]));
  EXPECT_EQ(element.GetParam("P16"), nullptr);
  EXPECT_EQ(element.GetParam("P17"), nullptr);
  // A known name needs no free slot, so this works on the full table: P3 moves from values[3] to
  // values[17].
  EXPECT_TRUE(element.SetParam("P3", &values[17]));
  EXPECT_EQ(element.GetParam("P3"), &values[17]);
  EXPECT_EQ(element.GetParam("P0"), &values[0]);
  EXPECT_EQ(element.GetParam("p0"), nullptr);  // names are compared exactly
  EXPECT_EQ(element.GetParam("P"), nullptr);
  EXPECT_EQ(element.GetParam(nullptr), nullptr);
  EXPECT_FALSE(element.SetParam(nullptr, &values[0]));
}

TEST(UIElement, AParameterSetToZeroReadsAsAbsent) {
  UIElement element;
  EXPECT_EQ(element.GetParam("MAP"), nullptr);
  // Storing null succeeds, yet GetParam then answers as it does for a name never set, so a caller
  // can't tell the two apart.
  EXPECT_TRUE(element.SetParam("MAP", nullptr));
  EXPECT_EQ(element.GetParam("MAP"), nullptr);
  // The pointer itself carries a small number here; it is never dereferenced, only converted back
  // to 3.
  element.SetParam("MAP", reinterpret_cast<void*>(3));
  EXPECT_EQ(reinterpret_cast<intptr_t>(element.GetParam("MAP")), 3);
}

UIElement* seenElement = nullptr;
tMouseState seenMouse;
int* seenKeys = nullptr;

// Returns false on purpose: ProceedKeyboard is expected to return true all the same, so the
// callback's result does not reach the caller.
bool RecordInput(void* element, int* keys, tMouseState mouse) {
  seenElement = static_cast<UIElement*>(element);
  seenKeys = keys;
  seenMouse = mouse;
  return false;
}

bool RecordDisplay(void* element) {
  seenElement = static_cast<UIElement*>(element);
  return true;
}

TEST(UIElement, HandsInputToItsCallback) {
  // The first argument is the display function, the second the input function. The caller owns the
  // new element.
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(nullptr, RecordInput));
  int keys[323] = {};
  tMouseState mouse = {7, 8, 0, 0, 1, 1, 0, 1, 0, 0};
  EXPECT_TRUE(element->ProceedKeyboard(keys, mouse));
  EXPECT_EQ(seenElement, element.get());
  EXPECT_EQ(seenKeys, keys);
  EXPECT_EQ(seenMouse.x, 7);
  EXPECT_EQ(seenMouse.bLeft, 1);
  UIElement plain;  // no callback: nothing happens
  EXPECT_TRUE(plain.ProceedKeyboard(keys, mouse));
}

TEST(UIElement, DrawsThroughItsDisplayerWithItselfAsOwner) {
  // Clears what an earlier test may have left, so that the null check after plain.Display() proves
  // that no callback ran.
  seenElement = nullptr;
  UIElement plain;
  EXPECT_TRUE(plain.Display());
  EXPECT_EQ(seenElement, nullptr);
  std::unique_ptr<UIElement> element(UIElement::CreateBasicElement(RecordDisplay, nullptr));
  EXPECT_TRUE(element->Display());
  EXPECT_EQ(seenElement, element.get());
}

}  // namespace
