#pragma once
// On the main camera's object: each frame, in the late phase after the constraints, it updates the
// virtual cameras, takes the live one (enabled, highest Priority, of equal ones the last enabled)
// and puts its node at that camera's world pose. A switch to another live camera cuts, or with a
// BlendTime eases from the pose the brain last gave to the new camera's over that many seconds.
// The lens goes to the Camera component on the same object, when there is one. With no virtual
// camera enabled the node keeps its pose.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/rig/CameraLens.h"

namespace Engine {

class VirtualCamera;

class CameraBrain final : public Component {
 public:
  float BlendTime = 0;  // seconds; 0 cuts

  // The camera the brain follows, or null before its first update or with none enabled.
  VirtualCamera* LiveCamera() const { return _live.Get(); }
  bool IsBlending() const { return _blending; }
  // The pose and lens given to the main camera at the last update.
  const CameraState& Output() const { return _output; }

  // The late phase's work (see above); RigSystem calls it.
  void UpdateBrain(float deltaTime);

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  VirtualCamera* ChooseLive() const;

  Ref<VirtualCamera> _live;
  CameraState _output;
  CameraState _blendFrom;
  float _blendElapsed = 0;
  bool _blending = false;
  bool _hasOutput = false;
};

}  // namespace Engine
