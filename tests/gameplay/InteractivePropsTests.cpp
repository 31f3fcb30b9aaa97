// The neck levels' toy-ball props, booted as the game boots: the ball waits on its shelf until 1.5 s
// into the level, rings the bell on its way down and comes to rest in the crate, whose inside plays
// the Success haptic, all on the wall beside the patient's head.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/GameManager.h"
#include "platform/math/Vector3.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/StateAnimator.h"
#include "tests/support/BootedWorld.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

constexpr int FRAMES_PER_SECOND = 60;

SceneObject& Prop(const std::string& name) {
  Engine::Scene& scene = Engine::SceneManager::Current().ActiveScene();
  for (int i = 0; i < scene.RootCount(); ++i) {
    if (scene.GetRoot(i)->Name() != "Interactive Props") continue;
    if (Engine::Node* node = scene.GetRoot(i)->GetNode().Find(name)) return node->GetSceneObject();
  }
  throw std::logic_error("no prop " + name);
}

class NeckLevelProps : public ::testing::TestWithParam<const char*> {
 protected:
  NeckLevelProps() : w(Testing::Booted()) {
    Engine::SceneManager::Current().LoadScene(GetParam());
    w.Step(2);
  }
  Testing::TestWorld w;
};

// The wall beside the seated patient's head that the neck camera sees clear (world metres): the ball's
// whole path stays there, away from the patient, the camera and the gauge.
constexpr float WALL_LEFT = -0.87f, WALL_RIGHT = -0.4f, WALL_BOTTOM = 0.69f, WALL_TOP = 1.64f;

TEST_P(NeckLevelProps, TheBallRingsTheBellAndLandsInTheCrateWhichPlaysSuccess) {
  SceneObject& ball = Prop("Toy Ball");
  const Vector3 start = ball.GetNode().Position();
  w.StepSeconds(2);
  EXPECT_EQ(ball.GetNode().Position(), start) << "it waits for the level to start";

  GameManager::Instance()->StartLevel();
  w.ClearCaptures();
  auto* bell = Prop("Bell").GetComponent<Engine::StateAnimator>();
  std::string path;  // every tenth of a second, for failure messages
  int swingFrames = 0;
  for (int frame = 1; frame <= 5 * FRAMES_PER_SECOND; ++frame) {
    w.Step();
    const Vector3 p = ball.GetNode().Position();
    if (frame % 6 == 0)
      path += std::to_string(frame) + ": " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    if (frame < 1.45 * FRAMES_PER_SECOND) {
      ASSERT_EQ(p, start) << "it waits 1.5 s, frame " << frame;
    }
    ASSERT_TRUE(p.x > WALL_LEFT && p.x < WALL_RIGHT && p.y > WALL_BOTTOM && p.y < WALL_TOP) << path;
    swingFrames += bell->IsInState("Swing") ? 1 : 0;
  }
  EXPECT_GT(swingFrames, 0) << "the bell swung";
  const std::vector<nlohmann::json> sounds = w.TraceEvents("sound");
  ASSERT_EQ(sounds.size(), 1u) << path;
  EXPECT_EQ(sounds[0].value("clip", ""), "bell");
  const std::vector<nlohmann::json> haptics = w.TraceEvents("haptic");
  ASSERT_EQ(haptics.size(), 1u) << path;
  EXPECT_EQ(haptics[0].value("kind", ""), "Success");
  // It rests on the crate's floor, inside its walls.
  const Engine::Node& inside = Prop("Crate Inside").GetNode();
  const Vector3 rest = ball.GetNode().Position();
  const float radius = ball.GetNode().LocalScale().x / 2;
  EXPECT_LT(std::fabs(rest.x - inside.Position().x), inside.LocalScale().x / 2 - radius + 1e-3f) << path;
  EXPECT_NEAR(rest.y, inside.Position().y - inside.LocalScale().y / 2 + radius, 0.005f) << path;
  EXPECT_LT(ball.GetComponent<Engine::RigidBody>()->Velocity().Magnitude(), 0.05f);
}

TEST_P(NeckLevelProps, ALevelThatEndsFirstKeepsTheBallOnItsShelf) {
  SceneObject& ball = Prop("Toy Ball");
  const Vector3 start = ball.GetNode().Position();
  GameManager::Instance()->StartLevel();
  w.StepSeconds(0.5);
  GameManager::Instance()->FailLevel(1);  // a neck broken at once
  w.ClearCaptures();
  w.StepSeconds(4);
  EXPECT_EQ(ball.GetNode().Position(), start);
  EXPECT_EQ(w.TraceEvents("haptic").size(), 0u) << "no Success after the failure";
}

INSTANTIATE_TEST_SUITE_P(Levels, NeckLevelProps,
                         ::testing::Values("Level_1", "Level_2", "Level_3", "Level_4"),
                         [](const ::testing::TestParamInfo<const char*>& level) {
                           return std::string(level.param);
                         });

}  // namespace
