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
// the element: the next read takes the new place into anchoredPosition. Results are kept until
// a field, the node's pose, the layout parent or the screen changes, so reading is cheap.

#include <array>

#include <cstdint>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Engine {

class Graphic;

// An element laid out: its rectangle in its own space and the matrix from there to screen pixels.
// `stamp` changes whenever either does, which tells the elements below to lay out again.
struct LayoutFrame {
  Matrix4x4 LocalToWorld;
  Engine::Rect Rect;
  uint64_t Stamp = 0;

  std::array<Vector3, 4> WorldCorners() const;  // bottom left, top left, top right, bottom right
  Engine::Rect ScreenBounds() const;            // of the world corners
  // Screen pixels to the frame's own space; false (and `local` untouched) when scaled to nothing.
  bool ToLocal(Vector2 screenPoint, Vector2& local) const;
  // Closed on every edge, so a point on a shared edge hits the element drawn on top.
  bool Contains(Vector2 screenPoint) const;

  static uint64_t NextStamp();  // a stamp no frame had before; never 0
};

class ScreenRect final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 AnchorMin{0.5f, 0.5f};
  Vector2 AnchorMax{0.5f, 0.5f};
  Vector2 Pivot{0.5f, 0.5f};
  Vector2 AnchoredPosition;
  Vector2 SizeDelta{100, 100};

  // layout results
  Engine::Rect LocalRectangle() const;  // in the node's own space: the pivot at the origin
  Vector2 Size() const { return LocalRectangle().Size(); }
  Engine::Rect ScreenRectangle() const;  // screen pixels: the bounds of the world corners
  // World corners in screen pixels: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> WorldCorners() const;
  // The rectangle this one is laid out in, in screen pixels: the layout parent's, or the screen.
  Engine::Rect ParentRectangle() const;

  // conversions between screen pixels and the node's own space
  // False (and `local` untouched) when the element is scaled to nothing.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
  Vector2 LocalPointToScreenPoint(Vector2 local) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // Gives the rectangle this size (in the parent's units) along one axis, keeping its anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The layout, brought up to date.
  const LayoutFrame& CurrentLayout() const;
  // The same, for a walk down the tree that has the layout parent at hand: `parent` is the node
  // that holds it and `frame` its layout. Not for a root canvas's own rectangle.
  const LayoutFrame& LayoutWithin(const Node* parent, const LayoutFrame& frame) const;
  // The last graphic on the same object (the one drawn on top), or null; looked up again when the
  // object's components change.
  Graphic* ObjectGraphic() const;

  static void RegisterType();

 private:
  // What the layout was computed from; the same inputs give the same result.
  struct Inputs {
    Vector2 AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta;
    Vector3 LocalPosition, LocalScale;
    Quaternion LocalRotation;
    const Node* Parent = nullptr;
    uint64_t ParentStamp = 0;
    bool operator==(const Inputs&) const = default;
  };

  const LayoutFrame& Relayout(const Node* parent, const LayoutFrame& frame);
  Inputs Snapshot(const Node* parent, uint64_t parentStamp) const;

  Inputs _inputs;
  LayoutFrame _frame;  // stamp 0: never laid out
  mutable Ref<Graphic> _graphic;
  mutable int _graphicKey = -1;  // the object's component count when _graphic was looked up
};

}  // namespace Engine
