/*
 * Computes a follow camera's next position: the goal is the target's position plus an offset, and
 * the camera covers a damped part of the way there. The result is only returned, so moving the
 * camera is left to the caller.
 */
#include "platform/rig/CameraBodyFollow.h"

#include "platform/rig/CameraLens.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

Vector3 CameraBodyFollow::Place(Vector3 current, const Node& target, float deltaTime, bool snap) const {
  const Quaternion axes =
      OffsetSpace == FollowOffsetSpace::Target ? target.Rotation() : Quaternion::Identity();
  const Vector3 goal = target.Position() + axes * FollowOffset;
  if (snap) return goal;
  // The way still to go, damped axis by axis in the offset's space.
  const Vector3 change = Quaternion::Inverse(axes) * (goal - current);
  // Each axis lags by its own time: with 10 units to go and a damping of 1 second, a step of 1
  // second covers 9.9.
  const Vector3 step{Damped(change.x, Damping.x, deltaTime), Damped(change.y, Damping.y, deltaTime),
                     Damped(change.z, Damping.z, deltaTime)};
  return current + axes * step;
}

void CameraBodyFollow::RegisterType() {
  auto& registry = TypeRegistry::Instance();
  // The numbers are the enumerators' values, so reordering the enum means changing them here.
  registry.Enum<FollowOffsetSpace>("FollowOffsetSpace", {{"World", 0}, {"Target", 1}});
  registry.Component<CameraBodyFollow>("CameraBodyFollow")
      .Field("FollowOffset", &CameraBodyFollow::FollowOffset)
      .Field("OffsetSpace", &CameraBodyFollow::OffsetSpace)
      .Field("Damping", &CameraBodyFollow::Damping);
}

}  // namespace Engine
