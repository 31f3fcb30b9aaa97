/*
 * Builds tweens for interface components from a getter, a setter and an end value. The shortcuts
 * pass captureless lambdas to Of, which binds them to the component's address and makes the
 * component the target. The getter supplies the start value once any delay is over, and the setter
 * takes the value of each update from then on.
 */
#include "platform/tween/InterfaceTweens.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

namespace Engine::Tweens {

namespace {

// A tween of one value of a component, which is its target and guard.
template <class T, class Getter, class Setter, class V>
Tween Of(T& component, Getter getter, Setter setter, V endValue, float duration) {
  T* target = &component;
  // Both lambdas hold a bare pointer; the Object target set below lets the manager see that the
  // component is gone and end the tween before either one runs.
  return To([target, getter] { return getter(*target); }, [target, setter](V v) { setter(*target, v); },
            endValue, duration)
      .SetTarget(static_cast<const Object*>(target));
}

}  // namespace

Tween DOColor(Graphic& graphic, Color endValue, float duration) {
  return Of(
      graphic, [](Graphic& g) { return g.Color; }, [](Graphic& g, Color c) { g.Color = c; }, endValue,
      duration);
}

// Red, green and blue are not written, so other code may change them during the fade.
Tween DOFade(Graphic& graphic, float endAlpha, float duration) {
  return Of(
      graphic, [](Graphic& g) { return g.Color.a; }, [](Graphic& g, float a) { g.Color.a = a; }, endAlpha,
      duration);
}

Tween DOFillAmount(Image& image, float endValue, float duration) {
  return Of(
      image, [](Image& i) { return i.FillAmount; }, [](Image& i, float f) { i.FillAmount = f; }, endValue,
      duration);
}

Tween DOFade(FadeGroup& group, float endAlpha, float duration) {
  return Of(
      group, [](FadeGroup& g) { return g.Alpha; }, [](FadeGroup& g, float a) { g.Alpha = a; }, endAlpha,
      duration);
}

// Snapping rounds the end value too: an x of 10.4 finishes at 10.
Tween DOAnchorPos(ScreenRect& rect, Vector2 endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.AnchoredPosition; },
             [](ScreenRect& r, Vector2 p) { r.AnchoredPosition = p; }, endValue, duration)
      .SetSnapping(snapping);
}

// Writes x alone, so DOAnchorPosY can move the same rect at the same time.
Tween DOAnchorPosX(ScreenRect& rect, float endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.AnchoredPosition.x; },
             [](ScreenRect& r, float x) { r.AnchoredPosition.x = x; }, endValue, duration)
      .SetSnapping(snapping);
}

Tween DOAnchorPosY(ScreenRect& rect, float endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.AnchoredPosition.y; },
             [](ScreenRect& r, float y) { r.AnchoredPosition.y = y; }, endValue, duration)
      .SetSnapping(snapping);
}

}  // namespace Engine::Tweens
