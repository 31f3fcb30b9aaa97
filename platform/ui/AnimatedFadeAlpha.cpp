#include "platform/ui/AnimatedFadeAlpha.h"

#include "platform/object/SceneObject.h"

namespace Engine {

// The fade group joins here when it exists; until then an object has no fade alpha to animate.
bool ReadFadeAlpha(const SceneObject& /*object*/, float& /*alpha*/) {
  return false;
}

void WriteFadeAlpha(SceneObject& /*object*/, float /*alpha*/) {}

}  // namespace Engine
