/*
 * Turns one node towards a target: the target's direction is expressed in the node's rest frame,
 * split into yaw and pitch, clamped, and rebuilt as a world rotation. The joint supplies the input
 * and rest rotations and receives the result as a local rotation, so TakeInput has to come before
 * Write.
 */
#include "platform/rig/AimConstraint.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace Engine {

Node* AimConstraint::TopNode() const {
  return &SourceObject().GetNode();
}

void AimConstraint::Solve() {
  // Logged once, then silent until a solve finds Target set again.
  if (!Target) {
    if (!_reported) Log::Error("AimConstraint on '" + GetSceneObject().Name() + "': Target is not set");
    _reported = true;
    return;
  }
  _reported = false;
  SceneObject& source = SourceObject();
  // Rebinds when Source names another object, because the joint's rest rotation belongs to the
  // object it is bound to.
  if (!(_joint.Object == &source)) _joint.Bind(source);
  const Quaternion input = _joint.TakeInput();
  const Node& node = _joint.GetNode();
  const Vector3 toTarget = Target->GetNode().Position() - node.Position();
  if (toTarget.SqrMagnitude() < Mathf::EPSILON) return _joint.Write(input);

  // The rest facing as a frame whose forward is the aim axis and whose up is the up axis.
  const Quaternion parent = node.Parent() ? node.Parent()->Rotation() : Quaternion::Identity();
  const Quaternion axes = Quaternion::LookRotation(AimAxis, UpAxis);
  const Quaternion restFacing = parent * _joint.Rest * axes;
  const Vector3 local = Quaternion::Inverse(restFacing) * toTarget;
  // In this frame z is the rest aim and x is sideways: local (1, 0, 1) gives a yaw of 45 degrees,
  // which a MaxYaw of 30 cuts to 30.
  const float yaw =
      Mathf::Clamp(std::atan2(local.x, local.z), -MaxYaw * Mathf::DEG_TO_RAD, MaxYaw * Mathf::DEG_TO_RAD);
  const float pitch = Mathf::Clamp(std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)),
                                   -MaxPitch * Mathf::DEG_TO_RAD, MaxPitch * Mathf::DEG_TO_RAD);
  const Vector3 aimed =
      restFacing * Vector3{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
  // Undoing axes first makes the rotation carry AimAxis, not the node's own z, onto the aimed
  // direction.
  const Quaternion world = Quaternion::LookRotation(aimed, WorldUp) * Quaternion::Inverse(axes);
  _joint.Write(Quaternion::Slerp(input, Quaternion::Inverse(parent) * world, Mathf::Clamp01(Weight)));
}

void AimConstraint::RegisterType() {
  TypeRegistry::Instance()
      .Component<AimConstraint>("AimConstraint")
      .Field("Source", &AimConstraint::Source)
      .Field("Target", &AimConstraint::Target)
      .Field("AimAxis", &AimConstraint::AimAxis)
      .Field("UpAxis", &AimConstraint::UpAxis)
      .Field("WorldUp", &AimConstraint::WorldUp)
      .Field("Weight", &AimConstraint::Weight)
      .Field("MaxYaw", &AimConstraint::MaxYaw)
      .Field("MaxPitch", &AimConstraint::MaxPitch);
}

}  // namespace Engine
