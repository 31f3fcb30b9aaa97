#pragma once
// A perspective camera. The renderer draws the 3D scene with the main camera: the first active,
// enabled camera on an object tagged "MainCamera", in the active scene and then the persistent one.
// A camera looks along its node's forward axis (+z), with the node's up axis up.
//
// Screen points follow the engine's screen convention: x and y in pixels from the bottom left of
// the display, y up, and z the distance from the camera along its forward axis (in world units).

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

class SceneManager;

class Camera final : public Component {
 public:
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  float FieldOfView = 60;      // vertical, degrees
  float NearClipPlane = 0.3f;  // world units
  float FarClipPlane = 1000;
  Color BackgroundColor{0.75f, 0.92f, 0.87f, 1};  // what the frame shows where nothing is drawn

  // Null when no camera qualifies.
  static Camera* Main();
  static Camera* FindMain(SceneManager& scenes);

  Vector3 Forward() const { return GetNode().Forward(); }
  // Width over height of the display.
  float Aspect() const;
  // World to the camera's view space as OpenGL wants it: right-handed, looking down -z.
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix(float aspect) const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The world point at screen.z units in front of the camera under the screen point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // From the near plane under the screen point, away from the camera.
  Ray ScreenPointToRay(Vector3 screen) const;

  static void RegisterType();
};

}  // namespace Engine
