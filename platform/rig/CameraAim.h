#pragma once
// The aim part of a virtual camera (on its object): turns the camera so that the LookAt target's
// tracked point (the target's position plus TrackedObjectOffset in the target's own axes) sits at
// the centre of the view, with no roll. Damping lets the aim lag: the seconds it takes to cover 99%
// of a sudden turn, left and right (horizontal) and up and down (vertical); 0: none.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

class CameraAim final : public Component {
 public:
  Vector3 TrackedObjectOffset;
  float HorizontalDamping = 0;  // seconds
  float VerticalDamping = 0;    // seconds

  // The camera's rotation this frame, from the one it has; `snap` skips the damping.
  Quaternion Aim(Vector3 cameraPosition, Quaternion current, const Node& lookAt, float deltaTime,
                 bool snap) const;

  static void RegisterType();
};

}  // namespace Engine
