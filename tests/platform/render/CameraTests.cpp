// Cameras: the main camera found by its tag, and points between the world and the screen in the
// engine's screen convention (pixels from the bottom left, z the distance along the camera's
// forward axis).

#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Camera;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

// Compares one component at a time, so a failure reports the axis that is off together with what.
// The default tolerance of 1e-3 leaves room for float error in projecting a point and undoing it.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Create is handed no world, so the fixture has to hold its TestWorld before this is called. With
// the default tag the new camera is a candidate for Camera::Main().
Camera* MakeCamera(const char* name, const char* tag = Camera::MAIN_CAMERA_TAG) {
  SceneObject* object = SceneObject::Create(name);
  object->SetTag(tag);
  return object->AddComponent<Camera>();
}

class CameraFixture : public ::testing::Test {
 protected:
  CameraFixture() {
    // Fixes the numbers the tests expect: the centre of the screen is (160, 240) and its top edge
    // is y 480.
    world.World().GetDisplay().SetSize(320, 480);
    main = MakeCamera("Main Camera");
    main->GetNode().SetPosition({1, 2, -5});
    // Off the origin and turned about two axes, so that a swapped axis or a forgotten translation
    // cannot cancel out.
    main->GetNode().SetRotation(Quaternion::Euler(20, 30, 0));
    main->FieldOfView = 50;
  }

  Testing::TestWorld world;
  Camera* main = nullptr;
};

TEST_F(CameraFixture, TheMainCameraIsTheFirstActiveEnabledOneTaggedMainCamera) {
  Camera* untagged = MakeCamera("Untagged", "Untagged");
  (void)untagged;
  EXPECT_EQ(Camera::Main(), main);
  // One camera is ruled out by its component here and the next by its object below, so both
  // conditions are tested.
  main->SetEnabled(false);
  Camera* second = MakeCamera("Second");
  EXPECT_EQ(Camera::Main(), second);
  second->GetSceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraFixture, WorldToScreenAndBackReturnsThePoint) {
  // These lie in front of the tilted camera; the first, for example, is about 4.07 units along its
  // forward axis.
  const Vector3 points[] = {{1, 2, 0}, {0, 0, 3}, {4, -1, 10}, {-2, 3, 1}};
  for (const Vector3& p : points) {
    const Vector3 screen = main->WorldToScreenPoint(p);
    ExpectNear(main->ScreenToWorldPoint(screen), p, "round trip");
  }
}

TEST_F(CameraFixture, TheScreenCentreLiesOnTheForwardAxisAndZIsTheDistanceAlongIt) {
  const Vector3 ahead = main->GetNode().Position() + main->Forward() * 7;
  ExpectNear(main->WorldToScreenPoint(ahead), {160, 240, 7}, "seven units ahead");
  ExpectNear(main->ScreenToWorldPoint({160, 240, 7}), ahead, "and back");
  // Above and to the right of the axis is above and to the right on the screen (y up).
  const Vector3 upRight = ahead + main->GetNode().Up() + main->GetNode().Right();
  const Vector3 screen = main->WorldToScreenPoint(upRight);
  EXPECT_GT(screen.x, 160);
  EXPECT_GT(screen.y, 240);
}

TEST_F(CameraFixture, TheTopEdgeOfTheScreenIsHalfTheFieldOfViewAbove) {
  main->GetNode().SetRotation(Quaternion::Identity());
  // Half of the 50 degree field is 25, so the height is tan(25) * 4, about 1.87. The camera is at
  // z -5 and now looks along +z, which puts a point at z -1 four units ahead.
  const float height = std::tan(25 * Engine::Mathf::DEG_TO_RAD) * 4;  // at 4 units
  ExpectNear(main->WorldToScreenPoint(Vector3{1, 2 + height, -1}), {160, 480, 4}, "top centre");
}

TEST_F(CameraFixture, AScreenPointsRayStartsOnTheNearPlaneAndPassesThroughItsWorldPoints) {
  const Vector3 target{2, 1, 4};
  const Vector3 screen = main->WorldToScreenPoint(target);
  const Engine::Ray ray = main->ScreenPointToRay(screen);
  // Measures along the forward axis and not from the camera's position, because an off-axis ray
  // meets the near plane further away than NearClipPlane.
  EXPECT_NEAR(Vector3::Dot(ray.Origin - main->GetNode().Position(), main->Forward()), main->NearClipPlane,
              1e-4f);
  EXPECT_NEAR(ray.Direction.Magnitude(), 1, 1e-5f);
  // A distance can serve as the ray's parameter because the direction was just checked to have
  // length 1.
  const float along = Vector3::Distance(ray.Origin, target);
  ExpectNear(ray.GetPoint(along), target, "through the target");
}

}  // namespace
