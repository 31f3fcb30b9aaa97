#include "platform/rig/CameraAim.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/object/Node.h"
#include "platform/rig/CameraLens.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

// A direction as the turn about the world's up axis and the tilt below the horizon, in degrees:
// the Euler angles (x, y) of a camera without roll that looks along it.
Vector2 Heading(Vector3 direction) {
  const Vector3 d = direction.Normalized();
  return {-std::asin(Mathf::Clamp(d.y, -1.0f, 1.0f)) * Mathf::RAD_TO_DEG,
          std::atan2(d.x, d.z) * Mathf::RAD_TO_DEG};
}

}  // namespace

Quaternion CameraAim::Aim(Vector3 cameraPosition, Quaternion current, const Node& lookAt, float deltaTime,
                          bool snap) const {
  const Vector3 tracked = lookAt.Position() + lookAt.Rotation() * TrackedObjectOffset;
  const Vector3 toTracked = tracked - cameraPosition;
  if (toTracked.SqrMagnitude() < Mathf::EPSILON) return current;  // at the point: no way to face it
  const Vector2 goal = Heading(toTracked);
  if (snap) return Quaternion::Euler(goal.x, goal.y, 0);
  const Vector2 now = Heading(current * Vector3::Forward());
  const float tilt = now.x + Damped(Mathf::DeltaAngle(now.x, goal.x), VerticalDamping, deltaTime);
  const float turn = now.y + Damped(Mathf::DeltaAngle(now.y, goal.y), HorizontalDamping, deltaTime);
  return Quaternion::Euler(tilt, turn, 0);
}

void CameraAim::RegisterType() {
  TypeRegistry::Instance()
      .Component<CameraAim>("CameraAim")
      .Field("TrackedObjectOffset", &CameraAim::TrackedObjectOffset)
      .Field("HorizontalDamping", &CameraAim::HorizontalDamping)
      .Field("VerticalDamping", &CameraAim::VerticalDamping);
}

}  // namespace Engine
