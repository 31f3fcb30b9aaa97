#pragma once
// An inverse-kinematics chain: turns the joints from Root down to Tip's parent so that Tip reaches
// Target, set up in scene data. The chain is Root, the nodes between, and Tip; Tip must sit below
// Root. Only rotations change: bone lengths (the distances between joints) stay as they are.
//
// The solver is FABRIK (forward and backward reaching): each iteration pulls the tip onto the target
// and the joints after it, then puts the root back and lays the bones out again from it, turning
// each joint as little as it can and holding it within its limit. It spreads a bend over every joint
// of a long chain (a spine of vertebrae) and needs few iterations; a target out of reach gives the
// straight chain pointing at it. The joint above a hinge also rolls about its bone to stand the
// hinge square to the bend (an upper arm turning so that the elbow can fold the way it does). A pole bends
// each middle joint towards the pole's side of the line through its neighbours (an elbow or knee's side).
// Without a pole the chain keeps the side of its input pose; a straight chain needs a pole to bend.
//
// Solved in the late phase (RigSystem); Weight blends each joint from its input pose to the solution.

#include <string>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/rig/JointLimit.h"
#include "platform/rig/RigConstraint.h"
#include "platform/rig/RigJoint.h"

namespace Engine {

class IKChain final : public RigConstraint {
 public:
  Ref<SceneObject> Root;
  Ref<SceneObject> Tip;
  Ref<SceneObject> Target;
  Ref<SceneObject> Pole;                // optional
  int Iterations = 10;                  // at most, per frame
  float Tolerance = 0.001f;             // world units: close enough to stop
  float Weight = 1;                     // 0: the input pose, 1: the solution
  bool TipTakesTargetRotation = false;  // Tip turns to Target's world rotation too (a hand on a grip)
  std::vector<JointLimit> Limits;       // joints without an entry turn freely

  void Solve() override;
  Node* TopNode() const override;

  // The joints as solved: Root first, Tip's parent last (empty until the first valid solve).
  int JointCount() const { return static_cast<int>(_joints.size()); }

  static void RegisterType();

 private:
  // Builds the joint list when Root or Tip changed or the hierarchy between them did; false (with
  // one log line per broken set-up) when the set-up cannot be solved.
  bool Bind();
  bool BoundChainIsIntact() const;
  void Report(const std::string& problem);
  void BendTowardsPole(Vector3 pole);
  const JointLimit* LimitOf(const SceneObject& joint) const;
  // The local rotation of joint i towards the next working position; `parent`: the world rotation
  // above it.
  Quaternion TurnTowards(size_t i, Quaternion parent) const;
  void LayOutFromRoot(Quaternion rootParentRotation);

  struct Joint {
    RigJoint Pose;
    Vector3 Bone;       // towards the next joint, in this joint's frame (unit)
    float Length = 0;   // world units to the next joint
    Quaternion Solved;  // local rotation of the solution
  };
  std::vector<Joint> _joints;
  std::vector<Vector3> _positions;  // working world positions, joints then tip
  RigJoint _tip;
  Ref<SceneObject> _boundRoot, _boundTip;
  bool _reported = false;  // the current broken set-up was logged
};

}  // namespace Engine
