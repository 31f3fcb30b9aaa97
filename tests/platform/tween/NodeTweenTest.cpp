/*
 * Runs the tween shortcuts that move, turn and scale a node, and compares the node's pose part way
 * and at the end. The fixture places one node without a parent, so world and local values agree;
 * each test starts a tween and moves time on with Step or StepFrames. Linear ease is set where a
 * half way pose is checked, because the default ease would already be at 0.75 there. Tests with
 * several cases reset the pose first, since the cases share the node.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TweenTestSupport.h"
#include "platform/math/Quaternion.h"
#include "platform/object/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Engine {
namespace {

using TweenTesting::FRAME;
using TweenTesting::TweenFixture;

constexpr float ANGLE_TOLERANCE = 0.01f;  // degrees

// Compares each axis separately, so a failure shows which one is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class NodeTweenTest : public TweenFixture {
 protected:
  NodeTweenTest() {
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalEulerAngles({0, 90, 0});
  }
  // Must stay above the reference below it: members are built in order of declaration, and node
  // refers into this object.
  SceneObject object{"node"};
  Node& node = object.GetNode();
};

TEST_F(NodeTweenTest, ShortcutsDriveTheirPartOfThePose) {
  struct Case {
    const char* Name;
    std::function<Tween(Node&)> Start;
    Vector3 Half;  // position or scale half way (linear ease)
    // Chooses which part of the pose is compared with Half. The other part must still have its
    // starting value.
    bool Scale;
  };
  // Half is the midpoint between the start, position (1, 2, 3) or scale 1, and the target. DOMoveX
  // to 5 gives (1 + 5) / 2 = 3 and leaves y and z alone.
  const Case cases[] = {
      {"DOMove",
       [](Node& n) {
         return Tweens::DOMove(n, {3, 4, 5}, 1);
       },
       {2, 3, 4},
       false},
      {"DOLocalMove",
       [](Node& n) {
         return Tweens::DOLocalMove(n, {-1, 2, 3}, 1);
       },
       {0, 2, 3},
       false},
      {"DOMoveX", [](Node& n) { return Tweens::DOMoveX(n, 5, 1); }, {3, 2, 3}, false},
      {"DOMoveY", [](Node& n) { return Tweens::DOMoveY(n, 0, 1); }, {1, 1, 3}, false},
      {"DOMoveZ", [](Node& n) { return Tweens::DOMoveZ(n, 5, 1); }, {1, 2, 4}, false},
      {"DOLocalMoveX", [](Node& n) { return Tweens::DOLocalMoveX(n, 2, 1); }, {1.5f, 2, 3}, false},
      {"DOLocalMoveY", [](Node& n) { return Tweens::DOLocalMoveY(n, 4, 1); }, {1, 3, 3}, false},
      {"DOLocalMoveZ", [](Node& n) { return Tweens::DOLocalMoveZ(n, 1, 1); }, {1, 2, 2}, false},
      {"DOMove snapping",
       [](Node& n) {
         // Half way, x is 1 + 1.2 / 2 = 1.6, which snapping rounds to 2.
         return Tweens::DOMove(n, {2.2f, 2, 3}, 1, true);
       },
       {2, 2, 3},
       false},
      {"DOScale",
       [](Node& n) {
         return Tweens::DOScale(n, {2, 3, 1}, 1);
       },
       {1.5f, 2, 1},
       true},
      {"DOScale uniform", [](Node& n) { return Tweens::DOScale(n, 0.0f, 1); }, {0.5f, 0.5f, 0.5f}, true},
      {"DOLocalScale", [](Node& n) { return Tweens::DOLocalScale(n, 3.0f, 1); }, {2, 2, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalScale(Vector3::One());
    const Quaternion rotation = node.LocalRotation();
    Tween t = c.Start(node).SetEase(Ease::Linear);
    EXPECT_EQ(Tweens::IsTweening(&node), true);
    Step(0.5f);
    ExpectNear(c.Scale ? node.LocalScale() : node.LocalPosition(), c.Half);
    ExpectNear(c.Scale ? node.LocalPosition() : node.LocalScale(),
               c.Scale ? Vector3{1, 2, 3} : Vector3::One());
    EXPECT_EQ(node.LocalRotation(), rotation);
    // The tween is only half done, so without this it would go on writing to the node during the
    // next case.
    t.Kill();
  }
}

TEST_F(NodeTweenTest, PerAxisMovesLeaveTheOtherAxesToOthers) {
  Tweens::DOLocalMoveY(node, 0, 1).SetEase(Ease::Linear);
  Step(0.5f);
  // The tween has to take x and z from the node at each step. If it wrote back a whole position
  // stored at its start, these two values would be lost.
  node.SetLocalPosition({7, node.LocalPosition().y, 8});  // something else moves x and z
  Step(0.5f);
  EXPECT_EQ(node.LocalPosition(), Vector3(7, 0, 8));
}

TEST_F(NodeTweenTest, RotatesToEulerAnglesTheShortestWay) {
  struct Case {
    const char* Name;
    bool World;
  };
  for (const Case c : {Case{"DORotate", true}, Case{"DOLocalRotate", false}}) {
    SCOPED_TRACE(c.Name);
    // From 350 to 10 degrees the short way is 20 degrees through 0, so a quarter of it lands on
    // 355. Blending the plain numbers would turn 340 degrees backwards and give 265.
    node.SetLocalEulerAngles({0, 350, 0});
    Tween t = c.World ? Tweens::DORotate(node, {0, 10, 0}, 1) : Tweens::DOLocalRotate(node, {0, 10, 0}, 1);
    t.SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_LT(Quaternion::Angle(node.Rotation(), Quaternion::Euler(0, 355, 0)), ANGLE_TOLERANCE);
    Step(0.25f);
    EXPECT_LT(Quaternion::Angle(node.Rotation(), Quaternion::Identity()), ANGLE_TOLERANCE);  // through 0
    Step(0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_LT(Quaternion::Angle(node.Rotation(), Quaternion::Euler(0, 10, 0)), ANGLE_TOLERANCE);
  }
}

TEST_F(NodeTweenTest, RotatesToAQuaternion) {
  const Quaternion end = Quaternion::Euler(30, 45, 60);
  // The ease does not matter to this check, since it reads the pose only after the full duration.
  Tweens::DORotateQuaternion(node, end, 1).SetEase(Ease::InOutSine);
  Step(1);
  EXPECT_LT(Quaternion::Angle(node.Rotation(), end), ANGLE_TOLERANCE);
}

TEST_F(NodeTweenTest, RotateByAddsAboutWorldOrOwnAxes) {
  const Quaternion start = Quaternion::Euler(0, 90, 0);
  struct Case {
    Engine::Space Space;
    Vector3 Delta;
    Quaternion Expected;
  };
  // A turn about world axes multiplies from the left and a turn about the node's own axes from the
  // right. The start is turned by 90 degrees, so mixing up the two gives a visibly different pose.
  const Case cases[] = {
      // A turn about the node's forward, given in world axes (forward is +x here).
      {Space::World, Vector3{1, 0, 0} * 90, Quaternion::Euler(90, 0, 0) * start},
      // The hammer: -45 degrees about its own z.
      {Space::Self, {0, 0, -45}, start * Quaternion::Euler(0, 0, -45)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Space == Space::World ? "world" : "self");
    node.SetLocalRotation(start);
    Tweens::DORotateBy(node, c.Delta, 1, c.Space).SetEase(Ease::Linear);
    Step(0.5f);
    // With linear ease, half the time must give half the turn, which is the midpoint of the arc
    // between the two poses.
    EXPECT_LT(Quaternion::Angle(node.Rotation(), Quaternion::Slerp(start, c.Expected, 0.5f)),
              ANGLE_TOLERANCE);
    Step(0.5f);
    EXPECT_LT(Quaternion::Angle(node.Rotation(), c.Expected), ANGLE_TOLERANCE);
  }
}

TEST_F(NodeTweenTest, RotateByBlendsWithOtherTurns) {
  node.SetLocalRotation(Quaternion::Identity());
  Tweens::DORotateBy(node, {0, 0, 90}, 1, Space::World).SetEase(Ease::Linear);
  Step(0.5f);
  // The tween adds its share at each step instead of writing a stored pose, so this turn survives:
  // 45 + 30 + 45 = 120 degrees. A tween that set absolute rotations would end at 90.
  node.Rotate({0, 0, 30}, Space::World);  // someone else turns the node meanwhile
  Step(0.5f);
  EXPECT_LT(Quaternion::Angle(node.Rotation(), Quaternion::Euler(0, 0, 120)), ANGLE_TOLERANCE);
}

TEST_F(NodeTweenTest, CompletingANodeTweenJumpsToItsEnd) {
  // The delay makes sure that Complete() is tried on a tween that has more than its own duration
  // to go: it must skip the waiting as well.
  Tween move = Tweens::DOLocalMove(node, {4, 4, 4}, 2).SetDelay(1);
  Tween turn = Tweens::DORotateBy(node, {0, 0, 45}, 2, Space::Self);
  StepFrames(3);
  move.Complete();
  turn.Complete();
  EXPECT_EQ(node.LocalPosition(), Vector3(4, 4, 4));
  // Completing a relative turn has to add what is left of it, so the result is the starting 90
  // degrees about y followed by the full 45 about the node's own z.
  EXPECT_LT(
      Quaternion::Angle(node.LocalRotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 45)),
      ANGLE_TOLERANCE);
  // Further frames show that a completed tween lets go of the node and does not start over.
  StepFrames(3);
  EXPECT_EQ(node.LocalPosition(), Vector3(4, 4, 4));
}

}  // namespace
}  // namespace Engine
