#pragma once
// Four floats: mesh tangents (xyz the direction, w the bitangent's sign) and shader parameters.

namespace Engine {

struct Vector4 {
  // NOLINTNEXTLINE(readability-identifier-naming): components keep their short math names
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace Engine
