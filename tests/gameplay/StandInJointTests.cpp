// The stand-in joint of the level scenes: its buttons show while a level is played and end it as a
// good or a bad crack would.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/KelTemplate.h"
#include "gameplay/GameManager.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "progression/ShopModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

// The game's own first level.
class StandIn : public ::testing::Test {
 protected:
  StandIn() : w(Testing::Booted()) { w.Step(); }
  static Engine::SceneObject& Find(const std::string& name) {
    Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
    for (int i = 0; i < scene.RootCount(); ++i) {
      if (Engine::Node* found = scene.GetRoot(i)->GetNode().FindChild(name)) return found->GetSceneObject();
    }
    throw std::logic_error("no " + name + " in the level");
  }
  static void Click(const std::string& name) { Find(name).GetComponent<Engine::Button>()->OnClick.Invoke(); }
  int Progressions(const std::string& id) const {
    int n = 0;
    for (const auto& e : w.TraceEvents("analytics"))
      n += e.value("id", "") == id;
    return n;
  }

  Testing::TestWorld w;
};

TEST_F(StandIn, TheButtonsShowOnlyWhileALevelIsPlayed) {
  ASSERT_NE(GameManager::Instance(), nullptr) << w.LogText();
  EXPECT_FALSE(Find("goodCrackButton").ActiveSelf());
  EXPECT_FALSE(Find("badCrackButton").ActiveSelf());
  GameManager::Instance()->StartLevel();
  w.Step();
  EXPECT_TRUE(Find("goodCrackButton").ActiveSelf());
  EXPECT_TRUE(Find("badCrackButton").ActiveSelf());
  GameManager::Instance()->FailLevel(0);
  w.Step();
  EXPECT_FALSE(Find("goodCrackButton").ActiveSelf());
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(StandIn, AGoodCrackPaysAndCompletesOnceABadOneFails) {
  GameManager& level = *GameManager::Instance();
  level.StartLevel();
  w.Step();
  const int64_t coins = KelTemplate::Shop()->Coins();
  Click("goodCrackButton");
  Click("goodCrackButton");  // a second tap in the same frame: the level has ended already
  const int64_t gained = KelTemplate::Shop()->Coins() - coins;
  EXPECT_GE(gained, GameManager::MIN_COINS);
  EXPECT_LT(gained, GameManager::MAX_COINS);
  EXPECT_FALSE(level.GameStarted);
  EXPECT_EQ(Progressions("Complete:Level_1_completed"), 1);

  level.StartLevel();
  w.Step();
  Click("badCrackButton");
  EXPECT_FALSE(level.GameStarted);
  EXPECT_EQ(Progressions("Fail:Level_1_failed"), 1);
}

}  // namespace
