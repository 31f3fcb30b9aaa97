// The interface module's menus: the show and hide actions of each type, the main menu's buttons and
// settings panel, the top bar, the dialog, and fading to another scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/loop/Clock.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Haptics.h"
#include "platform/ui/FadeGroup.h"
#include "services/AudioModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// A main menu with its buttons and settings panel, the level list and shop menus, the top bar's
// buttons, a dialog and the fade overlay, each element with a fade group of its own.
std::string TemplateWithMenus() {
  // The ids tie the two halves together: each "ref" in Fields names the component with that "id"
  // in Children, so an id changed in one half has to change in the other. FadeOverlay stands
  // outside UIElements, under a root canvas of its own, and starts inactive with alpha 0, which is
  // also the state the scene fade must leave behind.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "FadeOverlay": {"m_type": "TotalCoinsText", "m_navigationHandler": {"ref": 190}},
          "UIElements": [
            {"m_type": "MainMenu", "m_navigationHandler": {"ref": 101}},
            {"m_type": "GalleryMenu", "m_navigationHandler": {"ref": 102}},
            {"m_type": "ShopMenu", "m_navigationHandler": {"ref": 103}},
            {"m_type": "Dialog", "m_navigationHandler": {"ref": 104}},
            {"m_type": "TopRestartButton", "m_navigationHandler": {"ref": 105}},
            {"m_type": "TopSkipLevelButton", "m_navigationHandler": {"ref": 106}}],
          "startLevelButton": {"ref": 111}, "galleryButton": {"ref": 112}, "shopButton": {"ref": 113},
          "settingsButton": {"ref": 114}, "settingsPanel": {"ref": 115},
          "settingsVibrationButton": {"ref": 116}, "settingsSoundButton": {"ref": 117},
          "dialogLabel": {"ref": 121}, "dialogYesButton": {"ref": 122}, "dialogNoButton": {"ref": 123},
          "topRestartLevelButton": {"ref": 131}, "topSkipLevelButton": {"ref": 132})",
             .Children = R"(
          {"name": "Interface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "MainMenu", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}], "children": [
              {"name": "startLevelButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 111, "type": "Button"}]},
              {"name": "galleryButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 112, "type": "Button"}]},
              {"name": "shopButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 113, "type": "Button"}]},
              {"name": "settingsButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 114, "type": "Button"}]},
              {"name": "settingsPanel", "components": [{"id": 115, "type": "ScreenRect"}], "children": [
                {"name": "settingsVibrationButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 116, "type": "Button"}]},
                {"name": "settingsSoundButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 117, "type": "Button"}]}]}]},
            {"name": "GalleryMenu", "components": [{"type": "ScreenRect"}, {"id": 102, "type": "FadeGroup"}]},
            {"name": "ShopMenu", "components": [{"type": "ScreenRect"}, {"id": 103, "type": "FadeGroup"}]},
            {"name": "Dialog", "components": [{"type": "ScreenRect"}, {"id": 104, "type": "FadeGroup"}], "children": [
              {"name": "dialogLabel", "components": [{"type": "ScreenRect"}, {"id": 121, "type": "TextLabel"}]},
              {"name": "dialogYesButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 122, "type": "Button"}]},
              {"name": "dialogNoButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 123, "type": "Button"}]}]},
            {"name": "TopRestartButton", "components": [{"type": "ScreenRect"}, {"id": 105, "type": "FadeGroup"}], "children": [
              {"name": "topRestartLevelButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 131, "type": "Button"}]}]},
            {"name": "TopSkipLevelButton", "components": [{"type": "ScreenRect"}, {"id": 106, "type": "FadeGroup"}], "children": [
              {"name": "topSkipLevelButton", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"id": 132, "type": "Button"}]}]}]},
          {"name": "Fade", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "FadeOverlay", "active": false, "components": [{"type": "ScreenRect"}, {"type": "Image"},
              {"id": 190, "type": "FadeGroup", "fields": {"alpha": 0}}]}]})"},
  });
}

// Boots a fresh world for each test from files written to its own content folder, and steps it
// once before the test body runs. Tests drive the module through UI(), press buttons with Click
// and move time on with StepSeconds; results are read from the objects, the trace events and the
// log.
class Menus : public ::testing::Test {
 protected:
  Menus() : w(Boot(content)) { w.Step(); }
  // Static because it runs while w is still being initialised: it may use the content passed in,
  // but no member declared after it.
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithMenus());
    content.Write("scenes/level.json", R"({"objects": [{"name": "Level"}]})");
    // Both names lead to the same scene file, so only the active scene's name tells them apart.
    // Level_B is listed for the fade test to load; a name missing from this list, such as
    // "Nowhere", is refused.
    content.Write("build_list.json", R"({"scenes": [{"name": "Level_A", "path": "scenes/level.json"},
                                                   {"name": "Level_B", "path": "scenes/level.json"}]})");
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }
  UIModule& UI() { return *KelTemplate::UI(); }
  // The object of that name under the template root, searched depth first.
  Engine::SceneObject& Find(const std::string& name) {
    Engine::SceneObject* found = FindUnder(KelTemplate::UI()->GetSceneObject(), name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Looks at the object itself before its children and returns the first exact match, or null when
  // the subtree has none. It does not ask whether an object is active, so hidden menus and the
  // inactive FadeOverlay are found as well.
  static Engine::SceneObject* FindUnder(Engine::SceneObject& o, const std::string& name) {
    if (o.Name() == name) return &o;
    for (int i = 0; i < o.GetNode().ChildCount(); ++i) {
      if (Engine::SceneObject* found = FindUnder(o.GetNode().GetChild(i).GetSceneObject(), name))
        return found;
    }
    return nullptr;
  }
  Engine::Button& ButtonOf(const std::string& name) { return *Find(name).GetComponent<Engine::Button>(); }
  // Raises the click event directly, with no pointer involved, so a test can also press a button
  // whose menu is hidden and see how the module's handler reacts.
  void Click(const std::string& name) { ButtonOf(name).OnClick.Invoke(); }
  // Counts the captured events of kind ev whose field contains value anywhere in its text, so
  // "MainMenu" would also match a longer name holding it. An event without the field reads as an
  // empty text and does not match a non-empty value.
  int Traced(const std::string& ev, const std::string& key, const std::string& value) const {
    int n = 0;
    for (const auto& e : w.TraceEvents(ev)) {
      if (e.value(key, "").find(value) != std::string::npos) ++n;
    }
    return n;
  }
  // How far the settings panel is open, read from its horizontal scale: 0 is closed, 1 is fully
  // open, and values between are a tween under way.
  float PanelScale() { return Find("settingsPanel").GetNode().LocalScale().x; }

  // Must stay declared before w. Members are built in declaration order and Boot writes through
  // content to build w; in reverse, the world is also gone before the folder's fixture is.
  Testing::ContentFixture content;
  Testing::TestWorld w;
};

TEST_F(Menus, ShowAndHideAreTracedWhenTheFlagChanges) {
  // Drops what booting and the first step captured, so the counts below come from these four calls
  // alone.
  w.ClearCaptures();
  UI().Show(UIElementType::MainMenu);
  UI().Show(UIElementType::MainMenu);
  UI().Hide(UIElementType::MainMenu);
  UI().Hide(UIElementType::MainMenu);
  EXPECT_EQ(Traced("show", "type", "MainMenu"), 1);
  EXPECT_EQ(Traced("hide", "type", "MainMenu"), 1);
}

// Unlike the show trace, which is written only on a change, this event follows every call: two for
// the shop and one for the level list make 3.
TEST_F(Menus, OpeningTheShopOrLevelListSendsOpenMenuEachTime) {
  w.ClearCaptures();
  UI().Show(UIElementType::ShopMenu);
  UI().Show(UIElementType::ShopMenu);  // already visible: the shop opens again all the same
  UI().Show(UIElementType::GalleryMenu);
  EXPECT_EQ(Traced("analytics", "id", "open_menu"), 3) << w.LogText();
}

TEST_F(Menus, StartIsAcceptedOnlyFromTheVisibleMainMenu) {
  int calls = 0;
  bool accept = false;
  // accept is captured by reference, so the one callback first declines and later accepts. Its
  // return value decides whether the buttons are disabled.
  UI().StartLevelButtonClicked = [&] {
    ++calls;
    return accept;
  };
  Click("startLevelButton");  // menu hidden: not even asked
  EXPECT_EQ(calls, 0);
  UI().Show(UIElementType::MainMenu, 0);
  Click("startLevelButton");  // declined: every button stays usable
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ButtonOf("startLevelButton").Interactable);
  accept = true;
  Click("startLevelButton");
  EXPECT_EQ(calls, 2);
  // Accepting disables the other ways out of the menu too, not just the button that was pressed.
  for (const char* name : {"startLevelButton", "galleryButton", "shopButton"}) {
    EXPECT_FALSE(ButtonOf(name).Interactable) << name;
  }
  Click("startLevelButton");  // not interactable any more
  EXPECT_EQ(calls, 2);
  UI().Hide(UIElementType::MainMenu, 0);
  UI().Show(UIElementType::MainMenu, 0);  // showing the menu makes its buttons usable again
  EXPECT_TRUE(ButtonOf("shopButton").Interactable);
}

TEST_F(Menus, TheLevelListButtonSwapsMenusAfterAQuarterSecond) {
  UI().Show(UIElementType::MainMenu, 0);
  Click("galleryButton");
  // Between the click and the swap neither menu is visible: the main menu's flag drops within the
  // click, while the level list waits for its delay.
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
  EXPECT_FALSE(UI().IsVisible(UIElementType::GalleryMenu));
  w.StepSeconds(0.3);
  EXPECT_TRUE(UI().IsVisible(UIElementType::GalleryMenu));
  Click("galleryButton");  // the main menu is hidden: ignored
  // Waits past the quarter second again, so that a swap wrongly started by the ignored click would
  // have had time to act.
  w.StepSeconds(0.3);
  EXPECT_FALSE(UI().IsVisible(UIElementType::MainMenu));
}

TEST_F(Menus, TheSettingsPanelTweensOpenAndTheMainMenuClosesItAtOnce) {
  UI().Show(UIElementType::MainMenu, 0);
  EXPECT_EQ(PanelScale(), 0);
  // With a time scale of 0, a tween running on scaled time would stay at its start and the panel
  // would never reach 1.
  Engine::World::Current().GetClock().SetTimeScale(0);  // the interface runs in unscaled time
  Click("settingsButton");
  w.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(PanelScale(), 1);
  Click("settingsButton");
  // A tenth of a second falls inside the closing tween, so a scale strictly between 0 and 1 shows
  // that closing is gradual as well.
  w.StepSeconds(0.1);
  const float closing = PanelScale();
  EXPECT_GT(closing, 0);
  EXPECT_LT(closing, 1);
  Click("settingsButton");  // open again, then the menu shows: closed at once
  // No step follows, so the 0 has to come from Show itself and not from a tween. The menu was
  // already visible, which means the panel is reset even when the menu's visibility does not
  // change.
  UI().Show(UIElementType::MainMenu, 0);
  EXPECT_EQ(PanelScale(), 0);
}

TEST_F(Menus, TheTogglesFlipTheirSettingAndGreyOut) {
  UI().Show(UIElementType::MainMenu, 0);
  Engine::Image& vibration = *Find("settingsVibrationButton").GetComponent<Engine::Image>();
  Engine::Image& sound = *Find("settingsSoundButton").GetComponent<Engine::Image>();
  // The starting values are read rather than assumed, so the test holds whichever way the two
  // settings begin.
  const bool vibrationWas = Engine::Haptics::Current().VibrationEnabled();
  const bool soundWas = KelTemplate::Audio()->AudioEnabled();
  EXPECT_FLOAT_EQ(vibration.Color.a, vibrationWas ? 1.0f : 0.785f);
  Click("settingsVibrationButton");
  Click("settingsSoundButton");
  EXPECT_EQ(Engine::Haptics::Current().VibrationEnabled(), !vibrationWas);
  EXPECT_EQ(KelTemplate::Audio()->AudioEnabled(), !soundWas);
  // One click inverts each setting. If vibration was on, it is now off and its image must have
  // 0.785 in both red and alpha; if it was off, both must be 1. The tint therefore changes along
  // with the opacity.
  for (const Engine::Image* image : {&vibration, &sound}) {
    const float expected =
        image == &vibration ? (!vibrationWas ? 1.0f : 0.785f) : (!soundWas ? 1.0f : 0.785f);
    EXPECT_FLOAT_EQ(image->Color.r, expected);
    EXPECT_FLOAT_EQ(image->Color.a, expected);
  }
}

TEST_F(Menus, AnAcceptedSkipDisablesTheTopBarForTwoSeconds) {
  int restarts = 0;
  // Returning true accepts the skip, which is what starts the two-second block on both top bar
  // buttons.
  UI().SkipLevelButtonClicked = [] { return true; };
  UI().RestartLevelButtonClicked = [&] {
    ++restarts;
    return true;
  };
  UI().Show(UIElementType::TopRestartButton, 0);
  UI().Show(UIElementType::TopSkipLevelButton, 0);
  Click("topSkipLevelButton");
  Click("topRestartLevelButton");  // disabled by the skip
  EXPECT_EQ(restarts, 0);
  // The two waits bracket the limit: at 1.9 s the button is still disabled, and at 2.1 s it is
  // usable again.
  w.StepSeconds(1.9);
  EXPECT_FALSE(ButtonOf("topSkipLevelButton").Interactable);
  w.StepSeconds(0.2);
  EXPECT_TRUE(ButtonOf("topSkipLevelButton").Interactable);
  Click("topRestartLevelButton");
  EXPECT_EQ(restarts, 1);
  // An accepted restart disables both buttons, just as the skip did.
  EXPECT_FALSE(ButtonOf("topRestartLevelButton").Interactable);
  EXPECT_FALSE(ButtonOf("topSkipLevelButton").Interactable);
  // No time passes between here and the check, so it is the show that enables the button and not
  // the end of a wait.
  UI().Hide(UIElementType::TopRestartButton, 0);
  UI().Show(UIElementType::TopRestartButton, 0);  // showing it makes it usable again
  EXPECT_TRUE(ButtonOf("topRestartLevelButton").Interactable);
}

TEST_F(Menus, AnAnswerRunsOnceAfterTheDialogStartedHiding) {
  int yes = 0;
  int no = 0;
  // Starts as true so that only the answer itself, finding the dialog already hidden, can turn it
  // false.
  bool visibleWhenRun = true;
  UI().ShowDialog(
      "Sure?",
      [&] {
        ++yes;
        visibleWhenRun = UI().IsVisible(UIElementType::Dialog);
      },
      [&] { ++no; });
  EXPECT_EQ(Find("dialogLabel").GetComponent<Engine::TextLabel>()->Text(), "Sure?");
  Click("dialogYesButton");
  Click("dialogYesButton");  // hidden now: ignored
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(visibleWhenRun);
  // The first dialog's "no" answer was never run, yet it must not run now: choosing "yes" used up
  // both answers. The button still hides the dialog even with nothing to call.
  UI().Show(UIElementType::Dialog, 0);  // shown again without new answers: nothing to run
  Click("dialogNoButton");
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(UI().IsVisible(UIElementType::Dialog));
}

TEST_F(Menus, FadingToASceneCoversLoadsAndUncovers) {
  // This reference is used again after the scene has changed. That works because the overlay
  // belongs to the template, whose objects outlive the load.
  Engine::FadeGroup& overlay = *Find("FadeOverlay").GetComponent<Engine::FadeGroup>();
  // Stops scaled time, so the fade can only progress if it runs on unscaled time.
  Engine::World::Current().GetClock().SetTimeScale(0);
  UI().FadeToScene("Level_B", -0.5f);
  // Just before the half second the overlay is nearly opaque and the old scene is still active, so
  // the change of scene stays behind the cover.
  w.StepSeconds(0.45);
  EXPECT_TRUE(Find("FadeOverlay").ActiveSelf());
  EXPECT_GT(overlay.Alpha, 0.8f);
  EXPECT_NE(Engine::SceneManager::Current().ActiveScene().Name(), "Level_B");
  w.StepSeconds(0.12);  // 0.52 s: loaded
  EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().Name(), "Level_B");
  // About 1.12 s in all, enough for the second half of the fade. The overlay must then be inactive
  // as well as transparent.
  w.StepSeconds(0.55);
  EXPECT_FLOAT_EQ(overlay.Alpha, 0);
  EXPECT_FALSE(Find("FadeOverlay").ActiveSelf());
}

TEST_F(Menus, FadingToASceneOutsideTheBuildIsRefusedWithoutAFade) {
  UI().FadeToScene("Nowhere");
  // An accepted fade would still be uncovering at 0.6 s with its overlay active, so an inactive
  // overlay here means that none was started.
  w.StepSeconds(0.6);
  EXPECT_FALSE(Find("FadeOverlay").ActiveSelf());
  EXPECT_GT(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

}  // namespace
