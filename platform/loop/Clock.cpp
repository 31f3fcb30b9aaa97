#include "platform/loop/Clock.h"

namespace Engine {

namespace {
// Game time is a sum of float frame lengths: a step that is due exactly may fall short by rounding.
constexpr double FIXED_TIME_TOLERANCE = 1e-7;  // seconds
}  // namespace

void Clock::Tick(double frameSeconds) {
  if (frameSeconds < 0) frameSeconds = 0;
  ++_frameCount;
  _realtime += frameSeconds;
  _unscaledDeltaTime = static_cast<float>(frameSeconds);
  _unscaledTime += frameSeconds;
  const float capped = _unscaledDeltaTime > MAXIMUM_DELTA_TIME ? MAXIMUM_DELTA_TIME : _unscaledDeltaTime;
  _deltaTime = capped * _timeScale;
  _time += _deltaTime;
  _fixedStepsThisFrame = 0;
  while (_fixedTime + _fixedDeltaTime <= _time + FIXED_TIME_TOLERANCE) {
    _fixedTime += _fixedDeltaTime;
    ++_fixedStepsThisFrame;
  }
}

}  // namespace Engine
