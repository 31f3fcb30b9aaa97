#pragma once
// A keyframed function of one value, usually on 0..1: cubic Hermite between keys, each key with
// its in and out tangents. Outside the keys the curve holds the first or last value.

#include <vector>

namespace Engine {

struct CurveKey {
  float Time = 0;
  float Value = 0;
  float InTangent = 0;
  float OutTangent = 0;
};

class Curve {
 public:
  std::vector<CurveKey> Keys;  // sorted by time

  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);
  static Curve Linear(float startValue = 0, float endValue = 1);
  static Curve Constant(float value);

  float Evaluate(float t) const;  // 0 for a curve without keys
  void Sort();
};

}  // namespace Engine
