#pragma once
// RGBA colour, each channel nominally in [0, 1]. Colours are sRGB, as designers write them in data;
// the renderer turns them linear for blending.

namespace Engine {

struct Color {
  // NOLINTNEXTLINE(readability-identifier-naming): components keep their short math names
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return LerpUnclamped(x, y, t < 0 ? 0 : (t > 1 ? 1 : t));
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace Engine
