/*
 * Builds, blends and reads back rotations held as unit quaternions, with angles in degrees at the
 * interface and radians inside. A product applies its right operand first, and both the Euler
 * builder and the Euler readback depend on that order. The clamped blends limit t and hand over to
 * the unclamped ones, and RotateTowards turns an angle limit into such a t.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Engine {

Quaternion Quaternion::Euler(Vector3 d) {
  const float hx = d.x * Mathf::DEG_TO_RAD * 0.5f;
  const float hy = d.y * Mathf::DEG_TO_RAD * 0.5f;
  const float hz = d.z * Mathf::DEG_TO_RAD * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  // A zero axis names no rotation, so the result is identity whatever the angle.
  if (n.SqrMagnitude() == 0) return Identity();
  const float h = degrees * Mathf::DEG_TO_RAD * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // For opposite directions the cross product vanishes and 1 + d reaches 0, so the general formula
  // has no axis left. Any perpendicular axis serves for the half turn; Up replaces Right when a
  // lies along x.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which normalizes to the
  // half-angle form without trigonometry. At 90 degrees both are 1 and become 0.7071, the sine and
  // cosine of 45.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // With up parallel to forward no right vector exists, so the shortest turn from +z is used and
  // up is ignored.
  if (r.SqrMagnitude() == 0) return FromToRotation(Vector3::Forward(), f);
  const Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix; convert it to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be well away from zero: w here,
  // otherwise the largest of x, y and z. Looking along -z gives m00 = -1, m11 = 1, m22 = -1, so
  // the m11 branch runs with s = 4 and yields y = 1, w = 0.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::fabs(Dot(a, b));
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(std::fmin(d, 1.0f)) * Mathf::RAD_TO_DEG;
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // Negating b keeps its rotation but puts it on the near side of a, so the blend takes the
  // shorter arc.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near-equal inputs make sin(theta) approach 0, and the weights below divide by it.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Turns by at most maxDegrees without passing the target: 90 degrees apart with a limit of 30
// gives t = 1/3. A negative limit gives a negative t and turns away from it.
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  const Vector3 q{x, y, z};
  // This shortcut for q * v * inverse(q) holds only for a unit quaternion.
  const Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Vector3 Quaternion::EulerAngles() const {
  const Quaternion q = Normalized();
  // Rotation matrix entries needed for the z-x-y decomposition R = Ry * Rx * Rz.
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  // m12 equals -sin(x). Rounding can push it just past 1, where asin would return NaN.
  const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  ex = std::asin(sx);
  // Close to ±90° both atan2 calls would get arguments near 0, since those entries all carry a
  // factor cos(x).
  if (std::fabs(sx) < 0.99999f) {
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: x is ±90°, fold z into y.
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {Mathf::Repeat360(ex * Mathf::RAD_TO_DEG), Mathf::Repeat360(ey * Mathf::RAD_TO_DEG),
          Mathf::Repeat360(ez * Mathf::RAD_TO_DEG)};
}

}  // namespace Engine
