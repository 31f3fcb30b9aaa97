// The virtual camera rig: follow offsets in both spaces, damping at a fixed step, the aim keeping
// its target centred, the brain choosing by priority and blending, the lens reaching the camera,
// and a camera without a follow target moved by tweens on its node.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RigTestSupport.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/IKChain.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "tests/support/TestWorld.h"

namespace RigTests {
namespace {

class CameraRig : public ::testing::Test {
 protected:
  CameraRig() {
    // The aim test expects its target at the centre of this size, (160, 240).
    w.World().GetDisplay().SetSize(320, 480);
    main->SetTag(Camera::MAIN_CAMERA_TAG);
    camera = main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
  }
  // Neither follow nor look-at target is set, so the camera shows its node's own pose until a test
  // adds them.
  VirtualCamera* MakeVirtualCamera(const std::string& name, int priority, Vector3 position = {}) {
    SceneObject* object = MakeNode(name, position);
    auto* virtualCamera = object->AddComponent<VirtualCamera>();
    virtualCamera->Priority = priority;
    return virtualCamera;
  }
  // Follows the patient without looking at it. The default damping of zero puts the camera on its
  // goal in the same step; tests that need aiming add it themselves.
  VirtualCamera* MakeFollower(Vector3 offset, FollowOffsetSpace space, Vector3 damping = {}) {
    VirtualCamera* follower = MakeVirtualCamera("Follower", 10);
    follower->Follow = patient;
    auto* body = follower->AddComponent<CameraBodyFollow>();
    body->FollowOffset = offset;
    body->OffsetSpace = space;
    body->Damping = damping;
    return follower;
  }
  Vector3 MainAt() const { return main->GetNode().Position(); }

  // Comes before the nodes, whose initialisers create them in this world.
  Testing::TestWorld w;
  SceneObject* main = MakeNode("Main Camera", {0, 0, 0});
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  SceneObject* patient = MakeNode("Patient", {1, 2, 3});
};

// With the offset (0, 1, -5) and the patient at (1, 2, 3), world axes give (1, 3, -2). In the
// target's axes the quarter turn makes "5 behind" into -5 along x, giving (-4, 3, 3).
TEST_F(CameraRig, TheFollowOffsetLiesInTheWorldsAxesOrTheTargets) {
  patient->GetNode().SetRotation(Quaternion::Euler(0, 90, 0));  // the target's forward is world +x
  struct Case {
    FollowOffsetSpace Space;
    Vector3 Expected;
  };
  for (const Case c :
       {Case{FollowOffsetSpace::World, {1, 3, -2}}, Case{FollowOffsetSpace::Target, {-4, 3, 3}}}) {
    VirtualCamera* follower = MakeFollower({0, 1, -5}, c.Space);
    w.Step();
    ExpectNear(MainAt(), c.Expected, "space " + std::to_string(static_cast<int>(c.Space)));
    // Moved along the world's z, not the patient's turned axes, so the same shift is expected in
    // both cases.
    patient->GetNode().Translate({0, 0, 1}, Space::World);
    w.Step();
    ExpectNear(MainAt(), c.Expected + Vector3{0, 0, 1}, "undamped: at once");
    // Puts the patient back for the next case.
    patient->GetNode().Translate({0, 0, -1}, Space::World);
    // The next case makes another follower of the same priority; this one has to go so that it
    // cannot be chosen.
    Object::Destroy(&follower->GetSceneObject());
  }
}

// After a time t the part of the jump still left is 0.01 to the power t / damping, for each axis
// on its own.
TEST_F(CameraRig, DampingLagsByTheSameFractionEachStepPerAxis) {
  // Covering 99% of a jump takes the damping time: x lags 1 s, y 0.5 s, z not at all.
  MakeFollower({0, 0, -5}, FollowOffsetSpace::World, {1, 0.5f, 0});
  w.Step();  // the first update after enabling goes straight to the goal
  ExpectNear(MainAt(), {1, 2, -2}, "snapped");
  patient->GetNode().Translate({10, 10, 10}, Space::World);
  w.Step();
  const float dt = Time::DeltaTime();
  // The z axis has no damping and arrives at once: 3 + 10 - 5 = 8.
  ExpectNear(MainAt(), {1 + 10 * (1 - std::pow(0.01f, dt / 1)), 2 + 10 * (1 - std::pow(0.01f, dt / 0.5f)), 8},
             "one step", 1e-4f);
  // One step has already passed since the jump, so this completes exactly one second. By then x
  // has 1% left, 10 * 0.99 = 9.9; y has had two damping times and has 0.01% left, 9.999.
  w.StepSeconds(1 - dt);
  EXPECT_NEAR(MainAt().x, 1 + 9.9f, 2e-3f) << "99% after the damping time";
  EXPECT_NEAR(MainAt().y, 2 + 9.999f, 2e-3f);
}

TEST_F(CameraRig, TheAimKeepsTheTrackedPointCentred) {
  VirtualCamera* follower = MakeFollower({2, 1, -4}, FollowOffsetSpace::World);
  follower->LookAt = patient;
  follower->AddComponent<CameraAim>()->TrackedObjectOffset = {0, 0.5f, 0};
  // Rolled by a quarter, the offset of 0.5 up becomes 0.5 towards -x, which is what `tracked` adds
  // below.
  patient->GetNode().SetRotation(Quaternion::Euler(0, 0, 90));  // the offset is in the target's axes
  for (const Vector3 at : {Vector3{1, 2, 3}, Vector3{-3, 0, 1}, Vector3{0, 5, -2}}) {
    patient->GetNode().SetPosition(at);
    w.Step();
    const Vector3 tracked = at + Vector3{-0.5f, 0, 0};
    const Vector3 screen = camera->WorldToScreenPoint(tracked);
    EXPECT_NEAR(screen.x, 160, 0.05f) << ::testing::PrintToString(at);
    EXPECT_NEAR(screen.y, 240, 0.05f) << ::testing::PrintToString(at);
    EXPECT_NEAR(main->GetNode().Right().y, 0, 1e-4f) << "no roll";
  }
}

TEST_F(CameraRig, AimDampingTurnsPartOfTheWayEachStep) {
  VirtualCamera* watcher = MakeVirtualCamera("Watcher", 10);
  watcher->LookAt = patient;
  patient->GetNode().SetPosition({0, 0, 10});
  auto* aim = watcher->AddComponent<CameraAim>();
  aim->HorizontalDamping = 1;
  // Settles the aim straight ahead first, so the next step's turn is measured from yaw 0.
  w.Step();
  // The target stays at the camera's height, so only the horizontal damping matters and the yaw
  // alone tells how far it turned.
  patient->GetNode().SetPosition({10, 0, 10});  // 45 degrees to the right
  w.Step();
  const float moved = 45 * (1 - std::pow(0.01f, Time::DeltaTime()));
  const Vector3 f = main->GetNode().Forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, moved, 1e-3f);
}

// The steps build on each other, so their order matters: 20 wins, without it 15, without that 10.
// At the end two cameras share priority 30 and the one enabled later is live.
TEST_F(CameraRig, TheBrainTakesTheHighestPriorityAndTheLastEnabledOfEqualOnes) {
  VirtualCamera* wide = MakeVirtualCamera("Wide", 10, {1, 0, 0});
  VirtualCamera* close = MakeVirtualCamera("Close", 20, {2, 0, 0});
  VirtualCamera* side = MakeVirtualCamera("Side", 15, {3, 0, 0});
  struct Step {
    std::string What;
    // A plain function pointer, which lambdas convert to only without captures; that is why the
    // cameras are passed in.
    void (*Change)(VirtualCamera& wide, VirtualCamera& close, VirtualCamera& side);
    VirtualCamera* Expected;
  };
  const Step steps[] = {
      {"highest", [](VirtualCamera&, VirtualCamera&, VirtualCamera&) {}, close},
      {"highest disabled", [](VirtualCamera&, VirtualCamera& c, VirtualCamera&) { c.SetEnabled(false); },
       side},
      {"object inactive",
       [](VirtualCamera&, VirtualCamera&, VirtualCamera& s) { s.GetSceneObject().SetActive(false); }, wide},
      {"raised", [](VirtualCamera& wi, VirtualCamera&, VirtualCamera&) { wi.Priority = 30; }, wide},
      {"tie: the last enabled",
       [](VirtualCamera&, VirtualCamera& c, VirtualCamera&) {
         // Raised while still disabled, so it is the enabling that puts it in the running, as the
         // latest of the two at 30.
         c.Priority = 30;
         c.SetEnabled(true);
       },
       close},
  };
  // One step is enough to stand at the new camera's position, so with the default blend time a
  // change is a cut.
  for (const Step& s : steps) {
    s.Change(*wide, *close, *side);
    w.Step();
    EXPECT_EQ(brain->LiveCamera(), s.Expected) << s.What;
    ExpectNear(MainAt(), s.Expected->GetNode().Position(), s.What);
  }
}

TEST_F(CameraRig, TheLensGoesToTheCamera) {
  VirtualCamera* close = MakeVirtualCamera("Close", 10);
  close->Lens = {.FieldOfView = 35, .NearClipPlane = 0.05f, .FarClipPlane = 80};
  w.Step();
  EXPECT_FLOAT_EQ(camera->FieldOfView, 35);
  EXPECT_FLOAT_EQ(camera->NearClipPlane, 0.05f);
  EXPECT_FLOAT_EQ(camera->FarClipPlane, 80);
}

// Halfway in time, every value is halfway between the cameras: x = 2, field of view 50, yaw 45.
// This holds for an ease that is symmetric about its middle, whatever its exact curve.
TEST_F(CameraRig, ABlendEasesFromTheLastPoseToTheNewCamera) {
  brain->BlendTime = 1;
  VirtualCamera* wide = MakeVirtualCamera("Wide", 10, {0, 0, 0});
  wide->Lens.FieldOfView = 60;
  // The wide camera has to be live before the close one exists, or there would be no earlier pose
  // to blend from.
  w.Step();
  VirtualCamera* close = MakeVirtualCamera("Close", 20, {4, 0, 0});
  close->Lens.FieldOfView = 40;
  close->GetNode().SetRotation(Quaternion::Euler(0, 90, 0));
  w.StepSeconds(0.5);
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(MainAt(), {2, 0, 0}, "halfway: the ease is symmetric", 1e-3f);
  EXPECT_NEAR(camera->FieldOfView, 50, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(main->GetNode().Rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.05f);
  w.StepSeconds(0.5);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(MainAt(), {4, 0, 0}, "arrived");
  // Set before the switch, so that going back takes one step instead of another second.
  brain->BlendTime = 0;
  close->SetEnabled(false);
  w.Step();
  ExpectNear(MainAt(), {0, 0, 0}, "a cut");
}

TEST_F(CameraRig, WithoutAFollowTargetTweensOnTheNodeMoveTheCamera) {
  VirtualCamera* rig = MakeVirtualCamera("Rig", 10, {0, 1, -5});
  rig->AddComponent<CameraBodyFollow>();  // parts without targets leave the node alone
  rig->AddComponent<CameraAim>();
  w.Step();
  Tweens::DOMove(rig->GetNode(), {4, 2, -1}, 1).SetEase(Ease::Linear);
  Tweens::DORotate(rig->GetNode(), {0, 60, 0}, 1).SetEase(Ease::Linear);
  // Checked in every frame: the main camera must take the node's position after the tweens have
  // moved it, or it would trail by one frame. Thirty frames are half a second, so x is 2, y 1.5
  // and z -3 afterwards.
  for (int frame = 0; frame < 30; ++frame) {
    w.Step();
    ExpectNear(MainAt(), rig->GetNode().Position(), "the same frame, frame " + std::to_string(frame), 1e-5f);
  }
  ExpectNear(MainAt(), {2, 1.5f, -3}, "halfway", 1e-3f);
  // Half a second remains; the extra tenth makes sure that both tweens have finished.
  w.StepSeconds(0.6);
  ExpectNear(MainAt(), {4, 2, -1}, "at the end");
  EXPECT_LT(Quaternion::Angle(main->GetNode().Rotation(), Quaternion::Euler(0, 60, 0)), 0.01f);
}

// With no camera to choose, the brain must leave the pose alone and not reset it to the origin.
TEST_F(CameraRig, WithNoVirtualCameraTheMainCameraKeepsItsPose) {
  main->GetNode().SetPosition({7, 8, 9});
  w.Step(2);
  EXPECT_EQ(brain->LiveCamera(), nullptr);
  ExpectNear(MainAt(), {7, 8, 9}, "kept");
}

// A patient's arm reaching for a moving target, framed by a damped camera: the poses after a fixed
// run of frames, bit for bit.
std::vector<float> RunScriptedRig() {
  // Each run has a world of its own, made before the arm and the other objects, so nothing carries
  // over between runs.
  Testing::TestWorld w;
  Arm arm;
  auto* chain = SceneObject::Create("Rig")->AddComponent<IKChain>();
  chain->Root = arm.Shoulder;
  chain->Tip = arm.Hand;
  chain->Target = arm.Target;
  chain->Pole = MakeNode("Pole", {1, -1, 1});
  chain->Limits.push_back({.Joint = arm.Elbow,
                           .Kind = JointLimitKind::Hinge,
                           .HingeAxis = {0, 0, 1},
                           .MinAngle = 0,
                           .MaxAngle = 140});
  SceneObject* main = MakeNode("Main Camera", {0, 0, -3});
  // A blend of 0.3 s takes 18 frames, so one that starts at frame 60 also finishes within the run.
  main->AddComponent<CameraBrain>()->BlendTime = 0.3f;
  auto* follower = MakeNode("Follower", {})->AddComponent<VirtualCamera>();
  follower->Follow = arm.Hand;
  follower->LookAt = arm.Elbow;
  follower->AddComponent<CameraBodyFollow>()->Damping = {0.4f, 0.2f, 0.7f};
  follower->AddComponent<CameraAim>()->HorizontalDamping = 0.5f;
  for (int frame = 0; frame < 120; ++frame) {
    const float t = static_cast<float>(frame) / 20;
    // The time comes from the frame number and not from a clock, so both runs get the same
    // targets. It ends at 119 / 20 = 5.95 radians, just short of a full turn, and z swings twice
    // as fast to take the hand out of the plane.
    arm.Target->GetNode().SetPosition({1.2f * std::cos(t), 0.8f * std::sin(t), 0.5f * std::sin(2 * t)});
    // A second camera appears halfway, so the brain has to choose again in the middle of the run.
    if (frame == 60) MakeNode("Overview", {0, 3, -6})->AddComponent<VirtualCamera>()->Priority = 20;
    w.Step();
  }
  std::vector<float> pose;
  // Seven floats for each of the four objects, 28 in all: position, then rotation. The main camera
  // comes last, as it depends on the arm's pose.
  for (const SceneObject* o : {arm.Shoulder, arm.Elbow, arm.Hand, main}) {
    const Vector3 p = o->GetNode().Position();
    const Quaternion q = o->GetNode().Rotation();
    pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return pose;
}

TEST(RigReplay, TheSameFramesGiveTheSamePoses) {
  // The vectors are compared for exact equality, with no tolerance, so the slightest difference in
  // order or rounding between runs fails. A NaN would fail as well, since it does not equal
  // itself.
  EXPECT_EQ(RunScriptedRig(), RunScriptedRig());
}

}  // namespace
}  // namespace RigTests
