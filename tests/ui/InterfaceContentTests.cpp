// The game's own interface (content/resources/KelTemplate.json, written by
// tools/interface/make_template.py): every element type is there and shows and hides, each result
// menu variant finds the animator states the module plays by name, coins fly, confetti bursts and the
// next-unlock panel unlocks, and none of it logs a line.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestWorld.h"
#include "ui/UIElementType.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;
using Testing::ContentFixture;
using Testing::TestWorld;

namespace {

constexpr double SETTLE_SECONDS = 0.8;  // longer than every show and hide animation of the content

// Adds up the warnings, errors and exceptions logged so far. The tests take this sum after boot
// and compare against it later, so lines from the boot itself do not count.
int Complaints(const TestWorld& w) {
  return w.CountLogs(Engine::LogKind::Warning) + w.CountLogs(Engine::LogKind::Error) +
         w.CountLogs(Engine::LogKind::Exception);
}

}  // namespace

TEST(InterfaceContent, EveryElementTypeShowsAndHidesWithoutALogLine) {
  ContentFixture content;
  TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step(2);
  UIModule& ui = *KelTemplate::UI();
  const int atBoot = Complaints(w);
  // Goes through the type table itself, so an entry added there is covered without a change here,
  // and the content then has to supply an element for it.
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES) {
    ui.Show(entry.Type);
    // Visibility is read after the animation has had time to end, both for showing and for hiding,
    // so a state halfway through is not mistaken for the result.
    w.StepSeconds(SETTLE_SECONDS);
    EXPECT_TRUE(ui.IsVisible(entry.Type)) << entry.Name;
    ui.Hide(entry.Type);
    w.StepSeconds(SETTLE_SECONDS);
    EXPECT_FALSE(ui.IsVisible(entry.Type)) << entry.Name;
  }
  EXPECT_EQ(Complaints(w), atBoot) << w.LogText();
}

// Three menus with two variants each. The module plays animator states by name, so a state absent
// from the content shows up as a log line when its variant runs.
TEST(InterfaceContent, EveryResultMenuVariantPlaysItsStatesWithoutALogLine) {
  struct Variant {
    const char* Name;
    UIElementType Menu;
    // Sets the variant on the module. It is called before Show, so that the menu opens in that
    // variant.
    std::function<void(UIModule&)> Choose;
  };
  const std::vector<Variant> variants = {
      {"failed, restart only", UIElementType::LevelFailedMenu,
       [](UIModule& ui) { ui.SetLevelFailedMenuType(UIModule::LevelFailedMenu::RestartOnly); }},
      {"failed, allow skip", UIElementType::LevelFailedMenu,
       [](UIModule& ui) { ui.SetLevelFailedMenuType(UIModule::LevelFailedMenu::AllowSkip); }},
      {"completed, buttons", UIElementType::LevelCompletedMenu,
       [](UIModule& ui) { ui.SetLevelCompleteMenuType(UIModule::LevelCompleteMenu::ShowButtons); }},
      {"completed, caption", UIElementType::LevelCompletedMenu,
       [](UIModule& ui) { ui.SetLevelCompleteMenuType(UIModule::LevelCompleteMenu::ShowTextThenFadeOut); }},
      {"bonus, stick", UIElementType::BonusLevelRewardMenu,
       [](UIModule& ui) { ui.SetBonusLevelRewardMenuType(UIModule::BonusLevelRewardMenu::RotatingStick); }},
      {"bonus, fixed multiplier", UIElementType::BonusLevelRewardMenu,
       [](UIModule& ui) {
         ui.SetBonusLevelRewardMenuType(UIModule::BonusLevelRewardMenu::PredefinedMultiplier);
       }},
  };
  ContentFixture content;
  TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step(2);
  UIModule& ui = *KelTemplate::UI();
  const int atBoot = Complaints(w);
  for (const Variant& variant : variants) {
    variant.Choose(ui);
    ui.Show(variant.Menu);
    w.StepSeconds(SETTLE_SECONDS);
    EXPECT_TRUE(ui.IsVisible(variant.Menu)) << variant.Name;
    // Clears the screen between variants, as two in a row use the same menu and the second must
    // open afresh.
    ui.HideAllMenus();
    w.StepSeconds(SETTLE_SECONDS);
    // Compared inside the loop, so that a failure names the variant that logged the line.
    EXPECT_EQ(Complaints(w), atBoot) << variant.Name << "\n" << w.LogText();
  }
}

// The three effects start in the same frame and run side by side, so one that disturbs another
// would be noticed too.
TEST(InterfaceContent, FlyingCoinsConfettiAndTheNextUnlockRunWithoutALogLine) {
  ContentFixture content;
  TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step(2);
  UIModule& ui = *KelTemplate::UI();
  const int atBoot = Complaints(w);
  ui.Show(UIElementType::TotalCoinsText);
  // Starts the counter at 0, so the total at the end is exactly the gain: nine coins with 10 and
  // one with 15 make 105.
  ui.SetTotalCoins(0, false);
  ui.SpawnCollectedCoins({540, 960}, 10, 105);
  ui.PlayCelebrationParticles();
  ui.PlayNextUnlockAnimation(3, 4);  // the last step: the ring fills and the caption plays
  w.StepSeconds(5);
  EXPECT_EQ(ui.DisplayedTotalCoins(), 105);
  // There is no Show call for the panel in this test; it must be visible, and stay so, after the
  // unlock animation was asked for.
  EXPECT_TRUE(ui.IsVisible(UIElementType::NextUnlockPanel));
  EXPECT_EQ(Complaints(w), atBoot) << w.LogText();
}
