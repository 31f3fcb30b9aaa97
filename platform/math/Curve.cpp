/*
 * Keeps keys in time order and blends between the two around t; code that changes Keys directly
 * must call Sort before Evaluate.
 */
#include "platform/math/Curve.h"

#include <algorithm>

namespace Engine {

Curve::Curve(std::vector<CurveKey> keys) : Keys(std::move(keys)) {
  Sort();
}

Curve Curve::Linear(float startValue, float endValue) {
  const float slope = endValue - startValue;
  return Curve({{0, startValue, slope, slope}, {1, endValue, slope, slope}});
}

Curve Curve::Constant(float value) {
  return Curve({{0, value, 0, 0}, {1, value, 0, 0}});
}

void Curve::Sort() {
  std::stable_sort(Keys.begin(), Keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.Time < b.Time; });
}

float Curve::Evaluate(float t) const {
  if (Keys.empty()) return 0;
  if (t <= Keys.front().Time) return Keys.front().Value;
  if (t >= Keys.back().Time) return Keys.back().Value;
  // The early returns leave t strictly between the first and last key, so next is neither begin()
  // nor end(). Where keys share a time, t on it starts from the last of them.
  const auto next =
      std::upper_bound(Keys.begin(), Keys.end(), t, [](float v, const CurveKey& k) { return v < k.Time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float dt = b.Time - a.Time;
  if (dt <= 0) return b.Value;
  const float s = (t - a.Time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment's length.
  return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}

}  // namespace Engine
