// The interface module's element table: set-up from its element list, Show and Hide by type with delays
// and auto-hide, the hide-all operations, and pending ones at a level close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KelBehaviour.h"
#include "core/KelTemplate.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIElement.h"
#include "ui/UIElementCanvas.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// The project's template with an interface of two root canvases: a HUD with the coin counter and the
// main menu, and one with the dialog; plus an element without a driving component (dropped) and one
// whose object has no canvas above it (registered, never initialised).
std::string TemplateWithElements() {
  // Ids 101 to 104 link each entry to its fade group in Children. Two elements lie under the HUD
  // canvas and one under Dialogs, which lets the tests tell a shared canvas from a separate one.
  // The ShowAnimation text is there only to be read back.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [
            {"m_type": "TotalCoinsText", "m_navigationHandler": {"ref": 101}},
            {"m_type": "Progressbar"},
            {"m_type": "MainMenu", "m_navigationHandler": {"ref": 102}, "ShowAnimation": "unused"},
            {"m_type": "Dialog", "m_navigationHandler": {"ref": 103}},
            {"m_type": "CalloutText", "m_navigationHandler": {"ref": 104}}])",
             .Children = R"(
          {"id": 110, "name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"id": 111, "name": "TotalCoinsText", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}]},
            {"id": 112, "name": "MainMenu", "components": [{"type": "ScreenRect"}, {"id": 102, "type": "FadeGroup"}]}]},
          {"id": 120, "name": "Dialogs", "components": [{"type": "Canvas"}], "children": [
            {"id": 121, "name": "Dialog", "components": [{"type": "ScreenRect"}, {"id": 103, "type": "FadeGroup"}]}]},
          {"id": 130, "name": "CalloutText", "components": [{"id": 104, "type": "FadeGroup"}]})"},
  });
}

// Boots a world with this template for each test and steps it once, so set-up from the element
// list is over before the test body starts.
class Module : public ::testing::Test {
 protected:
  Module() : w(Boot(content)) { w.Step(); }
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithElements());
    content.Write("scenes/Level_1.json", R"({"objects": []})");  // no level flow showing its menu
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }
  UIModule& UI() { return *KelTemplate::UI(); }
  // Returns the first entry of that type, or null when the table has none, which is how a dropped
  // element shows. The pointer leads into the module's own list.
  const UIElement* Element(UIElementType type) {
    for (const UIElement& e : UI().UIElements) {
      if (e.Type() == type) return &e;
    }
    return nullptr;
  }
  static bool On(const UIElement& e) { return e.NavigationHandler()->GetSceneObject().ActiveSelf(); }
  // Looks at the root canvas's object, where On looks at the element's own. It needs a canvas
  // holder, so it must not be called for CalloutText, which has none.
  static bool CanvasOn(const UIElement& e) { return e.CanvasHolder()->Canvas->GetSceneObject().ActiveSelf(); }

  Testing::ContentFixture content;
  Testing::TestWorld w;
};

TEST_F(Module, SetUpDropsElementsWithoutAHandlerAndStartsTheOthersHidden) {
  // Five entries are listed, and the one without a handler is dropped, leaving 4.
  ASSERT_EQ(UI().UIElements.size(), 4u) << w.LogText();
  EXPECT_EQ(Element(UIElementType::Progressbar), nullptr);
  for (UIElementType type : {UIElementType::TotalCoinsText, UIElementType::MainMenu, UIElementType::Dialog}) {
    const UIElement* e = Element(type);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsVisible());
    EXPECT_FALSE(On(*e));
    ASSERT_NE(e->CanvasHolder(), nullptr);
    EXPECT_FALSE(CanvasOn(*e));
  }
  // Elements under the same root canvas share one holder, so the canvas can stay on while either
  // of them is visible.
  EXPECT_EQ(Element(UIElementType::TotalCoinsText)->CanvasHolder(),
            Element(UIElementType::MainMenu)->CanvasHolder());
  EXPECT_EQ(Element(UIElementType::MainMenu)->ShowAnimation, "unused");
  // Without a canvas the element is never initialised: its object stays as the data left it.
  const UIElement* callout = Element(UIElementType::CalloutText);
  EXPECT_EQ(callout->CanvasHolder(), nullptr);
  EXPECT_TRUE(On(*callout));
  // The flag and the object differ here: the object is active, yet the element counts as hidden
  // until Show is called, which works even without a canvas.
  EXPECT_FALSE(UI().IsVisible(UIElementType::CalloutText));
  UI().Show(UIElementType::CalloutText);
  EXPECT_TRUE(UI().IsVisible(UIElementType::CalloutText));
}

TEST_F(Module, ShowAndHideReachTheElementOfTheType) {
  std::vector<UIElementType> shown;
  // Records each type reported as shown. The list must end with MainMenu alone, although Show is
  // called twice.
  UI().OnUIElementShown = [&](UIElementType type) { shown.push_back(type); };
  UI().Show(UIElementType::MainMenu);
  UI().Show(UIElementType::Progressbar);  // dropped: nothing happens, no callback
  // No step has run since Show, so the flag changes at the call and does not wait for any fade.
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
  EXPECT_FALSE(UI().IsVisible(UIElementType::Dialog));
  EXPECT_TRUE(CanvasOn(*Element(UIElementType::MainMenu)));
  EXPECT_EQ(shown, std::vector<UIElementType>{UIElementType::MainMenu});
  UI().Hide(UIElementType::MainMenu);
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
}

TEST_F(Module, ADelayedShowHappensAfterItsDelayAndAutoHides) {
  // The third argument is the delay and the fourth the time until auto-hide, counted from the
  // moment of showing: shown at 0.5 s, hidden at 1.5 s. The checks fall at 0.4, 0.6, 1.4 and 1.7
  // s, on either side of both moments.
  UI().Show(UIElementType::MainMenu, -0.25f, 0.5f, 1);
  w.StepSeconds(0.4);
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
  w.StepSeconds(0.2);
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
  w.StepSeconds(0.8);
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
  w.StepSeconds(0.3);
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
}

TEST_F(Module, ADelayedHideWaitsAndALevelCloseMakesPendingOnesHappenAtOnce) {
  UI().Show(UIElementType::Dialog, 0);
  UI().Hide(UIElementType::Dialog, 0, 0.5f);
  w.StepSeconds(0.4);
  EXPECT_TRUE(UI().IsVisible(UIElementType::Dialog));
  // Leaves two operations pending: the dialog's hide with about 0.1 s to go and this show with 5
  // s. No step follows the level close, so both have to take effect inside that call.
  UI().Show(UIElementType::MainMenu, -0.25f, 5);
  KelBehaviour::TriggerLevelClosed();
  EXPECT_FALSE(UI().IsVisible(UIElementType::Dialog));
  EXPECT_TRUE(UI().IsVisible(UIElementType::MainMenu));
}

TEST_F(Module, HideAllHidesEveryGroup) {
  // The three types cover both canvases, so hiding only one canvas's elements would fail the
  // check.
  for (UIElementType type : {UIElementType::TotalCoinsText, UIElementType::MainMenu, UIElementType::Dialog}) {
    UI().Show(type, 0);
  }
  UI().HideAllUIElements(0);
  for (UIElementType type : {UIElementType::TotalCoinsText, UIElementType::MainMenu, UIElementType::Dialog}) {
    EXPECT_FALSE(UI().IsVisible(type)) << static_cast<int>(type);
  }
  // Once the last visible element under a canvas is hidden, the canvas object is switched off too.
  // With a duration of 0 this is seen without a step.
  EXPECT_FALSE(CanvasOn(*Element(UIElementType::Dialog)));
}

}  // namespace
