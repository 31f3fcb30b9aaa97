// Aim constraints: a head turning its axis at a target, held within its yaw and pitch limits
// (which turn with the neck), by a weight.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RigTestSupport.h"
#include "platform/rig/AimConstraint.h"
#include "tests/support/TestWorld.h"

namespace RigTests {
namespace {

class HeadOnNeck : public ::testing::Test {
 protected:
  HeadOnNeck() {
    aim = head->AddComponent<AimConstraint>();
    aim->Target = target;
  }
  Vector3 Facing() const { return head->GetNode().Forward(); }

  // Declared first because members are initialised in order: the nodes below are created in this
  // world, and the head needs the neck as its parent.
  Testing::TestWorld w;
  SceneObject* neck = MakeNode("Neck", {0, 1, 0});
  SceneObject* head = MakeNode("Head", {0, 0.2f, 0}, neck);
  SceneObject* target = MakeNode("Target", {0, 1.2f, 5});
  AimConstraint* aim = nullptr;
};

// The head is at height 1.2, the neck's 1 plus 0.2, so the target lies at (3, 3, 3) from it.
TEST_F(HeadOnNeck, TheHeadFacesTheTargetUpright) {
  target->GetNode().SetPosition({3, 4.2f, 3});
  w.Step();
  ExpectNear(Facing(), Vector3{3, 3, 3}.Normalized(), "facing");
  // No roll: the head's right axis stays level.
  EXPECT_NEAR(head->GetNode().Right().y, 0, 1e-4f);
}

// The right axis reaches -z by a quarter turn about the up axis, so the head ends up sideways to
// the target, not facing it.
TEST_F(HeadOnNeck, AnotherAxisCanAim) {
  aim->AimAxis = Vector3::Right();
  target->GetNode().SetPosition({0, 1.2f, -5});
  w.Step();
  ExpectNear(head->GetNode().Right(), {0, 0, -1}, "right axis");
  ExpectNear(head->GetNode().Up(), {0, 1, 0}, "up axis");
}

struct LimitCase {
  std::string Name;
  Vector3 Target;  // from the head
  float MaxYaw, MaxPitch;
  // Yaw counts from +z and is positive towards +x, the right.
  float Yaw, Pitch;  // expected, degrees (pitch up positive)
};

class AimLimit : public HeadOnNeck, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AimLimit, TheTurnStopsAtTheLimit) {
  const LimitCase& c = GetParam();
  aim->MaxYaw = c.MaxYaw;
  aim->MaxPitch = c.MaxPitch;
  // Added to the head's own position, so the angles in the cases don't depend on how high the head
  // is.
  target->GetNode().SetPosition(head->GetNode().Position() + c.Target);
  w.Step();
  const Vector3 f = Facing();
  // 57.29578 turns radians into degrees. The pitch can be taken from y alone because the facing
  // vector has length 1.
  EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, c.Yaw, 0.01f);
  EXPECT_NEAR(std::asin(f.y) * 57.29578f, c.Pitch, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Limits, AimLimit,
                         ::testing::Values(LimitCase{"WithinBoth", {1, 0, 1}, 60, 30, 45, 0},
                                           LimitCase{"YawHeldRight", {1, 0, 1}, 30, 30, 30, 0},
                                           LimitCase{"YawHeldLeft", {-1, 0, 1}, 30, 30, -30, 0},
                                           LimitCase{"YawHeldBehind", {0, 0, -1}, 80, 30, 80, 0},
                                           LimitCase{"PitchHeldUp", {0, 1, 1}, 80, 20, 0, 20},
                                           LimitCase{"PitchHeldDown", {0, -1, 1}, 80, 20, 0, -20}),
                         [](const ::testing::TestParamInfo<LimitCase>& c) { return c.param.Name; });

// From the neck's forward, +x, the target is 45 degrees off and the head stops at 30. Limits
// measured from the world's +z would leave it 60 degrees from +x instead.
TEST_F(HeadOnNeck, TheLimitsTurnWithTheNeck) {
  aim->MaxYaw = 30;
  neck->GetNode().SetRotation(Quaternion::Euler(0, 90, 0));  // the neck faces +x
  target->GetNode().SetPosition({5, 1.2f, 5});               // 45 degrees left of it
  w.Step();
  EXPECT_NEAR(Vector3::Angle(Facing(), {1, 0, 0}), 30, 0.01f);
  // The angle has no sign, so this checks that the turn went towards the target.
  EXPECT_GT(Facing().z, 0);
}

TEST_F(HeadOnNeck, HalfTheWeightTurnsHalfway) {
  aim->Weight = 0.5f;
  target->GetNode().SetPosition({5, 1.2f, 0});  // 90 degrees right
  // Several steps show that the weight applies to the unaimed pose each frame. If each step halved
  // what was left of the 90 degrees, five would reach about 87.
  w.Step(5);
  EXPECT_NEAR(Vector3::Angle(Facing(), {0, 0, 1}), 45, 0.01f);
}

}  // namespace
}  // namespace RigTests
