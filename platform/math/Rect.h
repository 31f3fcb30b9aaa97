#pragma once
// An axis-aligned rectangle: position of its lower-left corner and its size.

#include "platform/math/Vector2.h"

namespace Engine {

struct Rect {
  // NOLINTNEXTLINE(readability-identifier-naming): components keep their short math names
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
