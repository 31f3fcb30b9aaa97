#pragma once
// Pairs of values that effects pick between or blend along: a number range and a colour range.

#include "platform/math/Color.h"
#include "platform/services/Random.h"

namespace Engine {

struct FloatRange {
  float Min = 0, Max = 0;  // a value in between is picked
  float Pick(RandomSource& random) const { return random.Range(Min, Max); }
};

struct ColorRange {
  Color From = Color::White(), To = Color::White();
  Color Lerp(float t) const { return Color::Lerp(From, To, t); }
};

// Declares both records in the type registry ("FloatRange" {Min, Max}, "ColorRange" {From, To}).
void RegisterValueRanges();

}  // namespace Engine
