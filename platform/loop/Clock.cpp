#include "platform/loop/Clock.h"

namespace Engine {

void Clock::Tick(double frameSeconds) {
  if (frameSeconds < 0) frameSeconds = 0;
  ++_frameCount;
  _realtime += frameSeconds;
  _unscaledDeltaTime = static_cast<float>(frameSeconds);
  _unscaledTime += frameSeconds;
  const float capped = _unscaledDeltaTime > MAXIMUM_DELTA_TIME ? MAXIMUM_DELTA_TIME : _unscaledDeltaTime;
  _deltaTime = capped * _timeScale;
  _time += _deltaTime;
}

}  // namespace Engine
