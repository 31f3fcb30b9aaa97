#include "platform/backend/sdl/FramePacer.h"

#include <algorithm>

namespace Engine {

void FramePacer::SetPaused(bool paused, double now) {
  // The frame after a pause counts from its end, not from the last frame before it.
  if (_paused && !paused) _lastFrame = now;
  _paused = paused;
}

double FramePacer::SleepBefore(int targetFps, double now) const {
  if (targetFps <= 0) return 0;
  return std::max(0.0, 1.0 / targetFps - (now - _lastFrame));
}

double FramePacer::NextFrame(double now) {
  const double length = _paused ? 0 : std::max(0.0, now - _lastFrame);
  _lastFrame = now;
  return length;
}

}  // namespace Engine
