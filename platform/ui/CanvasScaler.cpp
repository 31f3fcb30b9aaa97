/*
 * Blends the width and height ratios as base-2 logarithms and converts the result back to a
 * factor.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

float CanvasScaler::ScaleFactor(Vector2 screenSize) const {
  // Keeps zero and negative sizes out of the divisions and logarithms below.
  if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
    return 1;
  // Twice the reference width and four times its height give logarithms 1 and 2; a match of 0.5
  // yields 1.5, a factor of about 2.83.
  const float logWidth = std::log2(screenSize.x / ReferenceResolution.x);
  const float logHeight = std::log2(screenSize.y / ReferenceResolution.y);
  const float match = Mathf::Clamp(MatchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::RegisterType() {
  TypeRegistry::Instance()
      .Component<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::ReferenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight);
}

}  // namespace Engine
