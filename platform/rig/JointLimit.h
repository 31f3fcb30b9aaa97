#pragma once
// How far a joint of an IK chain may turn from its rest pose (its local rotation when the chain
// first ran), in the joint's own frame at rest:
//   Cone   the bone (towards the next joint) stays within ConeAngle degrees of its rest direction;
//          its twist about itself is free
//   Hinge  the joint turns only about HingeAxis, between MinAngle and MaxAngle degrees (right-hand
//          rule about the axis); every other turn is dropped
// A joint without a limit turns freely.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

namespace Engine {

enum class JointLimitKind { Cone, Hinge };

struct JointLimit {
  Ref<SceneObject> Joint;  // a joint of the chain (the root up to the tip's parent)
  JointLimitKind Kind = JointLimitKind::Cone;
  float ConeAngle = 45;                  // degrees
  Vector3 HingeAxis = Vector3::Right();  // in the joint's rest frame; need not be unit length
  float MinAngle = -180;                 // degrees
  float MaxAngle = 180;

  // The local rotation `local` held within the limit. `boneDirection`: towards the next joint, in
  // the joint's own frame.
  Quaternion Apply(Quaternion rest, Quaternion local, Vector3 boneDirection) const;

  static void RegisterType();
};

}  // namespace Engine
