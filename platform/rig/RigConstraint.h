#pragma once
// The base of the rig's constraints (IKChain, AimConstraint): while enabled on an active object it
// belongs to the world's RigSystem, which calls Solve once per frame in the late phase.

#include "platform/object/Component.h"

namespace Engine {

class Node;

class RigConstraint : public Component {
 public:
  // Poses the constrained nodes for this frame.
  virtual void Solve() = 0;
  // The highest node the constraint turns: constraints solve from the top of the hierarchy down.
  virtual Node* TopNode() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
