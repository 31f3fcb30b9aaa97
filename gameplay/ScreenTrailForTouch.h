#pragma once
// A trail under the finger: shown from each press to its release, cleared at every press so no line
// joins one gesture to the next. ChangeEnabling(false) switches it off for good until switched on.

#include "gameplay/BaseGameInput.h"
#include "platform/object/Ref.h"
#include "platform/render/TouchTrail.h"

class ScreenTrailForTouch : public BaseGameInput {
 public:
  static constexpr float DEFAULT_MOUSE_POSITION_Z = 0.25f;

  // editor-set
  Engine::Ref<Engine::TouchTrail> Effect;           // on an object of its own, which is switched on and off
  float MousePositionZ = DEFAULT_MOUSE_POSITION_Z;  // distance in front of the camera

  void ChangeEnabling(bool value);
  void ChangeTrailObjectEnabling(bool value);
  bool Enabling() const { return _enabling; }

  static void RegisterType();

 protected:
  void Update() override;

 private:
  bool _enabling = true;  // whether the trail may show at all
};
