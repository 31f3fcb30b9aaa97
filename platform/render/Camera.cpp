/*
 * Finds the main camera by walking the scene trees, and converts between world space and display
 * pixels using the node's pose and the field of view. The two screen conversions share the same
 * half extents, so each undoes the other for points off the camera's plane. They take their aspect
 * from the display, while ProjectionMatrix takes it from the caller, so pixels and drawn image
 * agree only when both have the same shape.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/object/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"

namespace Engine {

namespace {

// Depth first, an object before its children. An inactive object hides its whole subtree, but a
// tagged object without a usable camera does not end the search.
Camera* FindMainUnder(const SceneObject& object) {
  if (!object.ActiveSelf()) return nullptr;
  if (object.CompareTag(Camera::MAIN_CAMERA_TAG)) {
    for (int i = 0; i < object.ComponentCount(); ++i) {
      auto* camera = dynamic_cast<Camera*>(&object.GetComponentAt(i));
      if (camera && camera->IsActiveAndEnabled()) return camera;
    }
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i) {
    if (Camera* camera = FindMainUnder(node.GetChild(i).GetSceneObject())) return camera;
  }
  return nullptr;
}

// Half the view's height and width at one unit in front of the camera.
Vector2 HalfExtentsAtUnitDistance(const Camera& camera, float aspect) {
  const float halfHeight = std::tan(camera.FieldOfView * Mathf::DEG_TO_RAD * 0.5f);
  return {halfHeight * aspect, halfHeight};
}

Vector2 ScreenSize() {
  const Display& display = Display::Current();
  // A display without a size counts as one pixel, which keeps the divisions by width and height
  // finite.
  return {static_cast<float>(display.Width() > 0 ? display.Width() : 1),
          static_cast<float>(display.Height() > 0 ? display.Height() : 1)};
}

}  // namespace

Camera* Camera::Main() {
  return FindMain(SceneManager::Current());
}

Camera* Camera::FindMain(SceneManager& scenes) {
  for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
    for (int i = 0; i < scene->RootCount(); ++i) {
      if (Camera* camera = FindMainUnder(*scene->GetRoot(i))) return camera;
    }
  }
  return nullptr;
}

float Camera::Aspect() const {
  const Vector2 size = ScreenSize();
  return size.x / size.y;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Node& node = GetNode();
  Matrix4x4 flip;
  flip.At(2, 2) = -1;  // the engine's forward (+z) is OpenGL's -z
  // The unit scale keeps a scaled node from stretching the view.
  return flip * Matrix4x4::TRS(node.Position(), node.Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  return Matrix4x4::Perspective(FieldOfView, aspect, NearClipPlane, FarClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Node& node = GetNode();
  const Vector3 local = Quaternion::Inverse(node.Rotation()) * (world - node.Position());
  const Vector2 size = ScreenSize();
  const Vector2 half = HalfExtentsAtUnitDistance(*this, size.x / size.y);
  if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};  // in the camera's plane: no screen point
  // With a 90 degree view on a 200 by 100 display, half is (2, 1); a local point (2, 0, 2) gives x
  // = 0.5 and lands on pixel (150, 50). Behind the camera the negative z mirrors x and y, so
  // callers must check the returned z.
  const float x = local.x / (local.z * half.x), y = local.y / (local.z * half.y);
  return {(x + 1) * 0.5f * size.x, (y + 1) * 0.5f * size.y, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Node& node = GetNode();
  const Vector2 size = ScreenSize();
  const Vector2 half = HalfExtentsAtUnitDistance(*this, size.x / size.y);
  const float x = (screen.x / size.x * 2 - 1) * half.x * screen.z;
  const float y = (screen.y / size.y * 2 - 1) * half.y * screen.z;
  return node.Position() + node.Rotation() * Vector3{x, y, screen.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, NearClipPlane});
  // Every view ray passes through the camera's position, so the offset from there to the
  // near-plane point is the direction. This needs a near plane above 0; the incoming screen.z is
  // ignored.
  return {origin, (origin - GetNode().Position()).Normalized()};
}

void Camera::RegisterType() {
  TypeRegistry::Instance()
      .Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::FieldOfView)
      .Field("nearClipPlane", &Camera::NearClipPlane)
      .Field("farClipPlane", &Camera::FarClipPlane)
      .Field("backgroundColor", &Camera::BackgroundColor);
}

}  // namespace Engine
