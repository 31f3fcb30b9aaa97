#pragma once
// Turns a release of the primary pointer into a four-way swipe, measured from where it went down;
// a release less than a quarter of the screen width away is no swipe, and an exact diagonal is none
// either.

#include "gameplay/MouseInput.h"
#include "platform/math/Vector3.h"
#include "platform/object/Event.h"

class SwipeFourDirection : public MouseInput {
 public:
  static constexpr float MIN_SWIPE_SCREEN_FRACTION = 0.25f;  // of the screen width

  enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3 };

  Engine::Event<Direction> SwipeEvent;

  void MouseButtonDown() override;
  void MouseButton() override {}
  void MouseButtonUp() override;

  static void RegisterType();

 private:
  Engine::Vector3 _firstTouchPosition;  // screen pixels
};
