/*
 * Looks up the FadeGroup at each call; without one, a read returns false with `alpha` untouched
 * and a write does nothing.
 */
#include "platform/ui/AnimatedFadeAlpha.h"

#include "platform/object/SceneObject.h"
#include "platform/ui/FadeGroup.h"

namespace Engine {

bool ReadFadeAlpha(const SceneObject& object, float& alpha) {
  const auto* group = object.GetComponent<FadeGroup>();
  if (!group) return false;
  alpha = group->Alpha;
  return true;
}

void WriteFadeAlpha(SceneObject& object, float alpha) {
  if (auto* group = object.GetComponent<FadeGroup>()) group->Alpha = alpha;
}

}  // namespace Engine
