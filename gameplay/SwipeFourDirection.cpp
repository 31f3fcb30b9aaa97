/*
 * Keeps the press point, then on release weighs the drag's length against the screen width and its
 * two axes against each other to choose what SwipeEvent's listeners receive.
 */
#include "gameplay/SwipeFourDirection.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"

namespace {

Engine::Vector3 PointerPosition() {
  const Engine::Vector2 p = Engine::Input::Current().PointerPosition();
  return {p.x, p.y, 0};
}

}  // namespace

// The start is taken at the press, so a swipe is the whole gesture, as a player means it.
void SwipeFourDirection::MouseButtonDown() {
  _firstTouchPosition = PointerPosition();
}

void SwipeFourDirection::MouseButtonUp() {
  const Engine::Vector3 d = PointerPosition() - _firstTouchPosition;
  const float minLength = MIN_SWIPE_SCREEN_FRACTION * static_cast<float>(Engine::Display::Current().Width());
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < minLength) return;
  Direction direction;
  // Signed tests come first, so the later ones can go by size alone: (300, -120) is Right at once,
  // while (-300, 120) fails both signed tests and reaches Left because 120 < 300.
  if (d.x > std::abs(d.y)) {
    direction = Direction::Right;
  } else if (d.y > std::abs(d.x)) {
    direction = Direction::Up;
  } else if (std::abs(d.y) < std::abs(d.x)) {
    direction = Direction::Left;
  } else if (std::abs(d.y) > std::abs(d.x)) {
    direction = Direction::Down;
  } else {
    return;  // an exact diagonal
  }
  SwipeEvent.Invoke(direction);
}

void SwipeFourDirection::RegisterType() {
  Engine::TypeRegistry::Instance().Component<SwipeFourDirection>("SwipeFourDirection");
}
