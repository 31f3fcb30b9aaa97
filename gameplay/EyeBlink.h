#pragma once
// Blinks an eye at random intervals: the blink shape (100 = closed) closes and opens again, then the
// eye waits 1.5 to 4 s of game time for the next blink. Blinking runs while the component is enabled
// on an active object; switching it off mid-blink leaves the eye as it was before the blink.

#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

class EyeBlink : public Engine::Component {
 public:
  static constexpr float MIN_INTERVAL = 1.5f;  // seconds of game time between blinks
  static constexpr float MAX_INTERVAL = 4;
  static constexpr float MIN_LEG = 0.05f;  // seconds to close, and the same again to open
  static constexpr float MAX_LEG = 0.1f;
  static constexpr float CLOSED = 100;

  int BlendShapeIndex = 0;  // editor-set: the blink shape of `eye`

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine BlinkForever();

  Engine::Ref<Engine::SkinnedMeshRenderer> eye;  // editor-set

  Engine::RoutineHandle _blinking;
  Engine::Tween _blink;
  float _openWeight = 0;  // the shape's weight before the running blink
};
