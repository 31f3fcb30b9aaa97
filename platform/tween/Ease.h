#pragma once
// Ease curves: map the linear progress of a tween, t in [0, 1], to the eased progress. Every ease
// gives 0 at t = 0 and 1 at t = 1; Back and Elastic leave [0, 1] in between.
//
// The equations are Robert Penner's, with his usual constants: overshoot 1.70158 for Back
// (2.5949095 for InOutBack), period 0.3 and amplitude 1 for Elastic (0.45 for InOutElastic).

#include <cstdint>

namespace Engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// The eased progress for a linear progress t; t outside [0, 1] is clamped.
float EvaluateEase(Ease ease, float t);

const char* EaseName(Ease ease);  // "OutQuad", ...

}  // namespace Engine
