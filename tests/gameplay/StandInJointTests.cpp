// The stand-in joint of the level scenes: a sideways drag moves the gauge's stick, and the gauge's
// dwelled score ends the level as a good or a bad crack would.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/KelTemplate.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/GameManager.h"
#include "gameplay/StandInJoint.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Display.h"
#include "progression/ShopModule.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

using namespace KelTemplateNamespace;

namespace {

// The stand-in level kept for these tests (StandIn_Test in the build list): best zone (-300, -230), good
// (-340, -190), red beyond -340 and beyond 260 of a 420 limit, a dwell of 2 s.
class StandIn : public ::testing::Test {
 protected:
  StandIn() : w(Testing::Booted()) {
    Engine::SceneManager::Current().LoadScene("StandIn_Test");
    w.Step(2);
  }
  static Engine::SceneObject& Find(const std::string& name) {
    Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
    for (int i = 0; i < scene.RootCount(); ++i) {
      if (scene.GetRoot(i)->Name() == name) return *scene.GetRoot(i);
      if (Engine::Node* found = scene.GetRoot(i)->GetNode().FindChild(name)) return found->GetSceneObject();
    }
    throw std::logic_error("no " + name + " in the level");
  }
  static StandInJoint& Joint() { return *Find("StandInJoint").GetComponent<StandInJoint>(); }
  static CrackMonitor& Gauge() { return *Find("Gauge").GetComponent<CrackMonitor>(); }
  // A sideways drag across the middle of the screen by this part of a full stick, in ten moves.
  void Drag(float stick) {
    const float width = static_cast<float>(Engine::Display::Current().Width());
    const float pixels = stick * StandInJoint::FULL_STICK_SCREEN_FRACTION * width;
    const Engine::Vector2 start{width / 2 - pixels / 2, 600};
    w.PointerDown(start);
    for (int i = 1; i <= 10; ++i)
      w.PointerMove(start + Engine::Vector2{pixels * static_cast<float>(i) / 10, 0});
    w.PointerUp(start + Engine::Vector2{pixels, 0});
  }
  int Progressions(const std::string& id) const {
    int n = 0;
    for (const auto& e : w.TraceEvents("analytics"))
      n += e.value("id", "") == id;
    return n;
  }

  Testing::TestWorld w;
};

TEST_F(StandIn, ADragMovesTheStickOnlyWhileALevelIsPlayedAndTheStickStaysWhereLeft) {
  Drag(0.6f);
  EXPECT_FLOAT_EQ(Joint().StickPosition(), 0) << "the main menu is up: no level is played";
  GameManager::Instance()->StartLevel();
  w.Step();
  Drag(0.6f);
  EXPECT_NEAR(Joint().StickPosition(), 0.6f, 0.01f);
  EXPECT_NEAR(Gauge().Stick->AnchoredPosition.x, 0.6f * Gauge().StickPositionLimit, 5);
  w.StepSeconds(0.5);
  EXPECT_NEAR(Joint().StickPosition(), 0.6f, 0.01f);
  Drag(1.2f);
  EXPECT_FLOAT_EQ(Joint().StickPosition(), 1) << "clamped at full deflection";
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 0) << w.LogText();
}

TEST_F(StandIn, HeldInAGoodZoneTheLevelPaysAndCompletesOnce) {
  GameManager& level = *GameManager::Instance();
  level.StartLevel();
  w.Step();
  const int64_t coins = KelTemplate::Shop()->Coins();
  Drag(-0.63f);  // the best zone
  w.StepSeconds(1.5);
  EXPECT_TRUE(level.GameStarted) << "the dwell time has not passed";
  w.StepSeconds(1);
  EXPECT_FALSE(level.GameStarted);
  w.StepSeconds(1);  // the gauge raises the score every frame; the level ends once
  const int64_t gained = KelTemplate::Shop()->Coins() - coins;
  EXPECT_GE(gained, GameManager::MIN_COINS);
  EXPECT_LT(gained, GameManager::MAX_COINS);
  EXPECT_EQ(Progressions("Complete:Level_1_completed"), 1);
}

TEST_F(StandIn, HeldInARedZoneTheLevelFailsAndPaysNothing) {
  GameManager& level = *GameManager::Instance();
  level.StartLevel();
  w.Step();
  const int64_t coins = KelTemplate::Shop()->Coins();
  Drag(0.95f);  // past the good zones into the red one
  w.StepSeconds(2.5);
  EXPECT_FALSE(level.GameStarted);
  EXPECT_EQ(Progressions("Fail:Level_1_failed"), 1);
  EXPECT_EQ(Progressions("Complete:Level_1_completed"), 0);
  EXPECT_EQ(KelTemplate::Shop()->Coins(), coins);
}

}  // namespace
