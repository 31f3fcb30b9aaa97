/*
 * Evaluates a chain of cubic curves by picking the segment that t falls in and blending its four
 * control points.
 */
#include "platform/math/BezierSpline.h"

#include "platform/math/Mathf.h"

namespace Engine {

Vector3 BezierSpline::GetPoint(float t) const {
  if (Points.empty()) return {};
  const int segments = SegmentCount();
  if (segments == 0) return Points.front();
  t = Mathf::Clamp01(t) * static_cast<float>(segments);
  int i = static_cast<int>(t);
  // With 7 points, t = 0.75 scales to 1.5: segment 1, local t 0.5. At t = 1 the index would be 2,
  // past the end, so segment 1 is used with local t 1.
  if (i >= segments) i = segments - 1;
  t -= static_cast<float>(i);
  const Vector3& p0 = Points[static_cast<size_t>(i) * 3];
  const Vector3& p1 = Points[static_cast<size_t>(i) * 3 + 1];
  const Vector3& p2 = Points[static_cast<size_t>(i) * 3 + 2];
  const Vector3& p3 = Points[static_cast<size_t>(i) * 3 + 3];
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

}  // namespace Engine
