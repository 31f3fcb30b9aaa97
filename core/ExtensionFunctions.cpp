#include "core/ExtensionFunctions.h"

#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace::ExtensionFunctions {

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

}  // namespace KelTemplateNamespace::ExtensionFunctions
