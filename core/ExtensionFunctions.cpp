#include "core/ExtensionFunctions.h"

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace::ExtensionFunctions {

namespace {

constexpr float REFUSAL_DURATION = 0.12f;  // seconds, one way
constexpr float REFUSAL_SCALE = 1.2f;

}  // namespace

bool IsPointerOverInterfaceMultiPlatform(const Engine::EventSystem& eventSystem) {
  const Engine::Input& input = Engine::Input::Current();
  if (input.TouchCount() == 0) return false;
  return eventSystem.IsPointerOverInterfaceObject(input.GetTouch(0).FingerId);
}

void SetAlpha(Engine::Graphic& graphic, float alpha) {
  graphic.Color.a = alpha;
}

Engine::Tween DOBlendShapeWeight(Engine::SkinnedMeshRenderer& skinnedMesh, int index, float target,
                                 float duration) {
  Engine::SkinnedMeshRenderer* mesh = &skinnedMesh;
  // The mesh is the target: when it is destroyed the tween ends without touching it.
  return Engine::Tweens::To([mesh, index] { return mesh->GetBlendShapeWeight(index); },
                            [mesh, index](float w) { mesh->SetBlendShapeWeight(index, w); }, target, duration)
      .SetTarget(mesh);
}

void ButtonNotFunctionalFeedback(Engine::Button& button) {
  Engine::Tweens::Kill(&button, true);
  // The button is the target of both tweens, so the next refusal finds them; the graphic is held by
  // reference, as it may go before the button.
  Engine::Ref<Engine::Graphic> graphic =
      button.TargetGraphic ? button.TargetGraphic
                           : Engine::Ref<Engine::Graphic>(button.GetComponent<Engine::Graphic>());
  if (graphic) {
    Engine::Tweens::To([graphic] { return graphic ? graphic->Color : Engine::Color::Red(); },
                       [graphic](Engine::Color c) {
                         if (graphic) graphic->Color = c;
                       },
                       Engine::Color::Red(), REFUSAL_DURATION)
        .SetLoops(2, Engine::LoopType::Yoyo)
        .SetTarget(&button);
  }
  Engine::Node& node = button.GetNode();
  Engine::Tweens::DOScale(node, node.LocalScale() * REFUSAL_SCALE, REFUSAL_DURATION)
      .SetLoops(2, Engine::LoopType::Yoyo)
      .SetTarget(&button);
}

}  // namespace KelTemplateNamespace::ExtensionFunctions
