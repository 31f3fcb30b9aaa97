#pragma once
// Tween shortcuts for interface values. Each tween takes the component it animates as its target
// (Tweens::Kill(&image) stops it) and guard: once the component is destroyed the tween ends quietly.
// Defaults as for node tweens: out-quad, one loop, game time (SetUpdate(true) for unscaled).

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Tween.h"

namespace Engine {
class FadeGroup;
class Graphic;
class Image;
class ScreenRect;
}  // namespace Engine

namespace Engine::Tweens {

Tween DOColor(Graphic& graphic, Color endValue, float duration);
Tween DOFade(Graphic& graphic, float endAlpha, float duration);  // the colour's alpha only
Tween DOFillAmount(Image& image, float endValue, float duration);
Tween DOFade(FadeGroup& group, float endAlpha, float duration);
Tween DOAnchorPos(ScreenRect& rect, Vector2 endValue, float duration, bool snapping = false);
Tween DOAnchorPosX(ScreenRect& rect, float endValue, float duration, bool snapping = false);
Tween DOAnchorPosY(ScreenRect& rect, float endValue, float duration, bool snapping = false);

}  // namespace Engine::Tweens
