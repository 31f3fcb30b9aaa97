#pragma once
// One scored zone of the crack gauge, copied by value.

#include <cstdint>

#include "platform/math/Vector2.h"

struct Crack {
  int32_t Score = 0;         // 0 is no result, the same as no zone at all
  Engine::Vector2 Position;  // x: left bound, y: right bound, in the stick's anchored x (both exclusive)
};
