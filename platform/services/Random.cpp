/*
 * Produces a repeatable number sequence from a seed; every helper draws from NextU32, so adding or
 * reordering draws shifts all later results.
 */
#include "platform/services/Random.h"

#include <cmath>

namespace Engine {

void RandomSource::Seed(uint64_t seed) {
  _state = 0;
  // The increment must be odd for the generator to reach its full period; seed 3 gives 7.
  _inc = (seed << 1u) | 1u;
  NextU32();
  _state += seed;
  NextU32();
}

uint32_t RandomSource::NextU32() {
  const uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _inc;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference of two ints can overflow an int.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the bias below 2^-32 for spans a game uses.
  const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32u;
  // For Range(5, 8) the span is 3, and a draw of 2147483648 gives r = 1 and so 6.
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float RandomSource::Value() {
  return static_cast<float>(NextU32()) / 4294967295.0f;
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector2 RandomSource::InsideUnitCircle() {
  const float angle = Value() * 6.28318530717958647692f;
  // The square root spreads points evenly over the area; without it they would crowd the centre.
  const float radius = std::sqrt(Value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace Engine
