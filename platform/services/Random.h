#pragma once
// The engine's one seedable source of random numbers (a 64-bit PCG-style generator, the same
// sequence on every platform for a given seed).

#include <cstdint>

#include "platform/math/Vector2.h"

namespace Engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();

  int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  float Range(float minInclusive, float maxInclusive);
  float Value();  // [0, 1]
  Vector2 InsideUnitCircle();

 private:
  uint64_t _state = 0;
  uint64_t _inc = 0;
};

// Class-wide access to the current world's source.
namespace Random {
RandomSource& Source();
inline int Range(int minInclusive, int maxExclusive) {
  return Source().Range(minInclusive, maxExclusive);
}
inline float Range(float minInclusive, float maxInclusive) {
  return Source().Range(minInclusive, maxInclusive);
}
inline float Value() {
  return Source().Value();
}
inline Vector2 InsideUnitCircle() {
  return Source().InsideUnitCircle();
}
}  // namespace Random

}  // namespace Engine
