// The camera controller: cuts to a location node (linear, at once for a zero duration, clearing the
// rig's targets first, traced by the location's name) and the follow offset's change and return.

#include <gtest/gtest.h>

#include <string>

#include "NeckTestSupport.h"
#include "gameplay/CameraController.h"
#include "platform/math/Quaternion.h"
#include "platform/rig/CameraBodyFollow.h"
#include "platform/rig/VirtualCamera.h"

namespace NeckTests {
namespace {

// A virtual camera with both rig parts at (0, 1, -3), following and looking at a patient at the
// origin, and a location node to cut to.
class Cut : public NeckWorld {
 protected:
  // The camera starts exactly at the follow offset from the patient at the origin, so the rig has
  // no reason to move it during the first step. Clearing the captures leaves only the test's own
  // cut in the trace.
  Cut() {
    Load(R"({"id": 1, "name": "Patient"},
            {"name": "Neck Camera", "position": [0, 1, -3], "components": [
              {"id": 2, "type": "VirtualCamera", "fields": {"Follow": {"ref": 1}, "LookAt": {"ref": 1}}},
              {"type": "CameraBodyFollow", "fields": {"FollowOffset": [0, 1, -3], "OffsetSpace": "World"}},
              {"type": "CameraAim"}]},
            {"name": "Camera Rig", "components": [{"type": "CameraController", "fields": {"VirtualCamera": {"ref": 2}}}]},
            {"name": "Side View", "position": [2, 1.5, 1], "rotation": [20, -100, 0]})");
    w.Step();
    w.ClearCaptures();
  }
  // Relies on the constructor having loaded the rig, which holds the controller.
  static CameraController& Controller() { return *CameraController::Instance(); }
  static Engine::VirtualCamera& Rig() { return Get<Engine::VirtualCamera>("Neck Camera"); }
  static Engine::Node& Camera() { return Rig().GetNode(); }
  static Engine::SceneObject& Location() { return Root("Side View"); }
  static Engine::CameraBodyFollow& Body() { return Get<Engine::CameraBodyFollow>("Neck Camera"); }
};

TEST_F(Cut, AZeroDurationLandsOnThePoseAtTheNextTweenUpdate) {
  Controller().ChangeCameraTransform(Location(), 0);
  // Even a cut of zero duration needs this step, as the pose is applied by the tween update and
  // not by the call.
  w.Step();
  ExpectNear(Camera().Position(), {2, 1.5f, 1}, "position");
  // Compared by angle because a quaternion and its negative stand for the same rotation.
  EXPECT_LT(Engine::Quaternion::Angle(Camera().Rotation(), Engine::Quaternion::Euler(20, -100, 0)), 0.01f);
}

TEST_F(Cut, ClearsTheTargetsSoTheRigDoesNotPullTheCameraBackAndMovesLinearly) {
  Controller().ChangeCameraTransform(Location(), 1);
  // Checked before any step: the targets have to be gone before the rig next updates, or it would
  // work against the move.
  EXPECT_FALSE(Rig().Follow);
  EXPECT_FALSE(Rig().LookAt);
  w.StepSeconds(0.5);
  // The midpoint of (0, 1, -3) and (2, 1.5, 1).
  ExpectNear(Camera().Position(), {1, 1.25f, -1}, "halfway at half time: linear, not eased");
  // Half a second beyond the end of the move, which gives a rig that still had a target time to
  // pull the camera away.
  w.StepSeconds(1);
  ExpectNear(Camera().Position(), {2, 1.5f, 1}, "at the location, not back at the follow offset");
  EXPECT_LT(Engine::Quaternion::Angle(Camera().Rotation(), Engine::Quaternion::Euler(20, -100, 0)), 0.01f);
}

TEST_F(Cut, IsTracedByTheLocationsName) {
  Controller().ChangeCameraTransform(Location(), 1);
  const auto cuts = w.TraceEvents("camera");
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].value("location", ""), "Side View");
}

TEST_F(Cut, TheFollowOffsetChangesAndComesBackOnlyAfterADelay) {
  struct Case {
    float Delay;
    Engine::Vector3 Halfway, Final;
  };
  const Engine::Vector3 before{0, 1, -3}, after{0, 3, -1};
  // With no delay the new offset stays for good, while a delay of 1 holds it for a second and then
  // returns to the old one. Both pass the same midpoint, (0, 2, -2), after half of the 0.5 s
  // change.
  for (const Case& c : {Case{0, {0, 2, -2}, after}, Case{1, {0, 2, -2}, before}}) {
    SCOPED_TRACE("delay " + std::to_string(c.Delay));
    // Both cases share one rig, so the offset is reset. Otherwise the second would depend on where
    // the first ended.
    Body().FollowOffset = before;
    Controller().ChangeFollowOffset(after, 0.5f, c.Delay);
    w.StepSeconds(0.25);
    ExpectNear(Body().FollowOffset, c.Halfway, "linear change");
    // Leaves time for the rest of the change, the one-second delay and the way back.
    w.StepSeconds(2);
    ExpectNear(Body().FollowOffset, c.Final, "after the delay and the way back");
  }
}

}  // namespace
}  // namespace NeckTests
