// The result menus: the completed menu's variants and its call for the next level, the failed menu's
// countdown with its continue and rewarded restart buttons, the bonus menu's delayed continue
// buttons and rewards (the multiplier stick and the fixed multiplier), and the celebration confetti.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "platform/object/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"
#include "services/AdsModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/MenuScreens.h"
#include "ui/PointerEventListener.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;
using Engine::Button;

namespace {

// Must equal the Length of the FailedAppear clip written in Boot(), because the countdown starts
// when that animation ends. Changing one without the other shifts every countdown time below.
constexpr float APPEAR_SECONDS = 0.5f;  // the failed panel's advanced appear animation
constexpr float RING_SECONDS = 5;       // the countdown ring's default time

// The result menus on one canvas, every object named after the field that refers to it. The stick
// bar has the bounds 20, 50 and 80 degrees. The confetti, outside the canvas (which is off while no
// menu is up), holds two effects of one burst each that die 1 s and 2 s after they start.
std::string TemplateWithResultMenus() {
  // Most refs are component ids, but bonusLevelRewardV1, bonusLevelRewardV2 and
  // celebrationParticlesRoot point at objects, which the UI switches on and off. The stick's ad
  // button carries a PointerEventListener beside its Button: the press comes through the first,
  // the disabled state shows on the second. With an emission rate of 0 the effects consist of
  // their burst alone, so each effect's life is exactly its particles' lifetime.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "UIElements": [
            {"m_type": "LevelCompletedMenu", "m_navigationHandler": {"ref": 211}},
            {"m_type": "LevelFailedMenu", "m_navigationHandler": {"ref": 221}},
            {"m_type": "BonusLevelRewardMenu", "m_navigationHandler": {"ref": 241}}],
          "topRestartLevelButton": {"ref": 271}, "topSkipLevelButton": {"ref": 273},
          "levelCompletedText": {"ref": 213}, "levelCompletedRestartButton": {"ref": 215},
          "levelCompletedNextLevelButton": {"ref": 217},
          "levelFailedRestartOnlyModeAnim": {"ref": 223}, "levelFailedAllowSkipModeAnim": {"ref": 225},
          "levelFailedRestartButton": {"ref": 227}, "levelFailedRestartButtonRewarded": {"ref": 229},
          "levelFailedContinueButton": {"ref": 231},
          "levelFailedCountdown": {"ref": 233}, "levelFailedCountdownOutline": {"ref": 235},
          "bonusLevelRewardV1": {"ref": 242}, "bonusLevelRewardV2": {"ref": 251},
          "bonusLevelRewardV1Amount": {"ref": 244}, "bonusLevelRewardV1AdButton": {"ref": 246},
          "bonusLevelRewardV1ContinueButton": {"ref": 248}, "bonusLevelRewardBarStick": {"ref": 250},
          "bonusLevelRewardBarStickAngles": [20, 50, 80],
          "bonusLevelRewardV2Amount": {"ref": 253}, "bonusLevelRewardV2ClaimText": {"ref": 255},
          "bonusLevelRewardV2AdButton": {"ref": 257}, "bonusLevelRewardV2ContinueButton": {"ref": 259},
          "celebrationParticles": {"ref": 261}, "celebrationParticlesRoot": {"ref": 260})",
             .Children = R"(
          {"id": 200, "name": "Menus", "components": [{"type": "Canvas"}], "children": [
            {"id": 210, "name": "LevelCompletedMenu", "components": [{"type": "ScreenRect"}, {"id": 211, "type": "FadeGroup"}],
             "children": [
               {"name": "levelCompletedText", "components": [{"id": 213, "type": "TextLabel"}]},
               {"name": "levelCompletedRestartButton", "components": [{"id": 215, "type": "Button"}]},
               {"name": "levelCompletedNextLevelButton", "components": [{"id": 217, "type": "Button"}]}]},
            {"id": 220, "name": "LevelFailedMenu", "components": [{"type": "ScreenRect"}, {"id": 221, "type": "FadeGroup"}],
             "children": [
               {"name": "levelFailedRestartOnlyModeAnim", "components": [{"id": 223, "type": "StateAnimator",
                 "fields": {"States": [{"Name": "Idle"}, {"Name": "LevelFailedPanelAppear"}]}}]},
               {"name": "levelFailedAllowSkipModeAnim", "components": [{"id": 225, "type": "StateAnimator",
                 "fields": {"States": [{"Name": "Idle"},
                   {"Name": "LevelFailedPanelAppearAdvancedVariant", "Clip": {"asset": "Clips/FailedAppear"}}]}}]},
               {"name": "levelFailedRestartButton", "components": [{"id": 227, "type": "Button"}]},
               {"name": "levelFailedRestartButtonRewarded", "components": [{"type": "Image"}, {"id": 229, "type": "Button"}]},
               {"name": "levelFailedContinueButton", "components": [{"type": "TextLabel"}, {"id": 231, "type": "Button"}]},
               {"name": "levelFailedCountdown", "components": [{"id": 233, "type": "Image"}]},
               {"name": "levelFailedCountdownOutline", "components": [{"id": 235, "type": "Image"}]}]},
            {"id": 240, "name": "BonusLevelRewardMenu", "components": [{"type": "ScreenRect"}, {"id": 241, "type": "FadeGroup"}],
             "children": [
               {"id": 242, "name": "bonusLevelRewardV1", "children": [
                 {"name": "bonusLevelRewardV1Amount", "components": [{"id": 244, "type": "TextLabel"}]},
                 {"name": "bonusLevelRewardV1AdButton", "components": [{"id": 246, "type": "PointerEventListener"},
                   {"type": "Button"}]},
                 {"name": "bonusLevelRewardV1ContinueButton", "components": [{"id": 248, "type": "Button"}]},
                 {"name": "bonusLevelRewardBarStick", "components": [{"id": 250, "type": "StateAnimator"}]}]},
               {"id": 251, "name": "bonusLevelRewardV2", "children": [
                 {"name": "bonusLevelRewardV2Amount", "components": [{"id": 253, "type": "TextLabel"}]},
                 {"name": "bonusLevelRewardV2ClaimText", "components": [{"id": 255, "type": "TextLabel"}]},
                 {"name": "bonusLevelRewardV2AdButton", "components": [{"id": 257, "type": "Button"}]},
                 {"name": "bonusLevelRewardV2ContinueButton", "components": [{"id": 259, "type": "Button"}]}]}]},
            {"name": "topRestartLevelButton", "components": [{"id": 271, "type": "Button"}]},
            {"name": "topSkipLevelButton", "components": [{"id": 273, "type": "Button"}]}]},
            {"id": 260, "name": "celebrationParticlesRoot", "active": false,
             "components": [{"id": 261, "type": "ParticlesHolder", "fields": {"Particles": [{"ref": 263}, {"ref": 265}]}}],
             "children": [
               {"name": "Confetti", "components": [{"id": 263, "type": "ParticleSystem", "fields": {
                 "PlayOnAwake": false, "Looping": false, "Duration": 0.5, "EmissionRate": 0,
                 "StartLifetime": {"Min": 1, "Max": 1}, "Bursts": [{"Time": 0, "Count": 5}]}}]},
               {"name": "Streamers", "components": [{"id": 265, "type": "ParticleSystem", "fields": {
                 "PlayOnAwake": false, "Looping": false, "Duration": 0.5, "EmissionRate": 0,
                 "StartLifetime": {"Min": 2, "Max": 2}, "Bursts": [{"Time": 0, "Count": 5}]}}]}]})"},
      .Audio = std::nullopt,
  });
}

// Searches depth first: a child is compared before its own descendants, and those before the next
// sibling. The start node itself is not compared. The first match wins, so a name used twice in
// the template would hide the later object. Returns null when nothing matches.
Engine::SceneObject* FindBelow(Engine::Node& node, const std::string& name) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    Engine::SceneObject& child = node.GetChild(i).GetSceneObject();
    if (child.Name() == name) return &child;
    if (Engine::SceneObject* found = FindBelow(child.GetNode(), name)) return found;
  }
  return nullptr;
}

class ResultMenus : public ::testing::Test {
 protected:
  ResultMenus() : w(Boot(content)) {
    w.Step();
    // Takes the level flow's place. The count tells how often the menus asked, and the returned
    // value is the answer: true accepts and lets the menu disable its buttons, false declines and
    // leaves them as they were.
    UI().NextLevelButtonClicked = [this] {
      ++nextLevelAsked;
      return acceptNextLevel;
    };
  }
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithResultMenus());
    content.WriteResource("Clips/FailedAppear", R"({"type": "AnimationClip", "fields": {"Length": 0.5}})");
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }

  UIModule& UI() { return *KelTemplate::UI(); }
  // Looks anywhere below the UI module, so tests need just the name and not the path. The world's
  // log is added to the failure text because a template that did not load properly tends to
  // explain itself there.
  Engine::SceneObject& Object(const std::string& name) {
    Engine::SceneObject* found = FindBelow(UI().GetNode(), name);
    EXPECT_NE(found, nullptr) << name << "\n" << w.LogText();
    return *found;
  }
  template <class T>
  T& Get(const std::string& name) {
    return *Object(name).GetComponent<T>();
  }
  Button& ButtonNamed(const std::string& name) { return Get<Button>(name); }
  // Raises the button's event directly, with no pointer involved. Where a test expects a press on
  // a hidden or disabled button to be ignored, it is the UI code behind the event that has to
  // ignore it.
  void Click(const std::string& name) { ButtonNamed(name).OnClick.Invoke(); }
  float Ring() { return Get<Engine::Image>("levelFailedCountdown").FillAmount; }
  static int64_t Coins() { return UIModule::ShopScreen()->Coins(); }

  // The ads facade never has an advert; a test plays the network's part.
  static void MakeRewardedAdAvailable() { KelTemplate::Ads()->SetRewardedAdAvailable(true); }
  // Hands the ads module a reward and steps one frame so that it reaches whoever is waiting. The
  // amount of 1 is not what the bonus menu pays: the same reward brings 300 coins with a
  // multiplier of 3.
  void DeliverReward() {
    KelTemplate::Ads()->SetPendingRewardedAdReward({"coins", 1});
    w.Step();
  }
  // The stick button answers to the finger coming down and not to a finished click, so Click()
  // would not exercise it.
  void PressStickAdButton() {
    Get<PointerEventListener>("bonusLevelRewardV1AdButton").PointerDown.Invoke({});
  }

  // The variant is chosen before Show(), since showing is what starts the appear animation and the
  // countdown that belongs to it.
  void ShowAllowSkipFailedMenu() {
    UI().SetLevelFailedMenuType(UIModule::LevelFailedMenu::AllowSkip);
    UI().Show(UIElementType::LevelFailedMenu);
  }

  Testing::ContentFixture content;
  Testing::TestWorld w;
  int nextLevelAsked = 0;
  // The answer the next-level handler gives. A test sets it to false to keep a menu usable after
  // it has asked.
  bool acceptNextLevel = true;
};

// -------------------------------------------------------------------------------- completed menu

TEST_F(ResultMenus, CompletedMenuVariantsShapeTheMenuAndTimeTheCallForTheNextLevel) {
  using Type = UIModule::LevelCompleteMenu;
  struct Case {
    Type Variant;
    int AskedAtShow, AskedAfter09, AskedAfter11;
    bool CaptionEnabled, ButtonsOn;
  };
  // The counts are totals since the start of the case, so 1, 1, 1 means asked once within Show()
  // and never again. The text variant asks 1 s after showing, between the looks at 0.9 s and 1.1
  // s. With buttons the menu waits for the player and never asks by itself.
  const std::vector<Case> cases = {
      {Type::DirectFadeOut, 1, 1, 1, false, false},
      {Type::ShowTextThenFadeOut, 0, 0, 1, true, false},
      {Type::ShowButtons, 0, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Variant));
    nextLevelAsked = 0;
    UI().SetLevelCompleteMenuType(c.Variant);
    EXPECT_EQ(Get<Engine::TextLabel>("levelCompletedText").Enabled(), c.CaptionEnabled);
    EXPECT_EQ(Object("levelCompletedRestartButton").ActiveSelf(), c.ButtonsOn);
    EXPECT_EQ(Object("levelCompletedNextLevelButton").ActiveSelf(), c.ButtonsOn);
    UI().Show(UIElementType::LevelCompletedMenu);
    EXPECT_EQ(nextLevelAsked, c.AskedAtShow);
    w.StepSeconds(0.9);
    EXPECT_EQ(nextLevelAsked, c.AskedAfter09);
    w.StepSeconds(0.2);
    EXPECT_EQ(nextLevelAsked, c.AskedAfter11);
    // The top bar's restart and skip are gone with the level.
    EXPECT_FALSE(ButtonNamed("topRestartLevelButton").Interactable);
    EXPECT_FALSE(ButtonNamed("topSkipLevelButton").Interactable);
    // Takes the menu down so that the next variant starts from a fresh Show(), which is what
    // triggers the question.
    UI().Hide(UIElementType::LevelCompletedMenu, 0);
  }
}

TEST_F(ResultMenus, CompletedMenuButtonsAskTheLevelFlowOnlyWhileTheMenuIsUp) {
  UI().SetLevelCompleteMenuType(UIModule::LevelCompleteMenu::ShowButtons);
  Click("levelCompletedNextLevelButton");
  EXPECT_EQ(nextLevelAsked, 0) << "the menu is hidden";
  UI().Show(UIElementType::LevelCompletedMenu);
  // The count goes from 0 to 1 for the declined click, to 2 for the accepted one, and stays at 2
  // for the click after it, which finds the buttons disabled.
  acceptNextLevel = false;
  Click("levelCompletedNextLevelButton");
  EXPECT_EQ(nextLevelAsked, 1);
  EXPECT_TRUE(ButtonNamed("levelCompletedNextLevelButton").Interactable)
      << "a declined click changes nothing";
  acceptNextLevel = true;
  Click("levelCompletedNextLevelButton");
  Click("levelCompletedNextLevelButton");
  EXPECT_EQ(nextLevelAsked, 2) << "an accepted click disables the buttons";
  EXPECT_FALSE(ButtonNamed("levelCompletedRestartButton").Interactable);
}

// ----------------------------------------------------------------------------------- failed menu

TEST_F(ResultMenus, CountdownRunsOutAfterTheAppearAnimationAndPressesContinue) {
  // Declining keeps the menu enabled after the countdown has run out, which lets the end of this
  // test check that an empty ring does not press continue again and again.
  acceptNextLevel = false;
  ShowAllowSkipFailedMenu();
  EXPECT_FALSE(Object("topRestartLevelButton").ActiveSelf());
  EXPECT_FALSE(Object("topSkipLevelButton").ActiveSelf());
  w.StepSeconds(APPEAR_SECONDS - 0.1);
  EXPECT_FLOAT_EQ(Ring(), 1) << "the ring waits for the panel to appear";
  // Now 3 s after showing: 0.5 s of appearing and 2.5 s of the 5 s countdown, so the ring is at
  // 0.5. The outline runs 0.015 ahead of it, at about 0.515.
  w.StepSeconds(0.1 + RING_SECONDS / 2);
  EXPECT_NEAR(Ring(), 0.5f, 0.01f);
  EXPECT_NEAR(Get<Engine::Image>("levelFailedCountdownOutline").FillAmount, Ring() + 0.015f, 1e-5f);
  // 5.4 s after showing, 0.1 s before the end at 5.5 s, so about 0.02 of the ring is left. The 0.2
  // s step below crosses the end.
  w.StepSeconds(RING_SECONDS / 2 - 0.1);
  EXPECT_EQ(nextLevelAsked, 0);
  EXPECT_GT(Ring(), 0);
  w.StepSeconds(0.2);
  EXPECT_EQ(nextLevelAsked, 1) << "running out presses continue";
  // The level flow declined: nothing else happens and the ring stays empty.
  w.StepSeconds(3);
  EXPECT_EQ(nextLevelAsked, 1);
  EXPECT_EQ(Ring(), 0);
  EXPECT_TRUE(ButtonNamed("levelFailedContinueButton").Interactable);
}

TEST_F(ResultMenus, PressingContinueEndsTheCountdownAndDisablesTheMenu) {
  ShowAllowSkipFailedMenu();
  // 1.5 s of the countdown have passed, which leaves the ring near 0.7 with 3.5 s to go. The 6 s
  // waited further down would be more than enough to run out if the press had not stopped it.
  w.StepSeconds(2);
  Click("levelFailedContinueButton");
  EXPECT_EQ(nextLevelAsked, 1);
  for (const char* name : {"levelFailedContinueButton", "levelFailedRestartButtonRewarded",
                           "topRestartLevelButton", "topSkipLevelButton"}) {
    EXPECT_FALSE(ButtonNamed(name).Interactable) << name;
  }
  const float stoppedAt = Ring();
  EXPECT_GT(stoppedAt, 0);
  w.StepSeconds(RING_SECONDS + 1);
  EXPECT_EQ(Ring(), stoppedAt);
  EXPECT_EQ(nextLevelAsked, 1) << "the stopped countdown never presses continue";
}

TEST_F(ResultMenus, CountdownStandsStillWhileAButtonItWaitsOnIsDisabled) {
  ShowAllowSkipFailedMenu();
  w.StepSeconds(APPEAR_SECONDS + 1);
  // The ring is near 0.8 here. Disabling the button holds the countdown without ending it: nothing
  // moves for 6 s, and once the button is back the remaining 4 s run out within the 5 s waited.
  ButtonNamed("levelFailedRestartButtonRewarded").Interactable = false;
  const float heldAt = Ring();
  w.StepSeconds(RING_SECONDS + 1);
  EXPECT_EQ(Ring(), heldAt);
  EXPECT_EQ(nextLevelAsked, 0);
  ButtonNamed("levelFailedRestartButtonRewarded").Interactable = true;
  w.StepSeconds(RING_SECONDS);
  EXPECT_EQ(nextLevelAsked, 1);
}

TEST_F(ResultMenus, RewardedRestartStopsTheCountdownEvenWithoutAReward) {
  int restarts = 0;
  UI().RestartLevelButtonClicked = [&] {
    ++restarts;
    return true;
  };
  ShowAllowSkipFailedMenu();
  w.StepSeconds(APPEAR_SECONDS + 1);
  Click("levelFailedRestartButtonRewarded");
  w.StepSeconds(0.5);
  EXPECT_LT(Ring(), 0.85f) << "without an advert the button does nothing and the ring goes on";

  MakeRewardedAdAvailable();
  // With an advert available the click itself stops the ring, before it is known whether a reward
  // follows. About 3.5 s were left, so a countdown still running would have pressed continue
  // during the next 5 s.
  Click("levelFailedRestartButtonRewarded");
  const float stoppedAt = Ring();
  w.StepSeconds(RING_SECONDS);
  EXPECT_EQ(Ring(), stoppedAt) << "the advert ended without a reward";
  EXPECT_EQ(nextLevelAsked, 0);
  EXPECT_EQ(restarts, 0);
  EXPECT_TRUE(ButtonNamed("levelFailedContinueButton").Interactable) << "the other buttons stay usable";
}

TEST_F(ResultMenus, ARetryRewardRestartsTheLevelAndSkipsTheNextInterstitial) {
  int restarts = 0;
  UI().RestartLevelButtonClicked = [&] {
    ++restarts;
    return true;
  };
  // The advert has to be available before the click, which is otherwise ignored. The restart is
  // then asked for when the reward arrives, not at the click.
  MakeRewardedAdAvailable();
  ShowAllowSkipFailedMenu();
  w.StepSeconds(APPEAR_SECONDS + 1);
  Click("levelFailedRestartButtonRewarded");
  DeliverReward();
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(ButtonNamed("levelFailedContinueButton").Interactable);
  EXPECT_TRUE(KelTemplate::Ads()->SkipsNextInterstitialAd());
}

TEST_F(ResultMenus, ContinueIgnoresTapsWhileItsCaptionIsTransparent) {
  struct Case {
    float CaptionAlpha;
    bool Accepted;
  };
  UI().Show(UIElementType::LevelFailedMenu);  // RestartOnly: no countdown to press it
  Button& skip = ButtonNamed("levelFailedContinueButton");
  auto& caption = Get<Engine::TextLabel>("levelFailedContinueButton");
  // The limit lies at 0.1: a caption at exactly that alpha still ignores the tap, and 0.11 accepts
  // it. This keeps a player from pressing a button that cannot be seen yet.
  for (const Case& c : {Case{0, false}, Case{0.1f, false}, Case{0.11f, true}, Case{1, true}}) {
    SCOPED_TRACE(c.CaptionAlpha);
    nextLevelAsked = 0;
    // An accepted press disables the button, so each round enables it again. Otherwise the case
    // after an accepted one would fail for the wrong reason.
    skip.Interactable = true;
    caption.Color.a = c.CaptionAlpha;
    Click("levelFailedContinueButton");
    EXPECT_EQ(nextLevelAsked, c.Accepted ? 1 : 0);
    EXPECT_EQ(skip.Interactable, !c.Accepted);
  }
}

TEST_F(ResultMenus, FailedMenuVariantsPickTheirPanelAndRestartOnlyRunsNoCountdown) {
  UI().SetLevelFailedMenuType(UIModule::LevelFailedMenu::RestartOnly);
  EXPECT_TRUE(Object("levelFailedRestartOnlyModeAnim").ActiveSelf());
  EXPECT_FALSE(Object("levelFailedAllowSkipModeAnim").ActiveSelf());
  UI().Show(UIElementType::LevelFailedMenu);
  w.Step();
  EXPECT_TRUE(
      Get<Engine::StateAnimator>("levelFailedRestartOnlyModeAnim").IsInState("LevelFailedPanelAppear"));
  // 6.5 s, a full second longer than the other variant needs to appear and run out, so a countdown
  // started by mistake would have asked by now. The top restart button also stays, while the other
  // variant takes it away.
  w.StepSeconds(APPEAR_SECONDS + RING_SECONDS + 1);
  EXPECT_EQ(nextLevelAsked, 0);
  EXPECT_TRUE(Object("topRestartLevelButton").ActiveSelf());
  UI().SetLevelFailedMenuType(UIModule::LevelFailedMenu::AllowSkip);
  EXPECT_FALSE(Object("levelFailedRestartOnlyModeAnim").ActiveSelf());
  EXPECT_TRUE(Object("levelFailedAllowSkipModeAnim").ActiveSelf());
}

TEST_F(ResultMenus, HidingTheFailedMenuStopsTheCountdown) {
  ShowAllowSkipFailedMenu();
  // The ring is near 0.8 with 4 s to go. Hiding must stop the countdown, or it would press
  // continue on a menu the player has left; the 5 s below would be long enough for that.
  w.StepSeconds(APPEAR_SECONDS + 1);
  UI().Hide(UIElementType::LevelFailedMenu);
  const float stoppedAt = Ring();
  w.StepSeconds(RING_SECONDS);
  EXPECT_EQ(Ring(), stoppedAt);
  EXPECT_EQ(nextLevelAsked, 0);
}

// ------------------------------------------------------------------------------------ bonus menu

TEST_F(ResultMenus, BonusContinueButtonsBecomeUsableAfterTheDelayUnlessTheMenuWasSettled) {
  const std::vector<std::string> continues = {"bonusLevelRewardV1ContinueButton",
                                              "bonusLevelRewardV2ContinueButton"};
  UI().Show(UIElementType::BonusLevelRewardMenu);
  // The continue buttons come on 1.5 s after showing, so they are checked at 1.4 s and at 1.6 s.
  // Both are checked although one variant is in use, since the delay treats them alike.
  w.StepSeconds(1.4);
  for (const std::string& name : continues)
    EXPECT_FALSE(ButtonNamed(name).Interactable) << name;
  w.StepSeconds(0.2);
  for (const std::string& name : continues)
    EXPECT_TRUE(ButtonNamed(name).Interactable) << name;

  // Settled by an advert's reward before the delay ends: neither comes back.
  UI().Hide(UIElementType::BonusLevelRewardMenu, 0);
  MakeRewardedAdAvailable();
  UI().Show(UIElementType::BonusLevelRewardMenu);
  w.StepSeconds(0.5);
  // Pressed 0.5 s after showing and paid a frame later, so the delayed enabling is still pending.
  // The wait that follows passes the 1.5 s mark, where the pending step must leave the settled
  // menu alone.
  PressStickAdButton();
  DeliverReward();
  w.StepSeconds(1.5);
  for (const std::string& name : continues)
    EXPECT_FALSE(ButtonNamed(name).Interactable) << name;
}

TEST_F(ResultMenus, ARewardArrivingAfterContinueWasPressedPaysNothing) {
  MakeRewardedAdAvailable();
  UI().Show(UIElementType::BonusLevelRewardMenu);
  PressStickAdButton();
  // The advert has been asked for but has not paid, and waiting past the 1.5 s delay makes
  // continue usable. Pressing it settles the menu and moves on to the completed menu, so the
  // reward that comes afterwards finds nobody to pay: coins, amount and confetti stay as they
  // were.
  w.StepSeconds(1.6);
  Click("bonusLevelRewardV1ContinueButton");
  EXPECT_FALSE(UI().IsVisible(UIElementType::BonusLevelRewardMenu));
  EXPECT_TRUE(UI().IsVisible(UIElementType::LevelCompletedMenu));
  const int64_t before = Coins();
  DeliverReward();
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Get<Engine::TextLabel>("bonusLevelRewardV1Amount").Text(), "100");
  EXPECT_FALSE(Object("celebrationParticlesRoot").ActiveSelf());
}

TEST_F(ResultMenus, FixedMultiplierReadsOnItsButtonAndPaysTheAmountTimesIt) {
  UI().SetBonusLevelRewardMenuType(UIModule::BonusLevelRewardMenu::PredefinedMultiplier);
  EXPECT_FALSE(Object("bonusLevelRewardV1").ActiveSelf());
  EXPECT_TRUE(Object("bonusLevelRewardV2").ActiveSelf());
  // The multiplier is set before showing and appears in the button's text at once. The amount is
  // the default 100, so the advert pays 100 times 3, and the label changes from 100 to 300.
  UI().SetBonusLevelRewardV2Multiplier(3);
  EXPECT_EQ(Get<Engine::TextLabel>("bonusLevelRewardV2ClaimText").Text(), "x3 CLAIM");
  MakeRewardedAdAvailable();
  UI().Show(UIElementType::BonusLevelRewardMenu);
  EXPECT_EQ(Get<Engine::TextLabel>("bonusLevelRewardV2Amount").Text(), "100");
  const int64_t before = Coins();
  Click("bonusLevelRewardV2AdButton");
  DeliverReward();
  EXPECT_EQ(Coins() - before, 300);
  EXPECT_EQ(Get<Engine::TextLabel>("bonusLevelRewardV2Amount").Text(), "300");
  EXPECT_TRUE(Object("celebrationParticlesRoot").ActiveSelf());
  EXPECT_TRUE(KelTemplate::Ads()->SkipsNextInterstitialAd());
  // The paid menu stays up while the coins fly, then the completed menu takes over.
  w.StepSeconds(1.4);
  EXPECT_TRUE(UI().IsVisible(UIElementType::BonusLevelRewardMenu));
  w.StepSeconds(0.2);
  EXPECT_FALSE(UI().IsVisible(UIElementType::BonusLevelRewardMenu));
  EXPECT_TRUE(UI().IsVisible(UIElementType::LevelCompletedMenu));
  DeliverReward();
  EXPECT_EQ(Coins() - before, 300) << "one reward per show";
}

// A rotation of the stick about the z axis and the multiplier that must be paid for it.
struct StickCase {
  float Degrees;
  int Multiplier;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StickCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.Degrees << " degrees";
}

// Adds a parameter to the fixture above, so the cases share its world and helpers but get a fresh
// world each.
class StickReward : public ResultMenus, public ::testing::WithParamInterface<StickCase> {};

// Bounds 20, 50 and 80 degrees from the centre, either side; 350 degrees is -10.
INSTANTIATE_TEST_SUITE_P(Bounds20_50_80, StickReward,
                         ::testing::Values(StickCase{10, 5}, StickCase{-10, 5}, StickCase{35, 4},
                                           StickCase{70, 3}, StickCase{120, 2}, StickCase{350, 5}));

TEST_P(StickReward, PaysTheAmountTimesTheZoneUnderTheStick) {
  MakeRewardedAdAvailable();
  UI().Show(UIElementType::BonusLevelRewardMenu);
  auto& stick = Get<Engine::StateAnimator>("bonusLevelRewardBarStick");
  EXPECT_TRUE(stick.Enabled());
  // The angle is set with no step before the press, so the stick is read exactly where it was put.
  // Its size without the sign picks the zone: below 20 pays 5 times, below 50 pays 4, below 80
  // pays 3, beyond that 2. So 35 degrees gives 400 coins and 120 degrees gives 200, while 350
  // counts as 10 on the other side and gives 500.
  stick.GetNode().SetLocalEulerAngles({0, 0, GetParam().Degrees});
  const int64_t before = Coins();
  PressStickAdButton();
  EXPECT_FALSE(stick.Enabled()) << "the stick freezes where the finger came down";
  EXPECT_FALSE(ButtonNamed("bonusLevelRewardV1AdButton").Interactable);
  DeliverReward();
  const int reward = GetParam().Multiplier * 100;
  EXPECT_EQ(Coins() - before, reward);
  EXPECT_EQ(Get<Engine::TextLabel>("bonusLevelRewardV1Amount").Text(), std::to_string(reward));
}

// ----------------------------------------------------------------------------------- celebration

TEST_F(ResultMenus, CelebrationRootStaysOnUntilTheLastEffectDiedAndClearSwitchesItOffAtOnce) {
  Engine::SceneObject& root = Object("celebrationParticlesRoot");
  // Called twice in a row to show that a second request while the effects fly neither switches the
  // root off early nor keeps it on longer.
  UI().PlayCelebrationParticles();
  UI().PlayCelebrationParticles();
  EXPECT_TRUE(root.ActiveSelf());
  // At 1.5 s the confetti, which lives 1 s, is gone and the streamers, which live 2 s, are not, so
  // the root must wait for the slower one. The 0.7 s below bring the total to 2.2 s, when both
  // have died.
  w.StepSeconds(1.5);
  EXPECT_FALSE(Get<Engine::ParticleSystem>("Confetti").IsAlive(false));
  EXPECT_TRUE(root.ActiveSelf()) << "the streamers still fly";
  w.StepSeconds(0.7);
  EXPECT_FALSE(root.ActiveSelf());

  UI().PlayCelebrationParticles();
  w.StepSeconds(0.2);
  // Cleared 0.2 s in, with both effects alive. No step follows, so the root must be off and the
  // particles removed when the call returns.
  UI().ClearCelebrationParticles();
  EXPECT_FALSE(root.ActiveSelf());
  EXPECT_EQ(Get<Engine::ParticleSystem>("Streamers").ParticleCount(), 0);
}

}  // namespace
