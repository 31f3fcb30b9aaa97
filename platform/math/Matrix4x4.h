#pragma once
// Column-major 4x4 matrix (m[column][row]), as OpenGL expects it.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Matrix4x4 {
  // NOLINTNEXTLINE(readability-identifier-naming): components keep their short math names
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  float& At(int row, int column) { return m[column][row]; }
  float At(int row, int column) const { return m[column][row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;     // with the perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine part only
  Vector3 MultiplyVector(Vector3 v) const;    // no translation
  Matrix4x4 Inverse() const;                  // identity when singular
};

}  // namespace Engine
