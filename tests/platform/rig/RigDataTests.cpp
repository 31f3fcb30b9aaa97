// The rig from a scene file: every type and field by its data key, references between objects, and
// a rig set up in data that works when the scene runs.

#include <gtest/gtest.h>

#include "RigTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/rig/AimConstraint.h"
#include "platform/rig/CameraAim.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/IKChain.h"
#include "platform/rig/RigTypes.h"
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "tests/support/TestWorld.h"

namespace RigTests {
namespace {

// Feeds JSON scene text to the loader, compares the resulting components with the data field by
// field, then runs the world to see the loaded rig work. Types have to be registered before the
// text is loaded, so that the type names in the data can be resolved. The loaded objects go into
// the test world's active scene, which is what lets later steps drive them. Field values are
// compared before the first step, and the captured error log serves both the clean load and the
// rejected one.
TEST(RigData, EveryComponentAndFieldComesFromASceneFile) {
  Testing::TestWorld w;
  RegisterEngineTypes();
  RegisterRigTypes();
  // The ids tie references together within this text and reach nested objects too: Tip gives id 3,
  // the Hand two levels below the Shoulder.
  const auto roots = SceneLoader::LoadText(R"({"objects": [
    {"id": 1, "name": "Shoulder", "children": [
      {"id": 2, "name": "Elbow", "position": [1, 0, 0], "children": [
        {"id": 3, "name": "Hand", "position": [1, 0, 0]}]}]},
    {"id": 4, "name": "Hand Target", "position": [1, 1, 0]},
    {"id": 5, "name": "Elbow Pole", "position": [1, -1, 0]},
    {"name": "Arm Rig", "components": [{"type": "IKChain", "fields": {
      "Root": {"ref": 1}, "Tip": {"ref": 3}, "Target": {"ref": 4}, "Pole": {"ref": 5}, "Iterations": 20,
      "Tolerance": 0.0005, "Weight": 0.75, "TipTakesTargetRotation": true,
      "Limits": [{"Joint": {"ref": 2}, "Kind": "Hinge", "HingeAxis": [0, 0, 1], "MinAngle": 0, "MaxAngle": 150},
                 {"Joint": {"ref": 1}, "ConeAngle": 80}]}}]},
    {"name": "Head", "components": [{"type": "AimConstraint", "fields": {
      "Target": {"ref": 4}, "AimAxis": [0, 0, -1], "UpAxis": [0, 1, 0], "WorldUp": [0, 0, 1], "Weight": 0.5,
      "MaxYaw": 70, "MaxPitch": 40}}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera"}, {"type": "CameraBrain", "fields": {"BlendTime": 0.5}}]},
    {"name": "Level Camera", "components": [
      {"type": "VirtualCamera", "fields": {"Priority": 12, "Follow": {"ref": 1}, "LookAt": {"ref": 3},
                                           "Lens": {"FieldOfView": 40, "NearClipPlane": 0.1, "FarClipPlane": 50}}},
      {"type": "CameraBodyFollow", "fields": {"FollowOffset": [0, 1, -4], "OffsetSpace": "World",
                                              "Damping": [0.5, 0, 1]}},
      {"type": "CameraAim", "fields": {"TrackedObjectOffset": [0, 0.2, 0], "HorizontalDamping": 0.3,
                                       "VerticalDamping": 0.4}}]}]})",
                                           "rig.json", w.World().Scenes().ActiveScene());
  // Only top-level objects are returned, in file order, so Elbow and Hand are not counted and the
  // indexes below run from 0 for Shoulder to 6 for Level Camera. The assertion ends the test
  // before a shorter list could be indexed.
  ASSERT_EQ(roots.size(), 7u);
  EXPECT_EQ(w.CountLogs(LogKind::Error), 0) << w.LogText();

  const auto* chain = roots[3]->GetComponent<IKChain>();
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->Root.Get(), roots[0]);
  // Hand is a grandchild with no entry in roots, so this reference is recognised by name instead
  // of by pointer.
  EXPECT_EQ(chain->Tip->Name(), "Hand");
  EXPECT_EQ(chain->Target.Get(), roots[1]);
  EXPECT_EQ(chain->Pole.Get(), roots[2]);
  EXPECT_EQ(chain->Iterations, 20);
  EXPECT_FLOAT_EQ(chain->Tolerance, 0.0005f);
  EXPECT_FLOAT_EQ(chain->Weight, 0.75f);
  EXPECT_TRUE(chain->TipTakesTargetRotation);
  ASSERT_EQ(chain->Limits.size(), 2u);
  EXPECT_EQ(chain->Limits[0].Joint->Name(), "Elbow");
  EXPECT_EQ(chain->Limits[0].Kind, JointLimitKind::Hinge);
  EXPECT_EQ(chain->Limits[0].HingeAxis, Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(chain->Limits[0].MaxAngle, 150);
  // The second limit gives no Kind in the data, so this pins Cone as the default.
  EXPECT_EQ(chain->Limits[1].Kind, JointLimitKind::Cone);
  EXPECT_FLOAT_EQ(chain->Limits[1].ConeAngle, 80);

  const auto* aim = roots[4]->GetComponent<AimConstraint>();
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ(aim->Source.Get(), nullptr);  // its own object
  EXPECT_EQ(aim->Target.Get(), roots[1]);
  EXPECT_EQ(aim->AimAxis, Vector3(0, 0, -1));
  EXPECT_EQ(aim->WorldUp, Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(aim->Weight, 0.5f);
  EXPECT_FLOAT_EQ(aim->MaxYaw, 70);
  EXPECT_FLOAT_EQ(aim->MaxPitch, 40);

  EXPECT_FLOAT_EQ(roots[5]->GetComponent<CameraBrain>()->BlendTime, 0.5f);
  const auto* virtualCamera = roots[6]->GetComponent<VirtualCamera>();
  ASSERT_NE(virtualCamera, nullptr);
  EXPECT_EQ(virtualCamera->Priority, 12);
  EXPECT_EQ(virtualCamera->Follow.Get(), roots[0]);
  EXPECT_EQ(virtualCamera->LookAt->Name(), "Hand");
  EXPECT_FLOAT_EQ(virtualCamera->Lens.FieldOfView, 40);
  EXPECT_FLOAT_EQ(virtualCamera->Lens.NearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(virtualCamera->Lens.FarClipPlane, 50);
  const auto* body = roots[6]->GetComponent<CameraBodyFollow>();
  EXPECT_EQ(body->FollowOffset, Vector3(0, 1, -4));
  EXPECT_EQ(body->OffsetSpace, FollowOffsetSpace::World);
  EXPECT_EQ(body->Damping, Vector3(0.5f, 0, 1));
  const auto* cameraAim = roots[6]->GetComponent<CameraAim>();
  EXPECT_EQ(cameraAim->TrackedObjectOffset, Vector3(0, 0.2f, 0));
  EXPECT_FLOAT_EQ(cameraAim->HorizontalDamping, 0.3f);
  EXPECT_FLOAT_EQ(cameraAim->VerticalDamping, 0.4f);

  // The scene runs: the arm reaches, the main camera sits at the follow offset with the lens.
  w.Step(30);
  // Weighted by 0.75: most of the way from the straight arm (1.41 away).
  EXPECT_LT(Vector3::Distance(roots[0]->GetNode().GetChild(0).GetChild(0).Position(), {1, 1, 0}), 0.5f);
  // The arm's solve turns the followed Shoulder but leaves it at the origin. A world-space offset
  // ignores that turn, so (0, 0, 0) plus (0, 1, -4) gives the expected place.
  ExpectNear(roots[5]->GetNode().Position(), {0, 1, -4}, "main camera");
  // The Camera entry in the data sets no field of view; the 40 is the virtual camera's lens value,
  // carried over while the scene ran.
  EXPECT_FLOAT_EQ(roots[5]->GetComponent<Camera>()->FieldOfView, 40);
  // The earlier count covered loading alone; this one also takes in the 30 frames.
  EXPECT_EQ(w.CountLogs(LogKind::Error), 0) << w.LogText();
}

// Ball is not a joint limit kind, and the log has to show both that value and the file name passed
// in, since the text itself comes from memory.
TEST(RigData, ABadFieldIsNamedWithItsFile) {
  Testing::TestWorld w;
  RegisterRigTypes();
  SceneLoader::LoadText(R"({"objects": [{"name": "Rig", "components": [
    {"type": "IKChain", "fields": {"Limits": [{"Kind": "Ball"}]}}]}]})",
                        "broken_rig.json", w.World().Scenes().ActiveScene());
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "broken_rig.json")) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(LogKind::Error, "Ball")) << w.LogText();
}

}  // namespace
}  // namespace RigTests
