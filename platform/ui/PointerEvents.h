#pragma once
// Pointer events as the event system hands them to interface objects. A component receives an
// event by implementing the matching handler interface; the event goes to the nearest such
// component on the object that was hit or on its ancestors, so a button inside a scroll view
// takes the taps while its drags reach the scroll view.
//
// Order within one gesture: Down, then any BeginDrag / Drag..., then Up, then Click (only when no
// drag began and the pointer came up over the object that took the press), then EndDrag.
// The drag events go to the nearest component implementing IDragHandler (BeginDrag and EndDrag
// when it implements those too). Up and EndDrag go to the components that took the press and the
// drag, wherever the pointer lifts; when the drag goes to another component than the press (a
// button in a scroll view), the press gets its Up as the drag begins.

#include "platform/input/Input.h"
#include "platform/math/Vector2.h"

namespace Engine {

// The mouse's pointer id; touches use their finger ids (0 and up).
inline constexpr int MOUSE_POINTER_ID = Input::MOUSE_POINTER;

struct PointerEventData {
  int PointerId = MOUSE_POINTER_ID;
  Vector2 Position;       // screen pixels, origin bottom left, y up
  Vector2 Delta;          // since the previous event of the same gesture
  Vector2 PressPosition;  // where the gesture went down
  bool Dragging = false;  // a drag began in this gesture
};

class IPointerDownHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& event) = 0;

 protected:
  ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
 public:
  virtual void OnPointerUp(const PointerEventData& event) = 0;

 protected:
  ~IPointerUpHandler() = default;
};

class IPointerClickHandler {
 public:
  virtual void OnPointerClick(const PointerEventData& event) = 0;

 protected:
  ~IPointerClickHandler() = default;
};

// Hover: the pointer came over or left the object (the mouse by moving; a touch from its down to
// its up).
class IPointerEnterHandler {
 public:
  virtual void OnPointerEnter(const PointerEventData& event) = 0;

 protected:
  ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
 public:
  virtual void OnPointerExit(const PointerEventData& event) = 0;

 protected:
  ~IPointerExitHandler() = default;
};

class IBeginDragHandler {
 public:
  virtual void OnBeginDrag(const PointerEventData& event) = 0;

 protected:
  ~IBeginDragHandler() = default;
};

class IDragHandler {
 public:
  virtual void OnDrag(const PointerEventData& event) = 0;

 protected:
  ~IDragHandler() = default;
};

class IEndDragHandler {
 public:
  virtual void OnEndDrag(const PointerEventData& event) = 0;

 protected:
  ~IEndDragHandler() = default;
};

}  // namespace Engine
