// IK chains: reaching targets in and out of reach, the pole's bend side, joint limits, the weight,
// the tip's rotation, the order of solving, and broken set-ups reported once.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RigTestSupport.h"
#include "platform/object/Component.h"
#include "platform/rig/AimConstraint.h"
#include "platform/rig/IKChain.h"
#include "platform/services/Log.h"
#include "tests/support/TestWorld.h"

namespace RigTests {
namespace {

IKChain* MakeChain(const Arm& arm) {
  auto* chain = SceneObject::Create("Rig")->AddComponent<IKChain>();
  chain->Root = arm.Shoulder;
  chain->Tip = arm.Hand;
  chain->Target = arm.Target;
  return chain;
}

void ExpectBonesKeepTheirLengths(const Arm& limb) {
  EXPECT_NEAR(Vector3::Distance(limb.Shoulder->GetNode().Position(), limb.ElbowAt()), 1, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(limb.ElbowAt(), limb.HandAt()), 1, 1e-4f);
}

class ArmChain : public ::testing::Test {
 protected:
  Testing::TestWorld w;
  Arm arm;
  IKChain* chain = MakeChain(arm);
};

struct ReachCase {
  std::string Name;
  Vector3 Target;
};

class ReachableTarget : public ArmChain, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachableTarget, TheTipEndsWithinTheTolerance) {
  arm.Target->GetNode().SetPosition(GetParam().Target);
  chain->Pole = MakeNode("Pole", {1, 0, 2});  // a straight arm needs one to bend along its own line
  w.Step();
  EXPECT_LE(Vector3::Distance(arm.HandAt(), GetParam().Target), chain->Tolerance)
      << ::testing::PrintToString(arm.HandAt());
  ExpectBonesKeepTheirLengths(arm);
  EXPECT_EQ(arm.Shoulder->GetNode().Position(), Vector3::Zero());  // the root never moves
}

INSTANTIATE_TEST_SUITE_P(Targets, ReachableTarget,
                         ::testing::Values(ReachCase{"Above", {1, 1, 0}},
                                           ReachCase{"AlongTheLine", {1.5f, 0, 0}},
                                           ReachCase{"Behind", {-0.5f, 1, 0.3f}},
                                           ReachCase{"CloseToTheRoot", {0.2f, 0.1f, 0}},
                                           ReachCase{"JustInReach", {0, 1.99f, 0}}),
                         [](const ::testing::TestParamInfo<ReachCase>& c) { return c.param.Name; });

TEST_F(ArmChain, ATargetOutOfReachGetsTheStraightArmPointingAtIt) {
  arm.Target->GetNode().SetPosition({0, 3, 4});
  w.Step();
  ExpectNear(arm.ElbowAt(), {0, 0.6f, 0.8f}, "elbow");
  ExpectNear(arm.HandAt(), {0, 1.2f, 1.6f}, "hand");
}

TEST_F(ArmChain, ThePoleChoosesTheSideTheElbowBendsTo) {
  arm.Target->GetNode().SetPosition({1.2f, 0, 0});
  SceneObject* pole = MakeNode("Pole", {0.6f, 0, 1});
  chain->Pole = pole;
  for (const Vector3 side : {Vector3{0, 0, 1}, Vector3{0, 0, -1}, Vector3{0, 1, 0}, Vector3{0, -1, 0}}) {
    pole->GetNode().SetPosition(Vector3{0.6f, 0, 0} + side);
    w.Step();
    const Vector3 elbow = arm.ElbowAt();
    // The elbow leaves the shoulder-target line towards the pole, and only towards it.
    EXPECT_GT(Vector3::Dot(elbow, side), 0.5f) << "pole side " << ::testing::PrintToString(side);
    EXPECT_NEAR(Vector3::Distance(arm.HandAt(), {1.2f, 0, 0}), 0, chain->Tolerance);
  }
}

TEST_F(ArmChain, AHingeLimitHoldsTheElbow) {
  // The elbow may bend only about its own z axis, by 0 to 90 degrees (towards +y).
  chain->Limits.push_back({.Joint = arm.Elbow,
                           .Kind = JointLimitKind::Hinge,
                           .HingeAxis = {0, 0, 1},
                           .MinAngle = 0,
                           .MaxAngle = 90});
  struct Case {
    Vector3 Target;
    bool Reachable;  // with the elbow within its limit
  };
  for (const Case c : {Case{{0.3f, 0.3f, 0}, false}, Case{{1, -1, 0}, true}, Case{{0.5f, 0.5f, 0.5f}, false},
                       Case{{0.8f, 0.8f, 1.13f}, true}}) {
    arm.Target->GetNode().SetPosition(c.Target);
    w.Step();
    const Quaternion bend = arm.Elbow->GetNode().LocalRotation();
    EXPECT_NEAR(bend.x, 0, 1e-4f) << "a turn off the hinge axis";
    EXPECT_NEAR(bend.y, 0, 1e-4f) << "a turn off the hinge axis";
    const float angle = 2 * std::atan2(bend.z, bend.w) * 57.29578f;
    EXPECT_GE(angle, -0.01f) << ::testing::PrintToString(c.Target);
    EXPECT_LE(angle, 90.01f) << ::testing::PrintToString(c.Target);
    if (c.Reachable) {
      EXPECT_LE(Vector3::Distance(arm.HandAt(), c.Target), 0.01f) << ::testing::PrintToString(arm.HandAt());
    }
    ExpectBonesKeepTheirLengths(arm);
  }
}

TEST_F(ArmChain, AConeLimitKeepsTheBoneNearItsRestDirection) {
  chain->Limits.push_back({.Joint = arm.Shoulder, .Kind = JointLimitKind::Cone, .ConeAngle = 30});
  arm.Target->GetNode().SetPosition({0, 5, 0});  // straight up: 90 degrees from rest
  w.Step();
  EXPECT_NEAR(Vector3::Angle(arm.ElbowAt(), {1, 0, 0}), 30, 0.01f);
}

TEST(IKChainSpine, APoseTheConesAllowIsFoundAgain) {
  // Five vertebrae, each held within 25 degrees of straight up. The target is where a pose within
  // the limits puts the tip; from the straight spine the chain finds it.
  Testing::TestWorld w;
  std::vector<SceneObject*> vertebrae{MakeNode("Vertebra0", {0, 0, 0})};
  auto* chain = SceneObject::Create("Spine Rig")->AddComponent<IKChain>();
  for (int i = 1; i <= 5; ++i) {
    chain->Limits.push_back({.Joint = vertebrae.back(), .Kind = JointLimitKind::Cone, .ConeAngle = 25});
    vertebrae.push_back(MakeNode("Vertebra" + std::to_string(i), {0, 0.2f, 0}, vertebrae.back()));
  }
  for (const Vector3 bend : {Vector3{0, 0, 20}, Vector3{15, 0, -10}, Vector3{-20, 0, 5}}) {
    for (int i = 0; i < 5; ++i)
      vertebrae[i]->GetNode().SetLocalRotation(Quaternion::Euler(bend));
    const Vector3 reached = vertebrae[5]->GetNode().Position();
    for (int i = 0; i < 5; ++i)
      vertebrae[i]->GetNode().SetLocalRotation(Quaternion::Identity());
    SceneObject* target = MakeNode("Target", reached);
    chain->Root = vertebrae[0];
    chain->Tip = vertebrae[5];
    chain->Target = target;
    w.Step();
    EXPECT_LE(Vector3::Distance(vertebrae[5]->GetNode().Position(), reached), 0.01f)
        << ::testing::PrintToString(bend) << " reached "
        << ::testing::PrintToString(vertebrae[5]->GetNode().Position());
    for (int i = 0; i < 5; ++i) {
      EXPECT_LE(Vector3::Angle(vertebrae[i]->GetNode().LocalRotation() * Vector3::Up(), Vector3::Up()),
                25.01f);
    }
    Object::Destroy(target);
  }
}

TEST_F(ArmChain, HalfTheWeightTurnsEachJointHalfway) {
  Arm full;
  full.Shoulder->GetNode().SetPosition({0, 0, 5});
  full.Target->GetNode().SetPosition({0.5f, 1.2f, 5});
  MakeChain(full);
  arm.Target->GetNode().SetPosition({0.5f, 1.2f, 0});
  chain->Weight = 0.5f;
  // Frame after frame: each solve starts from the input pose, not from the last half-way pose.
  w.Step(10);
  for (auto [half, whole] : {std::pair{arm.Shoulder, full.Shoulder}, std::pair{arm.Elbow, full.Elbow}}) {
    const float fullAngle = Quaternion::Angle(Quaternion::Identity(), whole->GetNode().LocalRotation());
    EXPECT_GT(fullAngle, 10) << whole->Name();
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), half->GetNode().LocalRotation()), fullAngle / 2,
                0.05f)
        << half->Name();
  }
}

TEST_F(ArmChain, TheTipTakesTheTargetsRotationWhenAsked) {
  arm.Target->GetNode().SetPosition({1, 1, 0});
  arm.Target->GetNode().SetRotation(Quaternion::Euler(10, 70, 30));
  w.Step();
  EXPECT_GT(Quaternion::Angle(arm.Hand->GetNode().Rotation(), Quaternion::Euler(10, 70, 30)), 1)
      << "not asked yet";
  chain->TipTakesTargetRotation = true;
  w.Step();
  EXPECT_LT(Quaternion::Angle(arm.Hand->GetNode().Rotation(), Quaternion::Euler(10, 70, 30)), 0.05f);
}

TEST_F(ArmChain, OneTargetGivesOnePoseWhateverCameBefore) {
  chain->Pole = MakeNode("Pole", {1, 0, 2});
  arm.Target->GetNode().SetPosition({1, 1, 0});
  w.Step();
  const Quaternion shoulder = arm.Shoulder->GetNode().LocalRotation();
  const Quaternion elbow = arm.Elbow->GetNode().LocalRotation();
  for (const Vector3 elsewhere : {Vector3{0, 3, 0}, Vector3{-1, 0.5f, 0.5f}, Vector3{0.3f, 0, 0}}) {
    arm.Target->GetNode().SetPosition(elsewhere);
    w.Step(3);
  }
  arm.Target->GetNode().SetPosition({1, 1, 0});
  w.Step();
  EXPECT_EQ(arm.Shoulder->GetNode().LocalRotation(), shoulder);
  EXPECT_EQ(arm.Elbow->GetNode().LocalRotation(), elbow);
}

TEST_F(ArmChain, APoseSetByAnotherWriterIsTheNextInput) {
  chain->Weight = 0;
  arm.Target->GetNode().SetPosition({1, 1, 0});
  w.Step();
  // An animation turns the elbow: with no weight the chain leaves that pose as it is.
  arm.Elbow->GetNode().SetLocalRotation(Quaternion::Euler(0, 0, 45));
  w.Step(2);
  EXPECT_LT(Quaternion::Angle(arm.Elbow->GetNode().LocalRotation(), Quaternion::Euler(0, 0, 45)), 1e-3f);
}

// Moves a node in its late step, as gameplay may.
class LateMover final : public Component {
 public:
  Vector3 To;

 protected:
  void LateUpdate() override { GetNode().SetPosition(To); }
};

TEST_F(ArmChain, TheChainSolvesAfterTheLateStepsOfTheSameFrame) {
  arm.Target->AddComponent<LateMover>()->To = {1, 1, 0};
  w.Step(2);  // the mover's start step runs in the first frame, its late step from then on
  EXPECT_LE(Vector3::Distance(arm.HandAt(), {1, 1, 0}), chain->Tolerance);
}

TEST_F(ArmChain, AnAimBelowTheChainSolvesAfterItWhicheverCameFirst) {
  // The aim on the hand is enabled before a second chain that moves the hand: the chain, higher in
  // the hierarchy, still solves first, so the hand aims from where the chain put it.
  chain->SetEnabled(false);
  SceneObject* look = MakeNode("Look", {3, -2, 1});
  auto* aim = SceneObject::Create("Aim")->AddComponent<AimConstraint>();
  aim->Source = arm.Hand;
  aim->Target = look;
  IKChain* later = MakeChain(arm);
  arm.Target->GetNode().SetPosition({1, 1, 0});
  w.Step();
  ASSERT_LE(Vector3::Distance(arm.HandAt(), {1, 1, 0}), later->Tolerance);
  EXPECT_LT(Vector3::Angle(arm.Hand->GetNode().Forward(), look->GetNode().Position() - arm.HandAt()), 0.05f);
}

TEST(IKChainSetUp, ABrokenSetUpIsReportedOnceAndLeftAlone) {
  struct Case {
    std::string Name;
    void (*Break)(IKChain&, Arm&);
    std::string Message;
  };
  const Case cases[] = {
      {"no target", [](IKChain& c, Arm&) { c.Target = nullptr; }, "Target is not set"},
      {"tip above root", [](IKChain& c, Arm& a) { c.Root = a.Hand, c.Tip = a.Shoulder; },
       "Tip 'Shoulder' is not below Root 'Hand'"},
      {"tip is root", [](IKChain& c, Arm& a) { c.Tip = a.Shoulder; }, "is not below Root"},
  };
  for (const Case& c : cases) {
    Testing::TestWorld world;
    Arm broken;
    IKChain* solver = MakeChain(broken);
    c.Break(*solver, broken);
    world.Step(3);
    EXPECT_EQ(world.CountLogs(LogKind::Error), 1) << c.Name << "\n" << world.LogText();
    EXPECT_TRUE(world.HasLogContaining(LogKind::Error, c.Message)) << c.Name << "\n" << world.LogText();
    EXPECT_EQ(broken.Elbow->GetNode().LocalRotation(), Quaternion::Identity()) << c.Name;
  }
}

}  // namespace
}  // namespace RigTests
