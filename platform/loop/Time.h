/*
 * Forwards free functions to the current world's clock: readers go through Get and setters through
 * Mutable, so a world must exist before any of them is called.
 */
#pragma once
// Class-wide access to the current world's clock, for game code.

#include "platform/loop/Clock.h"

namespace Engine::Time {

const Clock& Get();
Clock& Mutable();

inline float DeltaTime() {
  return Get().DeltaTime();
}
inline float UnscaledDeltaTime() {
  return Get().UnscaledDeltaTime();
}
// The result is a float, whose steps widen as time grows: from 131072 seconds on they are 1/64
// second apart.
inline float GameTime() {
  return static_cast<float>(Get().Time());
}
inline float UnscaledTime() {
  return static_cast<float>(Get().UnscaledTime());
}
inline float RealtimeSinceStartup() {
  return static_cast<float>(Get().RealtimeSinceStartup());
}
inline uint64_t FrameCount() {
  return Get().FrameCount();
}
inline float TimeScale() {
  return Get().TimeScale();
}
inline float FixedDeltaTime() {
  return Get().FixedDeltaTime();
}
inline void SetFixedDeltaTime(float seconds) {
  Mutable().SetFixedDeltaTime(seconds);
}
inline void SetTimeScale(float scale) {
  Mutable().SetTimeScale(scale);
}
inline void SetTargetFrameRate(int fps) {
  Mutable().SetTargetFrameRate(fps);
}

}  // namespace Engine::Time
