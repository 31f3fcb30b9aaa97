// Putting a bone in place: the bone follows the finger in the plane through its marker, inside its
// clamp box; the two targets meeting cuts the camera, takes the marker away and switches the crack
// controller on, once; a bone can also follow an interface element.

#include <gtest/gtest.h>

#include <string>

#include "NeckTestSupport.h"
#include "gameplay/BoneMonitor.h"
#include "gameplay/BoneMovementController.h"
#include "gameplay/BoneTargetPositionChecker.h"
#include "gameplay/BoneUIFollower.h"
#include "gameplay/CrackController.h"
#include "gameplay/OnDragInput.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"

namespace NeckTests {
namespace {

// A crack controller that only keeps its enabling flag.
class ProbeController : public CrackController {
 public:
  void ReturnToFirstLocation() override {}
  void UpdateLocation(const Engine::PointerEventData&) override {}
  void CrackSuccesedScore(int) override {}
  float GetStickPositionRaw() override { return 0; }
};

// The main camera at (0, 0, -5) looking along +z; the bone at (1, 2, 3) with its clamp box; the
// marker one unit toward the camera; the bone's target (the spot) half a unit right of the bone; a
// drag surface, the camera rig with the crack phase's location, and an interface element the bone
// can follow.
std::string PlacementJson() {
  return R"(
    {"name": "Main View", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
    {"name": "Rig Camera", "position": [0, 0, -5], "components": [{"id": 2, "type": "VirtualCamera"}]},
    {"name": "Camera Rig", "components": [{"type": "CameraController", "fields": {"VirtualCamera": {"ref": 2}}}]},
    {"id": 3, "name": "Crack View", "position": [0, 1, -4]},
    {"id": 4, "name": "Bone", "position": [1, 2, 3], "components": [{"id": 41, "type": "BoneMovementController",
      "fields": {"ClampX": [2, 2], "ClampY": [2, 2], "ClampZ": [0, 0]}}]},
    {"id": 5, "name": "Spot", "position": [1.5, 2, 3]},
    {"name": "Drag Surface", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}, {"type": "NonDrawingGraphic"},
      {"id": 6, "type": "OnDragInput"}]},
    {"name": "Marker", "components": [{"id": 7, "type": "BoneMonitor", "fields": {"TargetBone": {"ref": 4},
      "onDragInput": {"ref": 6}, "boneMovementController": {"ref": 41}}}]},
    {"name": "Controller", "components": [{"id": 8, "type": "Test_ProbeController"}]},
    {"name": "Checker", "components": [{"type": "BoneTargetPositionChecker", "fields": {"IKTarget": {"ref": 4},
      "IKVisualTarget": {"ref": 5}, "boneMonitor": {"ref": 7}, "TargetReachedNewCameraLocation": {"ref": 3},
      "crackController": {"ref": 8}, "RequiredDistance": 0.25}}]},
    {"name": "Overlay", "components": [{"type": "Canvas"}, {"type": "ScreenRect"}], "children": [
      {"name": "Handle", "components": [{"id": 9, "type": "ScreenRect", "fields": {"anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [40, 40]}}]}]},
    {"name": "Follower", "components": [{"type": "BoneUIFollower", "fields": {"boneMonitor": {"ref": 7},
      "screenRect": {"ref": 9}}}]})";
}

class Placement : public NeckWorld {
 protected:
  Placement() {
    static const bool registered = [] {
      Engine::TypeRegistry::Instance().Component<ProbeController>("Test_ProbeController");
      return true;
    }();
    (void)registered;
    Load(PlacementJson());
    w.Step();
    w.ClearCaptures();
  }
  static Engine::Node& Bone() { return Root("Bone").GetNode(); }
  static bool ControllerOn() { return Get<ProbeController>("Controller").ControllerEnabling(); }
  static void DragTo(Engine::Vector2 screen) {
    Engine::PointerEventData event;
    event.Position = screen;
    event.Dragging = true;
    Get<OnDragInput>("Drag Surface").PointerEventDataEvent.Invoke(event);
  }
  static Engine::Vector2 ScreenPointOf(Engine::Vector3 world) {
    const Engine::Vector3 p = Engine::Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
};

TEST_F(Placement, MovesAreKeptInTheBoxAxisByAxisAndTakeTheRotationBonesTurn) {
  struct Case {
    Engine::Vector3 To, Expected;
  };
  BoneMovementController& mover = Get<BoneMovementController>("Bone");
  mover.ClampX = {0.5f, 1};
  mover.ClampY = {0, 0};  // pinned to its start height
  mover.ClampZ = {2, 0.25f};
  for (const Case& c : {Case{{0, 0, 0}, {0.5f, 2, 1}}, Case{{5, 5, 5}, {2, 2, 3.25f}},
                        Case{{1.2f, -7, 2}, {1.2f, 2, 2}}, Case{{1, 2, 3}, {1, 2, 3}}}) {
    mover.UpdatePosition(c.To);
    ExpectNear(Bone().Position(), c.Expected,
               "a move to " + std::to_string(c.To.x) + ", " + std::to_string(c.To.y));
  }
  EXPECT_EQ(Bone().Rotation(), Engine::Quaternion::Identity()) << "no rotation bone, no turn";
  Engine::SceneObject& turned = Root("Crack View");
  turned.GetNode().SetEulerAngles({0, 30, 0});
  mover.TargetRotationBone = &turned;
  mover.UpdatePosition({1, 2, 3});
  EXPECT_LT(Engine::Quaternion::Angle(Bone().Rotation(), turned.GetNode().Rotation()), 0.01f);
}

TEST_F(Placement, TheBoneFollowsTheFingerInThePlaneThroughTheMarker) {
  ExpectNear(Root("Marker").GetNode().Position(), {1, 2, 2}, "the marker sits a unit toward the camera");
  const Engine::Vector2 finger = ScreenPointOf({0.5f, 1.5f, 2});
  DragTo(finger);
  // The depth axis is pinned by the box, so the bone keeps its depth and moves to the point under
  // the finger in the marker's plane.
  ExpectNear(Bone().Position(), {0.5f, 1.5f, 3}, "the bone under the finger");
  w.Step();
  ExpectNear(Root("Marker").GetNode().Position(), {0.5f, 1.5f, 2}, "the marker follows the bone");
}

TEST_F(Placement, MeetingTheSpotEndsThePlacementOnce) {
  EXPECT_FALSE(ControllerOn()) << "the controller waits for the bone from the checker's creation";
  Get<BoneMovementController>("Bone").UpdatePosition({1.25f, 2, 3});  // exactly the meeting distance
  w.Step();
  EXPECT_TRUE(ControllerOn());
  EXPECT_FALSE(Root("Marker").ActiveSelf()) << "the marker is taken away";
  ASSERT_EQ(w.TraceEvents("camera").size(), 1u);
  EXPECT_EQ(w.TraceEvents("camera")[0].value("location", ""), "Crack View");

  Get<BoneMovementController>("Bone").UpdatePosition({-1, 0, 3});  // away again
  Get<ProbeController>("Controller").ChangeControllerEnabling(false);
  w.Step(3);
  EXPECT_EQ(w.TraceEvents("camera").size(), 1u) << "no second cut";
  EXPECT_FALSE(ControllerOn()) << "nor a second switching on";
}

TEST_F(Placement, ABoneShortOfTheSpotStaysInPlacement) {
  Get<BoneMovementController>("Bone").UpdatePosition({1.24f, 2, 3.2f});  // 0.2 right, 0.2 deep: 0.28 off
  w.Step(3);
  EXPECT_FALSE(ControllerOn());
  EXPECT_TRUE(Root("Marker").ActiveSelf());
  EXPECT_TRUE(w.TraceEvents("camera").empty());
}

TEST_F(Placement, ABoneFollowsAnInterfaceElementWhileToldTo) {
  const Engine::Vector2 spot = ScreenPointOf({0.5f, 1.5f, 2});
  Engine::ScreenRect& handle =
      *Root("Overlay").GetNode().GetChild(0).GetSceneObject().GetComponent<Engine::ScreenRect>();
  handle.AnchoredPosition = spot;
  w.Step();
  ExpectNear(Bone().Position(), {1, 2, 3}, "nothing moves before StartFollow");
  Get<BoneUIFollower>("Follower").StartFollow();
  w.Step(2);  // the bone moves, then its marker
  const Engine::Vector3 corner = handle.WorldCorners()[0];
  EXPECT_NEAR(corner.x, spot.x, 0.01f) << "the element's corner in screen pixels";
  const Engine::Vector2 onScreen = ScreenPointOf(Root("Marker").GetNode().Position());
  EXPECT_NEAR(onScreen.x, corner.x, 0.5f);
  EXPECT_NEAR(onScreen.y, corner.y, 0.5f);
  Get<BoneUIFollower>("Follower").StopFollow();
  const Engine::Vector3 stopped = Bone().Position();
  handle.AnchoredPosition = {spot.x + 100, spot.y};
  w.Step(2);
  ExpectNear(Bone().Position(), stopped, "the bone stays once following stops");
}

TEST(PlacementData, MissingReferencesAreNamedInOneLine) {
  Testing::TestWorld w(Testing::Booted());
  w.Step();
  Load(R"({"name": "Marker", "components": [{"type": "BoneMonitor"}]},
    {"name": "Checker", "components": [{"type": "BoneTargetPositionChecker"}]})");
  w.Step(3);
  EXPECT_EQ(w.CountLogs(Engine::LogKind::Error), 2) << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "TargetBone, onDragInput, boneMovementController"))
      << w.LogText();
  EXPECT_TRUE(w.HasLogContaining(Engine::LogKind::Error, "IKTarget, IKVisualTarget, boneMonitor"))
      << w.LogText();
}

}  // namespace
}  // namespace NeckTests
