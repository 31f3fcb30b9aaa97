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
  return To([target, getter] { return getter(*target); }, [target, setter](V v) { setter(*target, v); },
            endValue, duration)
      .SetTarget(static_cast<const Object*>(target));
}

}  // namespace

Tween DOColor(Graphic& graphic, Color endValue, float duration) {
  return Of(
      graphic, [](Graphic& g) { return g.color; }, [](Graphic& g, Color c) { g.color = c; }, endValue,
      duration);
}

Tween DOFade(Graphic& graphic, float endAlpha, float duration) {
  return Of(
      graphic, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; }, endAlpha,
      duration);
}

Tween DOFillAmount(Image& image, float endValue, float duration) {
  return Of(
      image, [](Image& i) { return i.fillAmount; }, [](Image& i, float f) { i.fillAmount = f; }, endValue,
      duration);
}

Tween DOFade(FadeGroup& group, float endAlpha, float duration) {
  return Of(
      group, [](FadeGroup& g) { return g.alpha; }, [](FadeGroup& g, float a) { g.alpha = a; }, endAlpha,
      duration);
}

Tween DOAnchorPos(ScreenRect& rect, Vector2 endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.anchoredPosition; },
             [](ScreenRect& r, Vector2 p) { r.anchoredPosition = p; }, endValue, duration)
      .SetSnapping(snapping);
}

Tween DOAnchorPosX(ScreenRect& rect, float endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.anchoredPosition.x; },
             [](ScreenRect& r, float x) { r.anchoredPosition.x = x; }, endValue, duration)
      .SetSnapping(snapping);
}

Tween DOAnchorPosY(ScreenRect& rect, float endValue, float duration, bool snapping) {
  return Of(
             rect, [](ScreenRect& r) { return r.anchoredPosition.y; },
             [](ScreenRect& r, float y) { r.anchoredPosition.y = y; }, endValue, duration)
      .SetSnapping(snapping);
}

}  // namespace Engine::Tweens
