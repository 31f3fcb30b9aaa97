/*
 * Plays punch and shake tweens on a node's local position, rotation and scale, and checks that the
 * node moves, keeps within its bounds and ends where it began. The fixture sets a start pose, and
 * RecordPositions steps a tween to its end and returns one position per frame for the tests to
 * compare with that start. Shakes draw on the fixture's seeded `random`, so a test that reseeds it
 * before creating a tween can compare whole paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using TweenTesting::FRAME;
using TweenTesting::TweenFixture;

class PunchShakeTest : public TweenFixture {
 protected:
  PunchShakeTest() {
    node.SetLocalPosition(START_POSITION);
    node.SetLocalEulerAngles(START_EULER);
  }
  // Steps until the tween ends, recording the local position after every frame.
  std::vector<Vector3> RecordPositions(Tween t, float frame = FRAME) {
    std::vector<Vector3> path;
    // The cap keeps a tween that never ends from hanging the test. At FRAME, 1000 steps are more
    // than 16 s, while the longest tween recorded here runs for 1 s.
    for (int i = 0; i < 1000 && t.IsActive(); ++i) {
      Step(frame);
      // IsActive is asked before the step, so the frame that ends the tween is recorded too and
      // path.back() is the resting position.
      path.push_back(node.LocalPosition());
    }
    return path;
  }

  // Neither start value is zero, so a tween that returned to the origin instead of its start would
  // be noticed.
  static constexpr Vector3 START_POSITION{1, 2, 3};
  static constexpr Vector3 START_EULER{10, 90, 0};
  // Must stay above `node`, which is bound to this object's node during construction.
  SceneObject object{"node"};
  Node& node = object.GetNode();
};

TEST_F(PunchShakeTest, PunchSwingsBothWaysAndReturnsToTheStart) {
  // The spine's break: a tenth of world up over half a second.
  const std::vector<Vector3> path = RecordPositions(Tweens::DOPunchPosition(node, {0, 0.1f, 0}, 0.5f, 10, 1));
  ASSERT_FALSE(path.empty());
  // Both begin at 0, the offset of the start itself, so `lowest` stays 0 and fails its check below
  // if the node never swings back.
  float highest = 0, lowest = 0;
  for (Vector3 p : path) {
    const Vector3 offset = p - START_POSITION;
    EXPECT_NEAR(offset.x, 0, 1e-6f);
    EXPECT_NEAR(offset.z, 0, 1e-6f);
    highest = std::max(highest, offset.y);
    lowest = std::min(lowest, offset.y);
  }
  EXPECT_NEAR(highest, 0.1f, 0.01f);  // the first swing reaches the punch
  EXPECT_LT(lowest, -0.03f);          // elasticity 1: it swings back past the start
  EXPECT_GE(lowest, -0.1f);
  EXPECT_GT(path.front().y, START_POSITION.y);  // the first move is along the punch
  EXPECT_EQ(path.back(), START_POSITION);
}

TEST_F(PunchShakeTest, ZeroElasticityNeverCrossesTheStart) {
  // The range expression plays the whole tween before the first check, so the loop reads recorded
  // values and the node is already at its final position.
  for (Vector3 p : RecordPositions(Tweens::DOPunchPosition(node, {0.5f, 0, 0}, 1, 10, 0))) {
    EXPECT_GE(p.x, START_POSITION.x - 1e-6f);
  }
  EXPECT_EQ(node.LocalPosition(), START_POSITION);
}

TEST_F(PunchShakeTest, PunchAndShakeOfRotationAndScaleEndWhereTheyBegan) {
  struct Case {
    const char* Name;
    // A function rather than a ready Tween: each tween is created only when its case runs, so the
    // four never play on the node together.
    Tween (*Start)(Node&);
  };
  const Case cases[] = {
      {"DOPunchRotation",
       [](Node& n) {
         return Tweens::DOPunchRotation(n, {0, 0, 30}, 0.5f, 10, 1);
       }},
      {"DOPunchScale",
       [](Node& n) {
         return Tweens::DOPunchScale(n, {0.2f, 0.2f, 0}, 0.3f);
       }},
      {"DOShakeRotation", [](Node& n) { return Tweens::DOShakeRotation(n, 0.25f, 30, 10, 90); }},
      {"DOShakeScale",
       [](Node& n) {
         return Tweens::DOShakeScale(n, 0.4f, {0.3f, 0.1f, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    node.SetLocalScale(Vector3::One());
    const Quaternion rotation = node.LocalRotation();
    Tween t = c.Start(node);
    bool moved = false;
    // 100 frames are about 1.67 s, well beyond the longest case of 0.5 s, so a tween still active
    // afterwards has failed to end.
    for (int i = 0; i < 100 && t.IsActive(); ++i) {
      Step(FRAME);
      // Latches once either the rotation or the scale has clearly left its start, so one loop
      // serves both kinds of tween. Without it, a tween that did nothing would pass the end
      // checks.
      moved = moved || Quaternion::Angle(node.LocalRotation(), rotation) > 1 ||
              Vector3::Distance(node.LocalScale(), Vector3::One()) > 0.01f;
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(moved);
    // The whole pose is checked in each case, so a rotation tween that disturbs the scale or the
    // position fails as well.
    EXPECT_LT(Quaternion::Angle(node.LocalRotation(), rotation), 1e-3f);
    EXPECT_EQ(node.LocalScale(), Vector3::One());
    EXPECT_EQ(node.LocalPosition(), START_POSITION);
  }
}

TEST_F(PunchShakeTest, ShakeStaysWithinItsStrengthAndReturnsToTheStart) {
  struct Case {
    const char* Name;
    Vector3 Strength;  // per axis
    float Radius;      // bound on the distance from the start; 0: only the per-axis bounds
    bool FadeOut;
  };
  const Case cases[] = {
      {"float strength, fading", {0.075f, 0.075f, 0.075f}, 0.075f, true},
      {"float strength, steady", {0.075f, 0.075f, 0.075f}, 0.075f, false},
      {"vector strength", {0.1f, 0, 0.02f}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    node.SetLocalPosition(START_POSITION);
    // A positive Radius selects the overload with one float strength, and 0 the one with a
    // strength per axis.
    const Tween t = c.Radius > 0 ? Tweens::DOShakePosition(node, 1, c.Radius, 10, 90, false, c.FadeOut)
                                 : Tweens::DOShakePosition(node, 1, c.Strength, 10, 90, false, c.FadeOut);
    const std::vector<Vector3> path = RecordPositions(t);
    // One second at 60 frames per second gives about 60 entries. The assertion stops the test
    // before the fifths and path.back() are taken from a path that is too short.
    ASSERT_GT(path.size(), 50u);
    float early = 0, late = 0;  // largest distance in the first and the last fifth
    for (size_t i = 0; i < path.size(); ++i) {
      const Vector3 offset = path[i] - START_POSITION;
      constexpr float SLACK = 1e-5f;
      if (c.Radius > 0) {
        EXPECT_LE(offset.Magnitude(), c.Radius + SLACK);
      }
      EXPECT_LE(std::fabs(offset.x), c.Strength.x + SLACK);
      EXPECT_LE(std::fabs(offset.y), c.Strength.y + SLACK);
      EXPECT_LE(std::fabs(offset.z), c.Strength.z + SLACK);
      // With 60 entries, `early` covers indices 0 to 11 and `late` 48 to 58. The last frame is
      // left out because it is the return to the start.
      if (i < path.size() / 5) early = std::max(early, offset.Magnitude());
      if (i >= path.size() * 4 / 5 && i + 1 < path.size()) late = std::max(late, offset.Magnitude());
    }
    if (c.Radius > 0) {
      EXPECT_GT(early, 0.9f * c.Radius);  // the first jolt goes (almost) all the way
      if (c.FadeOut) {
        EXPECT_LT(late, 0.5f * early);
      }
    } else {
      EXPECT_GT(early, 0.0f);
    }
    EXPECT_EQ(path.back(), START_POSITION);
  }
}

TEST_F(PunchShakeTest, ShakeReplaysTheSameForTheSameSeed) {
  auto shake = [&](uint64_t seed) {
    // Seeded before the tween is created, so that each run draws its numbers from the same point
    // of the sequence.
    random.Seed(seed);
    node.SetLocalPosition(START_POSITION);
    // Frames of 1/64 s keep the legs exactly 32 frames long.
    return RecordPositions(Tweens::DOShakePosition(node, 0.5f, 1, 20).SetLoops(2, LoopType::Yoyo), 1.0f / 64);
  };
  const std::vector<Vector3> first = shake(7);
  EXPECT_EQ(shake(7), first);
  EXPECT_NE(shake(8), first);
  // A yoyo plays the same path backwards: the middle of the run is the end of the first leg.
  const size_t n = first.size();
  ASSERT_EQ(n, 64u);
  // With n = 64 the turn is at index 31, so i = 1 compares entries 30 and 32, and the last value,
  // i = 31, compares 0 and 62. Both indices stay inside the path.
  for (size_t i = 1; i < n / 2; i += 5) {
    EXPECT_LT(Vector3::Distance(first[n / 2 - 1 - i], first[n / 2 - 1 + i]), 1e-4f) << i;
  }
}

}  // namespace
}  // namespace Engine
