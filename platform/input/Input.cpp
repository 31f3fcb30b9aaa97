/*
 * Fed mouse, finger and back events become flags, positions and a packed touch array, which can be
 * polled until BeginFrame clears their per-frame part. Mouse and fingers share one primary
 * pointer: while _primaryFinger is set, mouse events still update the mouse's own state but leave
 * the pointer fields alone.
 */
#include "platform/input/Input.h"

#include "platform/assert/Assert.h"

namespace Engine {

namespace {
Input* g_current = nullptr;
}

Input& Input::Current() {
  KEL_ASSERT(g_current, "no Input exists: the world creates one");
  return *g_current;
}
Input::Input() {
  g_current = this;
}
Input::~Input() {
  // A newer Input may have taken over as current; destroying the older one must not unset it.
  if (g_current == this) g_current = nullptr;
}

void Input::BeginFrame() {
  _mouseDown = {};
  _mouseUp = {};
  _pointerDown = _pointerUp = false;
  _backPressed = false;
  // Packs the surviving touches in place, keeping their order: with A ended and B, C down, B moves
  // to slot 0, C to slot 1 and the count becomes 2.
  int kept = 0;
  for (int i = 0; i < _touchCount; ++i) {
    Touch& touch = _touches[static_cast<size_t>(i)];
    if (touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled) continue;
    touch.Phase = TouchPhase::Stationary;
    touch.DeltaPosition = {};
    _touches[static_cast<size_t>(kept++)] = touch;
  }
  _touchCount = kept;
  // The primary finger is released here and not in FingerUp, so the mouse cannot take over the
  // pointer in the frame of the lift.
  if (_primaryFinger >= 0 && !FindTouch(_primaryFinger)) _primaryFinger = -1;
}

void Input::SetMousePosition(Vector2 position) {
  _mousePosition = position;
  if (_primaryFinger < 0) _pointerPosition = position;
}

void Input::MouseMoved(Vector2 position) {
  SetMousePosition(position);
  PointerSampled({MOUSE_POINTER, TouchPhase::Moved, position});
}

void Input::MouseButton(int button, bool down, Vector2 position) {
  SetMousePosition(position);
  if (!Valid(button)) return;
  _mouseHeld[button] = down;
  (down ? _mouseDown : _mouseUp)[button] = true;
  if (button == 0) PointerSampled({MOUSE_POINTER, down ? TouchPhase::Began : TouchPhase::Ended, position});
  if (button != 0 || _primaryFinger >= 0) return;
  _pointerHeld = down;
  (down ? _pointerDown : _pointerUp) = true;
}

Touch* Input::FindTouch(int fingerId) {
  for (int i = 0; i < _touchCount; ++i) {
    if (_touches[static_cast<size_t>(i)].FingerId == fingerId) return &_touches[static_cast<size_t>(i)];
  }
  return nullptr;
}

void Input::FingerDown(int fingerId, Vector2 position) {
  Touch* touch = FindTouch(fingerId);
  if (!touch) {
    if (_touchCount == MAX_TOUCHES) return;  // more fingers than a phone reports: ignored
    touch = &_touches[static_cast<size_t>(_touchCount++)];
  }
  *touch = {fingerId, position, {}, TouchPhase::Began};
  if (_primaryFinger < 0 || _primaryFinger == fingerId) {
    _primaryFinger = fingerId;
    _pointerPosition = position;
    _pointerHeld = _pointerDown = true;
  }
  PointerSampled({fingerId, TouchPhase::Began, position});
}

void Input::FingerMoved(int fingerId, Vector2 position) {
  Touch* touch = FindTouch(fingerId);
  if (!touch) return;
  // Deltas add up over a frame: moves from x 10 to 14 to 20 report 10.
  touch->DeltaPosition += position - touch->Position;
  touch->Position = position;
  // A touch that began this frame stays Began, or polling code would miss its start.
  if (touch->Phase != TouchPhase::Began) touch->Phase = TouchPhase::Moved;
  if (fingerId == _primaryFinger) _pointerPosition = position;
  PointerSampled({fingerId, TouchPhase::Moved, position});
}

void Input::FingerUp(int fingerId, Vector2 position, bool canceled) {
  Touch* touch = FindTouch(fingerId);
  if (!touch) return;
  touch->DeltaPosition += position - touch->Position;
  touch->Position = position;
  touch->Phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  if (fingerId == _primaryFinger) {
    _pointerPosition = position;
    _pointerHeld = false;
    _pointerUp = true;
  }
  PointerSampled({fingerId, touch->Phase, position});
}

void Input::PressBack() {
  _backPressed = true;
}

}  // namespace Engine
