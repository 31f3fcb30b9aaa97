/*
 * Holds a joint's local rotation within a limit, measured on its turn away from the rest rotation.
 * A cone cuts the bone's swing and keeps the twist about the bone; a hinge keeps only the twist
 * about its axis, within a range of angles.
 */
#include "platform/rig/JointLimit.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {

// The signed turn of `q` about the unit axis `axis`, in degrees within (-180, 180] (the twist of a
// swing-twist split).
float TwistAngle(Quaternion q, Vector3 axis) {
  const float along = Vector3::Dot({q.x, q.y, q.z}, axis);
  // q and -q are the same rotation but give angles 360 degrees apart, so the result is wrapped
  // afterwards: 200 becomes -160.
  const float degrees = 2 * std::atan2(along, q.w) * Mathf::RAD_TO_DEG;
  return Mathf::DeltaAngle(0, degrees);
}

Quaternion LimitCone(Quaternion delta, Vector3 bone, float coneAngle) {
  const Vector3 turned = delta * bone;
  const float angle = Vector3::Angle(bone, turned);
  if (angle <= coneAngle) return delta;
  const Quaternion swing = Quaternion::FromToRotation(bone, turned);
  const Quaternion twist = Quaternion::Inverse(swing) * delta;
  // The angle exceeds coneAngle here, which Apply keeps at 0 or above, so the divisor is positive.
  // A 60 degree swing in a 45 degree cone is scaled by 0.75.
  return Quaternion::Slerp(Quaternion::Identity(), swing, coneAngle / angle) * twist;
}

}  // namespace

Quaternion JointLimit::Apply(Quaternion rest, Quaternion local, Vector3 boneDirection) const {
  const Quaternion delta = Quaternion::Inverse(rest) * local;  // the turn away from rest, in the rest frame
  if (Kind == JointLimitKind::Cone) {
    const Vector3 bone = boneDirection.Normalized();
    if (bone.SqrMagnitude() == 0) return local;
    return (rest * LimitCone(delta, bone, std::fmax(ConeAngle, 0.0f))).Normalized();
  }
  const Vector3 axis = HingeAxis.Normalized();
  if (axis.SqrMagnitude() == 0) return rest;
  // With a range of 0 to 90, a twist of 120 gives 90, but one of 200 is read as -160 and gives 0.
  const float angle = Mathf::Clamp(TwistAngle(delta, axis), MinAngle, MaxAngle);
  return (rest * Quaternion::AngleAxis(angle, axis)).Normalized();
}

void JointLimit::RegisterType() {
  auto& registry = TypeRegistry::Instance();
  registry.Enum<JointLimitKind>("JointLimitKind", {{"Cone", 0}, {"Hinge", 1}});
  registry.Record<JointLimit>("JointLimit")
      .Field("Joint", &JointLimit::Joint)
      .Field("Kind", &JointLimit::Kind)
      .Field("ConeAngle", &JointLimit::ConeAngle)
      .Field("HingeAxis", &JointLimit::HingeAxis)
      .Field("MinAngle", &JointLimit::MinAngle)
      .Field("MaxAngle", &JointLimit::MaxAngle);
}

}  // namespace Engine
