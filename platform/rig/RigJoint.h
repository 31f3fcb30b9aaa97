#pragma once
// One node that a constraint turns, with the pose each solve starts from. A solve starts from the
// node's input pose, never from its own last result: while nothing else touches the node that is
// the pose it had before the constraint first turned it, and once something else writes it (an
// animation, a tween) it is what that writer left. So one target gives one pose, frame after frame,
// and a weight of 0.5 stays halfway instead of creeping towards the full solution.

#include "platform/math/Quaternion.h"
#include "platform/object/Node.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

namespace Engine {

struct RigJoint {
  Ref<SceneObject> Object;
  Quaternion Rest;     // local rotation when the constraint first took the node: its limits' reference
  Quaternion Input;    // local rotation of this frame's solve before it turns anything
  Quaternion Written;  // what the last solve wrote
  bool HasWritten = false;

  void Bind(SceneObject& object) {
    Object = object;
    Rest = Input = object.GetNode().LocalRotation();
    HasWritten = false;
  }
  Node& GetNode() const { return Object->GetNode(); }
  // This frame's input pose, put back on the node so that world poses below it read unsolved.
  Quaternion TakeInput() {
    Node& node = GetNode();
    if (!HasWritten || !(node.LocalRotation() == Written)) Input = node.LocalRotation();
    node.SetLocalRotation(Input);
    return Input;
  }
  void Write(Quaternion local) {
    Node& node = GetNode();
    node.SetLocalRotation(local);
    Written = node.LocalRotation();
    HasWritten = true;
  }
};

}  // namespace Engine
