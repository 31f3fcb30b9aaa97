#pragma once
// Scales a root canvas with the screen: the canvas is laid out as if the screen had the reference
// resolution, stretched to the real screen by matching its width, its height or a blend of the two
// (matchWidthOrHeight 0: width, 1: height; blended on a logarithmic scale, so 0.5 of a screen twice
// as wide and equally high scales by the square root of 2).

#include "platform/math/Vector2.h"
#include "platform/object/Component.h"

namespace Engine {

class CanvasScaler final : public Component {
 public:
  Vector2 ReferenceResolution{1080, 1920};  // pixels, portrait
  float MatchWidthOrHeight = 0;             // 0..1

  // Screen pixels per canvas unit on a screen of this size; 1 for a degenerate reference or screen.
  float ScaleFactor(Vector2 screenSize) const;

  static void RegisterType();
};

}  // namespace Engine
