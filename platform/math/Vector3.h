/*
 * A 3D float vector with the same value-style arithmetic as Vector2, plus indexing, a cross
 * product, angles and named unit axes. Normalized and Distance go through Magnitude, while Angle
 * works from the squared lengths and the dot product.
 */
#pragma once

#include <cmath>

#include "platform/math/Vector2.h"

namespace Engine {

struct Vector3 {
  // NOLINTNEXTLINE(readability-identifier-naming): components keep their short math names
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vector2 never turns into a Vector3 unnoticed; z is 0 unless given.
  constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;
  // Any index other than 0 or 1 selects z, so callers must keep i within 0 to 2.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector2 XY() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Vectors no longer than 1e-5 have no usable direction and become zero.
    return m > 1e-5f ? *this / m : Vector3{};
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // Order matters, as swapping a and b negates the result; Right() crossed with Up() gives
    // Forward().
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
  }
  // Angle between two directions in degrees.
  static float Angle(Vector3 a, Vector3 b) {
    // The product of both lengths from a single square root; the inputs needn't be unit length.
    float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    // Without a direction on both sides there is no angle, and the division below would fail.
    if (d < 1e-15f) return 0;
    float c = Dot(a, b) / d;
    // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    // Converts radians to degrees: (1, 0, 0) and (1, 1, 0) give a cosine near 0.7071, so about 45.
    return std::acos(c) * 57.29577951308232f;
  }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
};

constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

}  // namespace Engine
