#pragma once
// The body part of a virtual camera (on its object): keeps the camera at FollowOffset from the
// Follow target, the offset in the world's axes or in the target's own (turning with it). Damping
// lets the camera lag: per axis of the offset's space, the seconds it takes to cover 99% of a jump
// of the target (0: none).

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

enum class FollowOffsetSpace { World, Target };

class CameraBodyFollow final : public Component {
 public:
  Vector3 FollowOffset{0, 0, -10};
  FollowOffsetSpace OffsetSpace = FollowOffsetSpace::Target;
  Vector3 Damping;  // seconds per axis

  // The camera's position this frame, from where it is; `snap` skips the damping.
  Vector3 Place(Vector3 current, const Node& target, float deltaTime, bool snap) const;

  static void RegisterType();
};

}  // namespace Engine
