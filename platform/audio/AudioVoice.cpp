#include "platform/audio/AudioVoice.h"

#include <algorithm>

namespace Engine {

float RolloffGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
  minDistance = std::max(minDistance, 0.0f);
  maxDistance = std::max(maxDistance, minDistance);
  if (!(distance > minDistance)) return 1;  // also NaN
  const float d = std::min(distance, maxDistance);
  if (mode == AudioRolloffMode::Linear) {
    if (maxDistance <= minDistance) return 0;
    return 1 - (d - minDistance) / (maxDistance - minDistance);
  }
  // A source with no inner radius is silent away from the listener.
  return minDistance > 0 ? minDistance / d : 0;
}

}  // namespace Engine
