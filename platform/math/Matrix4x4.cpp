/*
 * Builds, chains, applies and inverts 4x4 transforms for column vectors: translation sits in
 * column 3, and in a * b the right-hand matrix acts first. TRS, Perspective and Orthographic fill
 * a default matrix and leave the entries they don't name as they are. MultiplyPoint divides by w,
 * which a perspective matrix needs; the other two Multiply methods ignore the bottom row.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Engine {

// Scales first, then rotates, then moves: each rotation column is multiplied by one scale factor.
// The quaternion must have unit length, as it is not normalized here.
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  r.At(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
  r.At(1, 0) = (2 * (x * y + w * z)) * s.x;
  r.At(2, 0) = (2 * (x * z - w * y)) * s.x;
  r.At(0, 1) = (2 * (x * y - w * z)) * s.y;
  r.At(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
  r.At(2, 1) = (2 * (y * z + w * x)) * s.y;
  r.At(0, 2) = (2 * (x * z + w * y)) * s.z;
  r.At(1, 2) = (2 * (y * z - w * x)) * s.z;
  r.At(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
  r.At(0, 3) = p.x;
  r.At(1, 3) = p.y;
  r.At(2, 3) = p.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  Matrix4x4 r;
  const float f = 1.0f / std::tan(fovYDegrees * Mathf::DEG_TO_RAD * 0.5f);
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  // Maps depth to -1 at the near plane and 1 at the far plane, looking along -z. With near 1 and
  // far 3, this entry is -2 and the next -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
  r.At(2, 2) = (zFar + zNear) / (zNear - zFar);
  r.At(2, 3) = 2 * zFar * zNear / (zNear - zFar);
  r.At(3, 2) = -1;
  r.At(3, 3) = 0;
  return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.At(0, 0) = 2 / (rt - l);
  r.At(1, 1) = 2 / (t - b);
  r.At(2, 2) = -2 / (f - n);
  r.At(0, 3) = -(rt + l) / (rt - l);
  r.At(1, 3) = -(t + b) / (t - b);
  r.At(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += At(row, k) * o.At(k, col);
      r.At(row, col) = sum;
    }
  }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  const Vector3 v = MultiplyPoint3x4(p);
  // A w of zero has no finite point, so the undivided value is returned.
  return w != 0 ? v / w : v;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out the translation column, so a direction is rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan elimination with partial pivoting on a copy.
  float a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = At(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // No usable pivot is left, so the matrix counts as singular and the caller gets the identity,
    // with no other sign of failure.
    if (std::fabs(a[pivot][c]) < 1e-12f) return Identity();
    if (pivot != c) {
      for (int k = 0; k < 8; ++k)
        std::swap(a[c][k], a[pivot][k]);
    }
    const float inv = 1.0f / a[c][c];
    for (int k = 0; k < 8; ++k)
      a[c][k] *= inv;
    // Clears the column above and below the pivot, so the left half ends as the identity and the
    // right half as the inverse.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const float f = a[r][c];
      for (int k = 0; k < 8; ++k)
        a[r][k] -= f * a[c][k];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      out.At(r, c) = a[r][c + 4];
  }
  return out;
}

}  // namespace Engine
