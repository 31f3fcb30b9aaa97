/*
 * Limits single coordinates of a node's position and tweens an image's fill. The three clamp
 * functions differ only in the axis index they pass to one helper, and each function returns its
 * argument so that calls can be chained.
 */
#include "core/Extensions.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace::Extensions {

namespace {
Engine::Node& ClampAxis(Engine::Node& node, int axis, float min, float max) {
  Engine::Vector3 p = node.Position();
  p[axis] = Engine::Mathf::Clamp(p[axis], min, max);
  node.SetPosition(p);
  return node;
}
}  // namespace

Engine::Image& ChangeFillAmountSmoothly(Engine::Image& image, float value, float maxValue) {
  // The tween calls both lambdas after this function has returned, so they copy a pointer to the
  // image.
  Engine::Image* target = &image;
  // Value 30 of 40 on an image filled to 0.25 gives an end of 0.75 and a tween of 0.5 seconds.
  const float end = value / maxValue;
  Engine::Tweens::To([target] { return target->FillAmount; }, [target](float f) { target->FillAmount = f; },
                     end, std::fabs(end - image.FillAmount))
      .SetTarget(target);
  return image;
}

Engine::Node& ClampPositionX(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 0, min, max);
}
Engine::Node& ClampPositionY(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 1, min, max);
}
Engine::Node& ClampPositionZ(Engine::Node& node, float min, float max) {
  return ClampAxis(node, 2, min, max);
}

}  // namespace KelTemplateNamespace::Extensions
