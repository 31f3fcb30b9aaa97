#pragma once
// Turns a node so that its AimAxis points at Target (a head on a neck looking at something), with
// its UpAxis as close to WorldUp as the aim allows, within limits and by a weight. The limits hold
// the aim within MaxYaw degrees left or right and MaxPitch up or down of the node's rest facing
// (its local rotation when the constraint first ran, so the limits turn with the parent).
//
// Solved in the late phase (RigSystem), after the chains above it in the hierarchy.

#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"
#include "platform/rig/RigConstraint.h"
#include "platform/rig/RigJoint.h"

namespace Engine {

class AimConstraint final : public RigConstraint {
 public:
  Ref<SceneObject> Source;  // the node that turns; empty: this component's own object
  Ref<SceneObject> Target;
  Vector3 AimAxis = Vector3::Forward();  // in the source's own frame
  Vector3 UpAxis = Vector3::Up();        // in the source's own frame
  Vector3 WorldUp = Vector3::Up();
  float Weight = 1;     // 0: the input pose, 1: aimed
  float MaxYaw = 180;   // degrees about the rest up axis, either way
  float MaxPitch = 90;  // degrees towards the rest up axis or away from it

  void Solve() override;
  Node* TopNode() const override;

  static void RegisterType();

 private:
  SceneObject& SourceObject() const { return Source ? *Source.Get() : GetSceneObject(); }

  RigJoint _joint;
  bool _reported = false;
};

}  // namespace Engine
