#include "gameplay/ScreenTrailForTouch.h"

#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

void ScreenTrailForTouch::Update() {
  if (!Effect) return;
  const Engine::Input& input = Engine::Input::Current();
  if (input.PointerHeld()) {
    // The trail is drawn on a screen-space canvas, whose world space is the screen's pixels: the
    // pointer's screen point is its world point, and the depth only orders it.
    const Engine::Vector2 p = input.PointerPosition();
    Effect->GetNode().SetPosition({p.x, p.y, MousePositionZ});
  }
  if (input.PointerWentDown()) ChangeTrailObjectEnabling(true);
  if (input.PointerWentUp()) ChangeTrailObjectEnabling(false);
}

void ScreenTrailForTouch::ChangeTrailObjectEnabling(bool value) {
  if (!_enabling || !Effect) return;
  Effect->Clear();
  Effect->GetSceneObject().SetActive(value);
}

void ScreenTrailForTouch::ChangeEnabling(bool value) {
  ChangeTrailObjectEnabling(false);  // while the old switch still applies
  _enabling = value;
}

void ScreenTrailForTouch::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<ScreenTrailForTouch>("ScreenTrailForTouch")
      .Field("Effect", &ScreenTrailForTouch::Effect)
      .Field("MousePositionZ", &ScreenTrailForTouch::MousePositionZ);
}
