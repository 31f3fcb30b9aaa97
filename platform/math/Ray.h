#pragma once
// A half line: an origin and a unit direction.

#include "platform/math/Vector3.h"

namespace Engine {

struct Ray {
  Vector3 Origin;
  Vector3 Direction;  // unit length

  Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace Engine
