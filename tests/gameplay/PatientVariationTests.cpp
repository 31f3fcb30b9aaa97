// The patient's variation: one random weight for a set of shapes, one random object of a set, both
// from the engine's seeded random source; and the spinning rotater in game time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "gameplay/ObjectRotater.h"
#include "gameplay/RandomBlendShape.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"

namespace CharacterTests {
namespace {

// The refs 2 and 12 point at the two skins by the numbers given to Skin. Just Head's shape 0 and
// Brows' shape 2 are listed, so the others serve as controls that must stay at 0.
const std::string SHAPES = Skin("Head", 2, "[0, 0, 0]") + "," + Skin("Brows", 12, "[0, 0, 0]") + "," +
                           R"({"name": "Variation", "components": [{"type": "RandomBlendShape", "fields": {
                                "randomBlendShapes": [{"skinnedMesh": {"ref": 2}, "index": 0},
                                                      {"skinnedMesh": {"ref": 12}, "index": 2}]}}]})";

// Loads the shapes and starts them; returns the weight the listed shapes got.
float StartWeight() {
  // Loads into the current world, so the caller must have one alive. The one frame lets the
  // component make its first draw. The checks are EXPECT and not ASSERT because ASSERT can't be
  // used in a function that returns a value.
  Load(SHAPES);
  Engine::World::Current().StepFrames(1);
  const std::vector<float> head = Weights("Head"), brows = Weights("Brows");
  EXPECT_EQ(head[0], brows[2]) << "one weight for every listed shape";
  EXPECT_EQ(head[1], 0);
  EXPECT_EQ(brows[0], 0);
  return head[0];
}

using RandomShapes = CharacterWorld;

TEST_F(RandomShapes, EveryListedShapeGetsOneWeightFromZeroToAHundred) {
  EXPECT_GE(StartWeight(), 0);
  // The bounds start at the wrong ends so that the draws have to pull them apart.
  float low = 100, high = 0;
  auto& variation = Get<RandomBlendShape>("Variation");
  // If the weights are spread evenly, 400 draws all miss the lowest 3 of 100 with a chance of
  // 0.97^400, about 5 in a million, so the two range checks below hardly ever fail by luck.
  for (int draw = 0; draw < 400; ++draw) {
    variation.SetRandomBlendShape();
    const float weight = Weights("Head")[0];
    ASSERT_EQ(Weights("Brows")[2], weight);
    low = std::min(low, weight);
    high = std::max(high, weight);
  }
  EXPECT_GE(low, 0);
  EXPECT_LE(high, 100);
  EXPECT_LT(low, 3) << "the whole range is drawn";
  EXPECT_GT(high, 97);
}

TEST(RandomShapesSeed, TheSameSeedGivesTheSameWeight) {
  // Each call builds its own world and drops it on return, so the draws start from the given seed
  // and nothing carries over. That is why this test doesn't use the fixture, whose world would
  // already exist.
  const auto weight = [](uint64_t seed) {
    Testing::TestWorld w(Testing::Booted({.Seed = seed}));
    w.Step();
    return StartWeight();
  };
  EXPECT_EQ(weight(7), weight(7));
  EXPECT_NE(weight(7), weight(8));
}

class Opener : public CharacterWorld {
 protected:
  // Loads a holder of `count` alternatives, all on, with a RandomObjectOpener over them, and
  // returns which of them is on afterwards (-1: none or more than one).
  int Open(int count) {
    // For a count of 2 the children become ids 10 and 11, named Hair0 and Hair1, and the refs list
    // 10 and 11. The comma goes before every entry but the first, so a count of 0 gives two empty
    // lists.
    std::string children, refs;
    for (int i = 0; i < count; ++i) {
      children += std::string(i ? "," : "") + R"({"id": )" + std::to_string(10 + i) + R"(, "name": "Hair)" +
                  std::to_string(i) + R"("})";
      refs += std::string(i ? "," : "") + R"({"ref": )" + std::to_string(10 + i) + "}";
    }
    Engine::SceneObject* holder =
        Load(R"({"name": "Hair", "components": [{"type": "RandomObjectOpener", "fields": {"Objects": [)" +
             refs + R"(]}}], "children": [)" + children + "]}")
            .front();
    // No frame is stepped after loading, so the choice must already be made when Load returns. A
    // second active child ends the scan with -1, the same answer as no active child.
    int on = -1;
    for (int i = 0; i < holder->GetNode().ChildCount(); ++i) {
      if (!holder->GetNode().GetChild(i).GetSceneObject().ActiveSelf()) continue;
      if (on != -1) return -1;
      on = i;
    }
    Engine::Object::Destroy(holder);
    return on;
  }
};

TEST_F(Opener, WithOneObjectThatObjectIsOn) {
  EXPECT_EQ(Open(1), 0);
}

// An even choice gives about 100 picks each, with a standard deviation near 8, so the limit of 60
// lies almost five deviations below and still catches a neglected alternative.
TEST_F(Opener, ExactlyOneIsOnAndEachHasItsChance) {
  std::map<int, int> picks;
  for (int run = 0; run < 300; ++run)
    ++picks[Open(3)];
  // Uses count, since picks[-1] would insert the key. Below, an alternative that was never picked
  // reads as 0 and fails.
  EXPECT_EQ(picks.count(-1), 0u) << "always exactly one on";
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(picks[i], 60) << "alternative " << i << " of 3 in 300 runs";
}

// With no children the scan finds nothing on. The error must name the holder, so that the faulty
// object can be found in a scene.
TEST_F(Opener, AnEmptySetSaysSo) {
  EXPECT_EQ(Open(0), -1);
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "'Hair' has no Objects")) << w.LogText();
}

struct SpinCase {
  std::string Name;
  Engine::Vector3 Speed;  // degrees per second about the local axes
  Engine::Vector3 Start;  // Euler degrees
  float TimeScale;
  Engine::Vector3 Turn;  // expected local turn after one second, Euler degrees
};

class Spin : public ::testing::TestWithParam<SpinCase> {};

// The stepped second is real time and the turn follows scaled time: 90 degrees a second at a scale
// of 0.5 gives 45, and at 0 gives none.
TEST_P(Spin, TurnsAboutItsOwnAxesByTheSpeedTimesGameTime) {
  const SpinCase& c = GetParam();
  Testing::TestWorld w;
  Engine::SceneObject* wheel = Engine::SceneObject::Create("Wheel");
  wheel->GetNode().SetLocalEulerAngles(c.Start);
  wheel->AddComponent<ObjectRotater>()->RotateDirectionAndSpeed = c.Speed;
  Engine::Time::SetTimeScale(c.TimeScale);
  w.StepSeconds(1);
  // The turn stands on the right of the start rotation, which applies it about the object's own
  // axes. The other order would turn about the parent's axes, and the case with the tilted start
  // tells the two apart.
  const Engine::Quaternion expected = Engine::Quaternion::Euler(c.Start) * Engine::Quaternion::Euler(c.Turn);
  const Engine::Quaternion actual = wheel->GetNode().LocalRotation();
  // Compares where two axes end up instead of the quaternions, because q and -q are the same
  // rotation. Two axes that aren't parallel fix a rotation completely.
  for (const Engine::Vector3 axis : {Engine::Vector3::Forward(), Engine::Vector3::Up()}) {
    EXPECT_LT(Engine::Vector3::Distance(actual * axis, expected * axis), 1e-3f);
  }
}

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rotater, Spin,
    ::testing::Values(SpinCase{"AQuarterTurnASecond", {0, 90, 0}, {}, 1, {0, 90, 0}},
                      SpinCase{"StillWhileThePauseHoldsTime", {0, 90, 0}, {}, 0, {}},
                      SpinCase{"SlowedWithTheGame", {0, 90, 0}, {}, 0.5f, {0, 45, 0}},
                      SpinCase{"AboutItsOwnTiltedAxis", {0, 90, 0}, {0, 0, 90}, 1, {0, 90, 0}},
                      SpinCase{"AboutTheLocalForward", {0, 0, -180}, {30, 0, 0}, 1, {0, 0, -180}}),
    [](const ::testing::TestParamInfo<SpinCase>& p) { return p.param.Name; });

}  // namespace
}  // namespace CharacterTests
