#pragma once
// A polled input driven by the InputReceiver with the primary pointer's press, hold and release.

#include "gameplay/BaseGameInput.h"

class MouseInput : public BaseGameInput {
 public:
  // In this order within a frame; a press frame calls both the first and the second.
  virtual void MouseButtonDown() = 0;  // the pointer went down this frame
  virtual void MouseButton() = 0;      // it is held this frame
  virtual void MouseButtonUp() = 0;    // it went up this frame
};
