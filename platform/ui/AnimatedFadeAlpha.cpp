#include "platform/ui/AnimatedFadeAlpha.h"

#include "platform/object/SceneObject.h"

// The fade group comes from the event-system branch; until both meet, an object has no fade alpha
// to animate. Once FadeGroup.h is in the tree the first branch is the only one that builds.
#if __has_include("platform/ui/FadeGroup.h")
#include "platform/ui/FadeGroup.h"

namespace Engine {

bool ReadFadeAlpha(const SceneObject& object, float& alpha) {
  const auto* group = object.GetComponent<FadeGroup>();
  if (!group) return false;
  alpha = group->alpha;
  return true;
}

void WriteFadeAlpha(SceneObject& object, float alpha) {
  if (auto* group = object.GetComponent<FadeGroup>()) group->alpha = alpha;
}

}  // namespace Engine

#else

namespace Engine {

bool ReadFadeAlpha(const SceneObject& /*object*/, float& /*alpha*/) {
  return false;
}

void WriteFadeAlpha(SceneObject& /*object*/, float /*alpha*/) {}

}  // namespace Engine

#endif
