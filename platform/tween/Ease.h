#pragma once
// Ease curves: map the linear progress of a tween, t in [0, 1], to the eased progress. Every ease
// gives 0 at t = 0 and 1 at t = 1; Back and Elastic leave [0, 1] in between.
//
// The equations are Robert Penner's, with his usual constants: overshoot 1.70158 for Back
// (2.5949095 for InOutBack), period 0.3 and amplitude 1 for Elastic (0.45 for InOutElastic).

#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"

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

const char* EaseName(Ease ease);  // "OutQuad", ...

// The shapes EvaluateEase builds on.
namespace EaseCurves {

inline constexpr float BACK_OVERSHOOT = 1.70158f;
inline constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
inline constexpr float ELASTIC_PERIOD = 0.3f;
inline constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;
inline constexpr float TWO_PI = 2.0f * Mathf::PI;

inline float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Amplitude 1, so the phase shift is a quarter period.
inline float InElastic(float t, float period) {
  const float s = period / 4.0f;
  const float u = t - 1.0f;
  return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TWO_PI / period);
}

inline float OutElastic(float t, float period) {
  const float s = period / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TWO_PI / period) + 1.0f;
}

}  // namespace EaseCurves

// The eased progress for a linear progress t; t outside [0, 1] is clamped. Always inlined, so that
// the tween step evaluates the cheap eases without a call.
[[gnu::always_inline]] inline float EvaluateEase(Ease ease, float t) {
  using namespace EaseCurves;
  t = Mathf::Clamp01(t);
  // The end points are exact for every ease, whatever rounding the formulas below would give.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InBack:
      return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = BACK_OVERSHOOT_IN_OUT;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic:
      return InElastic(t, ELASTIC_PERIOD);
    case Ease::OutElastic:
      return OutElastic(t, ELASTIC_PERIOD);
    case Ease::InOutElastic:
      if (t < 0.5f) return 0.5f * InElastic(2.0f * t, ELASTIC_PERIOD_IN_OUT);
      return 0.5f * OutElastic(2.0f * t - 1.0f, ELASTIC_PERIOD_IN_OUT) + 0.5f;
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  return t;
}

}  // namespace Engine
