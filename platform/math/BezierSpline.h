#pragma once
// A chain of cubic Bezier segments: points 0..3 form the first segment, 3..6 the second, and so on.
// Evaluating at t in [0, 1] walks the whole chain, each segment taking an equal share of t.

#include <vector>

#include "platform/math/Vector3.h"

namespace Engine {

class BezierSpline {
 public:
  std::vector<Vector3> Points;  // 3n + 1 control points, in the spline's own space

  int SegmentCount() const { return Points.size() < 4 ? 0 : static_cast<int>((Points.size() - 1) / 3); }
  Vector3 GetPoint(float t) const;  // t clamped to [0, 1]
};

}  // namespace Engine
