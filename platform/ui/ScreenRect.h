#pragma once
// The rectangle of an interface element, laid out in the rectangle of its layout parent: the
// nearest object above with a rectangle or a root canvas, else the screen. Anchors and pivot are
// fractions of the parent's size; anchoredPosition and sizeDelta are in the parent's units (canvas
// units below a scaled canvas).
//
//   anchored area   = parent rectangle between anchorMin and anchorMax
//   size            = anchored area's size + sizeDelta
//   local position  = the anchored area's point at `pivot` + anchoredPosition
//   local rectangle = the size placed with the pivot at the node's origin
//
// The node carries the result: its local position is the pivot's place in the parent, so node
// scale and rotation act about the pivot, and the world pose of an element in a root canvas is in
// screen pixels. Layout is computed on read: every query below brings the node up to date with
// the screen and the parents first. Moving the node directly (setting its local position) moves
// the element: the next read takes the new place into anchoredPosition.

#include <array>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

class ScreenRect : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // layout results
  Rect LocalRectangle() const;  // in the node's own space: the pivot at the origin
  Vector2 Size() const { return LocalRectangle().Size(); }
  Rect ScreenRectangle() const;  // screen pixels: the bounds of the world corners
  // World corners in screen pixels: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> WorldCorners() const;
  // The rectangle this one is laid out in, in screen pixels: the layout parent's, or the screen.
  Rect ParentRectangle() const;

  // conversions between screen pixels and the node's own space
  // False (and `local` untouched) when the element is scaled to nothing.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
  Vector2 LocalPointToScreenPoint(Vector2 local) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // Gives the rectangle this size (in the parent's units) along one axis, keeping its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  static void RegisterType();

 private:
  // Brings the node's pose up to date and returns the local rectangle.
  Rect Layout();

  Vector2 _writtenLocal;     // the node's local position as the last layout left it
  Vector2 _writtenAnchored;  // anchoredPosition as the last layout saw it
  bool _laidOut = false;
};

}  // namespace Engine
