#pragma once
// Base of the components that place the child rectangles of their object: every active child with
// a screen rectangle, in sibling order. A layout moves each child's anchors and pivot reference to
// its own top-left corner, so the child's anchored position says where it sits.
//
// Layouts rebuild in their late per-frame step, after the frame's changes; Rebuild() places the
// children at once (so that a child's position is final before it is read).

#include "platform/math/Rect.h"
#include "platform/object/Component.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

// Where the block of children sits inside the padded area when it does not fill it.
enum class LayoutAlignment {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

struct LayoutPadding {
  float Left = 0, Right = 0, Top = 0, Bottom = 0;  // pixels
};

class LayoutGroup : public Component {
 public:
  LayoutPadding Padding;
  LayoutAlignment ChildAlignment = LayoutAlignment::UpperLeft;
  bool ResizeToFit = false;  // give this rectangle the size its children need along the growing axis

  void Rebuild();

  static void RegisterType();

 protected:
  LayoutGroup() = default;  // a layout is always one of the kinds below

  void LateUpdate() override { Rebuild(); }

  // The size the block of children takes in a padded area of that size.
  virtual Vector2 Measure(Vector2 areaSize) const = 0;
  // Places the children inside `area`: this rectangle less the padding, relative to its corner.
  virtual void Arrange(const Rect& area) = 0;
  // Whether the block grows downwards (its height follows the children) or to the right.
  virtual bool GrowsVertically() const { return true; }

  // The active children with a screen rectangle, in order.
  template <class F>
  void ForEachChild(F&& f) const;
  int ChildCount() const;
  // A rectangle's size in its own units, those its children's positions and sizes are written in.
  static Vector2 SizeOf(const ScreenRect& rect);
  // The top-left corner of the block in `area`, as pixels right of and below the area's top-left
  // corner, for a block of that size.
  Vector2 BlockOffset(const Rect& area, Vector2 blockSize) const;
  // The share (0, 0.5 or 1) of the free space that goes before the block, horizontally and vertically.
  Vector2 AlignmentShare() const;
  // Gives a child the size `size` with its top-left corner `offset` pixels right of and below the
  // top-left corner of the padded area.
  void Place(ScreenRect& child, Vector2 offset, Vector2 size) const;
};

template <class F>
void LayoutGroup::ForEachChild(F&& f) const {
  const Node& node = GetNode();
  for (int i = 0; i < node.ChildCount(); ++i) {
    SceneObject& child = node.GetChild(i).GetSceneObject();
    if (!child.ActiveSelf()) continue;
    if (auto* rect = child.GetComponent<ScreenRect>()) f(*rect);
  }
}

}  // namespace Engine
