#pragma once
// A camera pose for the main camera to take: the CameraBrain on the main camera's object puts the
// main camera where the live virtual camera is (the enabled one of highest Priority; of equal
// ones, the last enabled). A virtual camera is a node of its own:
//   - with a Follow target and a CameraBodyFollow on its object, the body part moves the node
//   - with a LookAt target and a CameraAim on its object, the aim part turns the node
//   - otherwise the node keeps the pose it has, so tweens on it (camera cuts) move the camera
// Every enabled virtual camera updates once per frame in the late phase, live or not, so a switch
// finds it already in place; the first update after enabling skips damping.

#include <cstdint>
#include <limits>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/rig/CameraLens.h"

namespace Engine {

class VirtualCamera final : public Component {
 public:
  int Priority = 10;
  Ref<SceneObject> Follow;  // optional
  Ref<SceneObject> LookAt;  // optional
  CameraLens Lens;

  // Places the node for this frame (see above); further calls in the same frame do nothing.
  void UpdatePose(float deltaTime);
  // The node's world pose and the lens.
  CameraState State() const;

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _updatedFrame = std::numeric_limits<uint64_t>::max();
  bool _fresh = true;  // no update since it was enabled: no damping yet
};

}  // namespace Engine
