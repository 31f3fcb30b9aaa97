#pragma once
// What a virtual camera asks of the main camera besides its pose, and the pose with it.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct CameraLens {
  float FieldOfView = 60;      // vertical, degrees
  float NearClipPlane = 0.3f;  // world units
  float FarClipPlane = 1000;

  static CameraLens Lerp(const CameraLens& a, const CameraLens& b, float t);
  static void RegisterType();
};

struct CameraState {
  Vector3 Position;  // world
  Quaternion Rotation;
  CameraLens Lens;

  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// The part of a sudden change that damping lets through in `deltaTime` seconds, when covering
// 99% of it takes `dampingTime` seconds (0: all of it at once). The same over any split of time
// into frames.
float Damped(float change, float dampingTime, float deltaTime);

}  // namespace Engine
