/*
 * Blends camera lenses and whole camera states, and supplies the exponential damping that the
 * camera's follow and aim parts share.
 */
#include "platform/rig/CameraLens.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"

namespace Engine {

namespace {
const float LOG_RESIDUAL = std::log(0.01f);  // what is left of a change after the damping time
}

CameraLens CameraLens::Lerp(const CameraLens& a, const CameraLens& b, float t) {
  return {Mathf::Lerp(a.FieldOfView, b.FieldOfView, t), Mathf::Lerp(a.NearClipPlane, b.NearClipPlane, t),
          Mathf::Lerp(a.FarClipPlane, b.FarClipPlane, t)};
}

void CameraLens::RegisterType() {
  TypeRegistry::Instance()
      .Record<CameraLens>("CameraLens")
      .Field("FieldOfView", &CameraLens::FieldOfView)
      .Field("NearClipPlane", &CameraLens::NearClipPlane)
      .Field("FarClipPlane", &CameraLens::FarClipPlane);
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {Vector3::Lerp(a.Position, b.Position, t), Quaternion::Slerp(a.Rotation, b.Rotation, t),
          CameraLens::Lerp(a.Lens, b.Lens, t)};
}

float Damped(float change, float dampingTime, float deltaTime) {
  // Also keeps a zero time out of the division below.
  if (dampingTime <= 0) return change;
  // Over the whole dampingTime the exponent is ln 0.01, so 1% remains; over half of it 10%
  // remains, and two such halves leave 0.1 * 0.1, the same 1%.
  return change * (1 - std::exp(LOG_RESIDUAL * deltaTime / dampingTime));
}

}  // namespace Engine
