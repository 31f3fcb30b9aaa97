// The level flow: the scene's set-up, starting, completing and failing a level (once), skipping with a
// rewarded advert, the coins of a completed level, and moving on to the next level or restarting.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/KelTemplate.h"
#include "gameplay/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/scene/SceneManager.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsModule.h"
#include "services/AudioModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TemplateJson.h"
#include "tests/support/TestWorld.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

// The menus and HUD items the flow shows, each an element with a fade group, and the level caption.
std::string TemplateWithFlowElements() {
  // The ids tie the parts together: each UI element refers to the fade group of the object with
  // the same id, and 111 is the caption's label. ButtonClickSoundEnabled is set to true here so
  // that the first test can see the flow switch it off.
  return Testing::TemplateJson({
      .UI = {.Fields = R"(
          "FadeOverlay": {"m_type": "TotalCoinsText", "m_navigationHandler": {"ref": 190}},
          "UIElements": [
            {"m_type": "MainMenu", "m_navigationHandler": {"ref": 101}},
            {"m_type": "LevelCompletedMenu", "m_navigationHandler": {"ref": 102}},
            {"m_type": "LevelFailedMenu", "m_navigationHandler": {"ref": 103}},
            {"m_type": "TopRestartButton", "m_navigationHandler": {"ref": 104}},
            {"m_type": "TopSkipLevelButton", "m_navigationHandler": {"ref": 105}},
            {"m_type": "TopCurrentLevelText", "m_navigationHandler": {"ref": 106}},
            {"m_type": "TotalCoinsText", "m_navigationHandler": {"ref": 107}}],
          "topCurrentLevelText": {"ref": 111})",
             .Children = R"(
          {"name": "Interface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "MainMenu", "components": [{"type": "ScreenRect"}, {"id": 101, "type": "FadeGroup"}]},
            {"name": "LevelCompletedMenu", "components": [{"type": "ScreenRect"}, {"id": 102, "type": "FadeGroup"}]},
            {"name": "LevelFailedMenu", "components": [{"type": "ScreenRect"}, {"id": 103, "type": "FadeGroup"}]},
            {"name": "TopRestartButton", "components": [{"type": "ScreenRect"}, {"id": 104, "type": "FadeGroup"}]},
            {"name": "TopSkipLevelButton", "components": [{"type": "ScreenRect"}, {"id": 105, "type": "FadeGroup"}]},
            {"name": "TopCurrentLevelText", "components": [{"type": "ScreenRect"}, {"id": 106, "type": "FadeGroup"}],
             "children": [
              {"name": "topCurrentLevelText", "components": [{"type": "ScreenRect"}, {"id": 111, "type": "TextLabel"}]}]},
            {"name": "TotalCoinsText", "components": [{"type": "ScreenRect"}, {"id": 107, "type": "FadeGroup"}]}]},
          {"name": "Fade", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
            {"name": "FadeOverlay", "active": false, "components": [{"type": "ScreenRect"}, {"type": "Image"},
              {"id": 190, "type": "FadeGroup", "fields": {"alpha": 0}}]}]})"},
      .Audio = Testing::ModulePart{.Fields = R"(
          "ButtonClickSoundEnabled": true)"},
  });
}

constexpr int LEVELS = 5;

// Five levels "L0" .. "L4", each a scene of its own name holding a level flow; the game starts in L0.
class Flow : public ::testing::Test {
 protected:
  // Steps the first frame, so each test begins with the opening scene's flow in place.
  Flow() : w(Boot(content)) { w.Step(); }
  // Writes the files before the world is booted from their directory. All five scenes share one
  // file and differ in name alone, and each level's ID equals the name of its scene, which is how
  // the tests tell which level was loaded.
  static Testing::TestWorldOptions Boot(const Testing::ContentFixture& content) {
    content.WriteResource("KelTemplate", TemplateWithFlowElements());
    content.Write("scenes/level.json",
                  R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
    std::string scenes;
    std::string levels;
    for (int i = 0; i < LEVELS; ++i) {
      const std::string id = "L" + std::to_string(i);
      scenes += std::string(i ? ", " : "") + R"({"name": ")" + id + R"(", "path": "scenes/level.json"})";
      levels += std::string(i ? ", " : "") + R"({"ID": ")" + id + R"("})";
    }
    content.Write("build_list.json", R"({"scenes": [)" + scenes + "]}");
    content.WriteResource("Default Gallery Config",
                          R"({"type": "GalleryConfiguration", "fields": {"m_levels": [)" + levels + "]}}");
    return Testing::Booted({.ContentDirectory = content.Directory()});
  }

  // Looked up afresh on each call, because loading a level puts a new flow in place of the old
  // one. Do not keep the reference across a load.
  static GameManager& Level() { return *GameManager::Instance(); }
  static UIModule& UI() { return *KelTemplate::UI(); }
  static GalleryModule& Gallery() { return *KelTemplate::Gallery(); }
  static bool Shown(UIElementType type) { return KelTemplate::UI()->IsVisible(type); }
  static std::string SceneName() { return Engine::SceneManager::Current().ActiveScene().Name(); }
  // The progression events so far, as "Status:name".
  std::vector<std::string> Progressions() const {
    // Reads what was recorded since the last ClearCaptures, so tests clear the captures before the
    // step they want to judge.
    std::vector<std::string> ids;
    for (const auto& e : w.TraceEvents("analytics")) {
      if (e.value("category", "") == "progression") ids.push_back(e.value("id", ""));
    }
    return ids;
  }
  int Haptics(const std::string& kind) const {
    int n = 0;
    for (const auto& e : w.TraceEvents("haptic"))
      n += e.value("kind", "") == kind;
    return n;
  }

  // Must stay declared before the world: members are built in this order, and Boot already writes
  // into the fixture while the world is being built.
  Testing::ContentFixture content;
  Testing::TestWorld w;
};

TEST_F(Flow, TheSceneStartsOnTheMainMenuWithTheFlowsCallbacksAndVariants) {
  ASSERT_NE(GameManager::Instance(), nullptr) << w.LogText();
  EXPECT_TRUE(Shown(UIElementType::MainMenu));
  EXPECT_FALSE(Level().GameStarted);
  EXPECT_EQ(Engine::World::Current().GetClock().TargetFrameRate(), GameManager::TARGET_FRAME_RATE);
  EXPECT_EQ(UI().LevelCompleteMenuType(), UIModule::LevelCompleteMenu::ShowTextThenFadeOut);
  EXPECT_EQ(UI().LevelFailedMenuType(), UIModule::LevelFailedMenu::RestartOnly);
  EXPECT_EQ(UI().BonusLevelRewardMenuType(), UIModule::BonusLevelRewardMenu::RotatingStick);
  EXPECT_EQ(UI().DisplayedTotalCoins(), KelTemplate::Shop()->Coins());
  // The template has this on, so false proves that the flow turned it off.
  EXPECT_FALSE(KelTemplate::Audio()->ButtonClickSoundEnabled);
  // The callbacks are checked with an assertion because the next lines call one of them, and an
  // unset one must stop the test first.
  ASSERT_TRUE(UI().StartLevelButtonClicked && UI().NextLevelButtonClicked && UI().SkipLevelButtonClicked &&
              UI().RestartLevelButtonClicked);
  EXPECT_TRUE(UI().StartLevelButtonClicked());
  EXPECT_TRUE(Level().GameStarted);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(Flow, StartingShowsTheHudWithTheLevelNumberOfThePlayedLevels) {
  struct Case {
    int Played;  // levels moved on from before this one
    const char* Caption;
    const char* Started;
  };
  for (const Case c :
       {Case{0, "LEVEL 1", "Start:Level_1_started"}, Case{2, "LEVEL 3", "Start:Level_3_started"}}) {
    // Moves on until the wanted number of levels lies behind. The caption and the reported name
    // show that count plus one, so 2 played levels give "LEVEL 3".
    while (Gallery().TotalPlayedLevelCount() < c.Played)
      Gallery().IncrementActiveLevel();
    // Drops the events of the case before, so the lists below hold this start alone.
    w.ClearCaptures();
    int raised = 0;
    // The handler refers to a variable of this round of the loop, so the event is cleared at the
    // end of the round, before that variable goes away.
    Level().GameStartedEvent.Add([&] { ++raised; });
    Level().StartLevel();
    EXPECT_TRUE(Level().GameStarted);
    EXPECT_EQ(UI().TopCurrentLevelLabel(), c.Caption);
    EXPECT_EQ(Progressions(), std::vector<std::string>{c.Started});
    EXPECT_EQ(Haptics("Selection"), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(Shown(UIElementType::MainMenu));
    for (UIElementType type : {UIElementType::TopRestartButton, UIElementType::TopSkipLevelButton,
                               UIElementType::TopCurrentLevelText, UIElementType::TotalCoinsText}) {
      EXPECT_TRUE(Shown(type)) << c.Caption << " " << static_cast<int>(type);
    }
    Level().GameStartedEvent.Clear();
  }
}

TEST_F(Flow, OnlyTheFirstEndOfALevelCounts) {
  std::vector<bool> overs;
  Level().GameOverEvent.Add([&](bool success) { overs.push_back(success); });
  Level().StartLevel();
  w.ClearCaptures();
  // The first call ends the level and the four after it must be ignored, as must the failure that
  // follows. That is why one event, one haptic and one GameOverEvent are expected.
  for (int frame = 0; frame < 5; ++frame) {  // a controller reporting its score every frame
    Level().CompleteLevel(3);
    w.Step();
  }
  Level().FailLevel(7);
  EXPECT_EQ(Progressions(), std::vector<std::string>{"Complete:Level_1_completed"});
  EXPECT_EQ(overs, std::vector<bool>{true});
  EXPECT_EQ(Haptics("Success"), 1);
  EXPECT_EQ(Haptics("Failure"), 0);
  EXPECT_FALSE(Shown(UIElementType::TopRestartButton));
  // The five frames above took about 0.08 s, so this makes about 2.88 s, just short of the delay
  // of 3 s passed to CompleteLevel. The next 0.2 s carry it past.
  w.StepSeconds(2.8);
  EXPECT_FALSE(Shown(UIElementType::LevelCompletedMenu)) << "after the controller's delay";
  w.StepSeconds(0.2);
  EXPECT_TRUE(Shown(UIElementType::LevelCompletedMenu));
  EXPECT_FALSE(Shown(UIElementType::LevelFailedMenu));
}

TEST_F(Flow, FailingThenCompletingInOneFrameStaysFailed) {
  std::vector<bool> overs;
  Level().GameOverEvent.Add([&](bool success) { overs.push_back(success); });
  Level().StartLevel();
  w.ClearCaptures();
  // The failure ends the level, so the completion in the same frame finds nothing left to end,
  // although its delay is the shorter one.
  Level().FailLevel(5);
  Level().CompleteLevel(3);
  EXPECT_EQ(Progressions(), std::vector<std::string>{"Fail:Level_1_failed"});
  EXPECT_EQ(overs, std::vector<bool>{false});
  EXPECT_EQ(Haptics("Failure"), 1);
  // Past both delays, 5 s and 3 s, so the completed menu is not merely late when it is found
  // hidden.
  w.StepSeconds(5.1);
  EXPECT_TRUE(Shown(UIElementType::LevelFailedMenu));
  EXPECT_FALSE(Shown(UIElementType::LevelCompletedMenu));
}

TEST_F(Flow, EndingWithoutPlayingDoesNothing) {
  // StartLevel was not called, so there is no level to end. With a delay of 0, a menu shown by
  // mistake would not be held back by a wait.
  w.ClearCaptures();
  Level().CompleteLevel(0);
  Level().FailLevel(0);
  EXPECT_TRUE(Progressions().empty());
  EXPECT_TRUE(Shown(UIElementType::MainMenu));
  EXPECT_FALSE(Shown(UIElementType::LevelCompletedMenu));
}

TEST_F(Flow, ASkipReportsThePositionAndAPayingAdvertCompletesAtOnce) {
  // Makes position and number differ: L4 is at position 4, counted from 0, but no level has been
  // played, so its number is 1. The skip reports the first and the completion the second.
  Gallery().SetActiveLevel("L4");
  Level().StartLevel();
  w.ClearCaptures();
  // The skip is reported as soon as the button is clicked, before an advert has paid. The level
  // itself goes on until the reward arrives.
  EXPECT_TRUE(UI().SkipLevelButtonClicked());
  EXPECT_EQ(Progressions(), std::vector<std::string>{"Complete:Level_4_skipped"})
      << "the position, not the number";
  w.Step();
  EXPECT_TRUE(Level().GameStarted) << "no advert has paid yet";
  // The reward is left pending and picked up in the next frame, which then completes the level.
  KelTemplate::Ads()->SetPendingRewardedAdReward({"skip", 1});  // as an ad network reports a reward
  w.Step();
  EXPECT_FALSE(Level().GameStarted);
  EXPECT_EQ(Progressions(),
            (std::vector<std::string>{"Complete:Level_4_skipped", "Complete:Level_1_completed"}));
  EXPECT_TRUE(Shown(UIElementType::LevelCompletedMenu)) << "without delay";
}

TEST_F(Flow, AnAdvertPayingAfterTheLevelEndedChangesNothing) {
  Level().StartLevel();
  // The skip is still waiting for its reward when the failure ends the level. The reward that
  // arrives afterwards must not turn the failure into a completion.
  Level().SkipLevel();
  Level().FailLevel(0);
  w.ClearCaptures();
  KelTemplate::Ads()->SetPendingRewardedAdReward({"skip", 1});
  w.Step();
  EXPECT_TRUE(Progressions().empty());
  EXPECT_TRUE(Shown(UIElementType::LevelFailedMenu));
  EXPECT_FALSE(Shown(UIElementType::LevelCompletedMenu));
}

TEST_F(Flow, RestartReloadsTheActiveLevelAndNextMovesOnFirst) {
  Gallery().SetActiveLevel("L2");
  // Kept for the comparison below and not used otherwise, since the restart replaces this flow.
  GameManager* first = GameManager::Instance();
  EXPECT_TRUE(UI().RestartLevelButtonClicked());
  // Time for the load to finish; the click alone does not yet change the scene.
  w.StepSeconds(0.6);
  EXPECT_EQ(SceneName(), "L2");
  // A restart is not a move to the next level, so it leaves the count alone.
  EXPECT_EQ(Gallery().TotalPlayedLevelCount(), 0);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_NE(GameManager::Instance(), first) << "the new scene's flow takes over";

  // The new flow's callbacks replaced the old ones.
  EXPECT_TRUE(UI().NextLevelButtonClicked());
  // Checked before a frame is stepped: the gallery moves on inside the click, and the load that
  // follows takes the level it then finds active.
  EXPECT_EQ(Gallery().ActiveLevel().ID, "L3") << "advanced before loading";
  EXPECT_EQ(Gallery().TotalPlayedLevelCount(), 1);
  w.StepSeconds(0.6);
  EXPECT_EQ(SceneName(), "L3");
  EXPECT_TRUE(UI().StartLevelButtonClicked());
  EXPECT_TRUE(GameManager::Instance()->GameStarted);
  // One level has been moved on from, so the caption says 2, although L3 stands at position 3 in
  // the list.
  EXPECT_EQ(UI().TopCurrentLevelLabel(), "LEVEL 2");
}

TEST_F(Flow, LoadingALevelLetsTheGameTimeRunAgain) {
  Engine::Time::SetTimeScale(0);
  Level().LoadActiveLevel();
  // Checked straight after the call, so the time scale is put back by the request to load and not
  // by the new scene. A level left while paused would otherwise start with its game time standing
  // still.
  EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
  w.StepSeconds(0.6);
  EXPECT_EQ(SceneName(), "L0");
}

TEST_F(Flow, ACompletedLevelPaysFiftyToOneHundredFortyNineCoinsAndSavesThem) {
  ShopModule& shop = *KelTemplate::Shop();
  // Both start beyond what can be paid, one above and one below, so the first payment replaces
  // them.
  int lowest = 1000;
  int highest = 0;
  // If the 100 amounts from 50 to 149 are equally likely, the chance of missing a given one in
  // 1000 payments is 0.99 to the power of 1000, about 1 in 23000. Fewer rounds would make the two
  // checks on the ends fail now and then.
  for (int i = 0; i < 1000; ++i) {
    const int64_t before = shop.Coins();
    Level().IncrementCoin({100, 200, 0});
    const int gained = static_cast<int>(shop.Coins() - before);
    lowest = std::min(lowest, gained);
    highest = std::max(highest, gained);
  }
  EXPECT_EQ(lowest, GameManager::MIN_COINS);
  EXPECT_EQ(highest, GameManager::MAX_COINS - 1) << "never 150";
  int saves = 0;
  for (const auto& e : w.TraceEvents("save"))
    saves += e.value("file", "") == "configuration.dat";
  // The trace is not cleared before the loop, so this also means that nothing else wrote the file
  // since the world was booted.
  EXPECT_EQ(saves, 1000) << "each payment is written at once";
}

TEST(FlowWithoutModules, ALevelIsStillPlayedAndEndedWithoutTheShopAdsAndLevelList) {
  Testing::ContentFixture content;
  // The template refers to a UI module and nothing else, so the flow has to do without the shop,
  // adverts, gallery and audio.
  content.WriteResource("KelTemplate", R"({"objects": [{"name": "KelTemplate", "components": [
    {"type": "KelTemplate", "fields": {"uiModule": {"ref": 10}}}], "children": [
    {"name": "UI", "components": [{"id": 10, "type": "UIModule"}]}]}]})");
  Testing::TestWorld w(Testing::Booted({.ContentDirectory = content.Directory()}));
  w.Step();
  GameManager& level = *GameManager::Instance();
  w.ClearCaptures();
  EXPECT_TRUE(KelTemplate::UI()->StartLevelButtonClicked());
  // These three calls would use the missing modules for the coins, the advert and the level's
  // name. Each must go on without its module, and the completion must still end the level.
  level.IncrementCoin({10, 10, 0});
  level.SkipLevel();
  level.CompleteLevel(0);
  EXPECT_FALSE(level.GameStarted);
  // Restarting has no level list to ask for the active level, and it must still accept the click
  // and run on without an error in the log. The reference to the flow is not used after this, as a
  // reload may replace it.
  EXPECT_TRUE(KelTemplate::UI()->RestartLevelButtonClicked());
  w.StepSeconds(0.6);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

}  // namespace
