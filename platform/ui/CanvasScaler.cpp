#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

float CanvasScaler::ScaleFactor(Vector2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
    return 1;
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  const float match = Mathf::Clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::RegisterType() {
  TypeRegistry::Instance()
      .Component<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace Engine
