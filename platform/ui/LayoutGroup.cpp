/*
 * Sizes and places the children of a layout object. Rebuild works out the padded area, may resize
 * its own rectangle to the block that Measure reports, then passes the area to Arrange, which in
 * turn can use BlockOffset and Place. Offsets count downwards from the top-left corner until Place
 * turns them into anchored positions with y up.
 */
#include "platform/ui/LayoutGroup.h"

#include <cmath>

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LinearLayout.h"

namespace Engine {

void LayoutGroup::Rebuild() {
  auto* rect = GetComponent<ScreenRect>();
  if (!rect) return;
  // Children are placed from this rectangle's top-left corner, so only the area's size matters.
  auto paddedArea = [this, rect] {
    const Vector2 own = SizeOf(*rect);
    return Rect(Padding.Left, Padding.Bottom, own.x - Padding.Left - Padding.Right,
                own.y - Padding.Top - Padding.Bottom);
  };
  if (ResizeToFit) {
    const Vector2 block = Measure(paddedArea().Size());
    if (GrowsVertically()) {
      rect->SetSizeWithCurrentAnchors(ScreenRect::Axis::Vertical, block.y + Padding.Top + Padding.Bottom);
    } else {
      rect->SetSizeWithCurrentAnchors(ScreenRect::Axis::Horizontal, block.x + Padding.Left + Padding.Right);
    }
  }
  // The area is worked out again because the resize above may have changed it, and alignment needs
  // the new size.
  Arrange(paddedArea());
}

Vector2 LayoutGroup::SizeOf(const ScreenRect& rect) {
  // A rectangle's own units are its screen pixels over the scale of its node (a scaled canvas above).
  const Vector2 pixels = rect.ScreenRectangle().Size();
  // 200 pixels under a scale of 2 are 100 units. A mirrored node still gets a positive size, and a
  // scale of 0 leaves the pixels undivided.
  const Vector3 scale = rect.GetNode().LossyScale();
  return {scale.x != 0 ? pixels.x / std::fabs(scale.x) : pixels.x,
          scale.y != 0 ? pixels.y / std::fabs(scale.y) : pixels.y};
}

int LayoutGroup::ChildCount() const {
  int count = 0;
  ForEachChild([&count](ScreenRect&) { ++count; });
  return count;
}

Vector2 LayoutGroup::AlignmentShare() const {
  // The values run row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives 1 and 5 / 3 =
  // 1 gives 0.5.
  const int a = static_cast<int>(ChildAlignment);
  return {static_cast<float>(a % 3) * 0.5f,   // 0 left, 0.5 centre, 1 right
          static_cast<float>(a / 3) * 0.5f};  // 0 upper, 0.5 middle, 1 lower
}

Vector2 LayoutGroup::BlockOffset(const Rect& area, Vector2 blockSize) const {
  const Vector2 share = AlignmentShare();
  // A block larger than the area gives a negative offset: 120 in 100, centred, starts at -10 and
  // sticks out equally on both sides.
  return {(area.width - blockSize.x) * share.x, (area.height - blockSize.y) * share.y};
}

void LayoutGroup::Place(ScreenRect& child, Vector2 offset, Vector2 size) const {
  // Anchored at the parent's top-left corner: the anchored position is the pivot's offset from it.
  child.AnchorMin = child.AnchorMax = {0, 1};
  // With both anchors on one point the parent's size adds nothing, so the delta is the whole size.
  child.SizeDelta = size;
  const Vector2 topLeft{Padding.Left + offset.x, -(Padding.Top + offset.y)};
  // With top padding 10, offset 20, height 40 and pivot 0.5, the top edge is at -30 and the pivot
  // at -30 - 20 = -50.
  child.AnchoredPosition = {topLeft.x + size.x * child.Pivot.x, topLeft.y - size.y * (1 - child.Pivot.y)};
}

void LayoutGroup::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<LayoutAlignment>("LayoutAlignment", {{"UpperLeft", 0},
                                              {"UpperCenter", 1},
                                              {"UpperRight", 2},
                                              {"MiddleLeft", 3},
                                              {"MiddleCenter", 4},
                                              {"MiddleRight", 5},
                                              {"LowerLeft", 6},
                                              {"LowerCenter", 7},
                                              {"LowerRight", 8}});
  r.Record<LayoutPadding>("LayoutPadding")
      .Field("Left", &LayoutPadding::Left)
      .Field("Right", &LayoutPadding::Right)
      .Field("Top", &LayoutPadding::Top)
      .Field("Bottom", &LayoutPadding::Bottom);
  GridLayout::RegisterType();
  LinearLayout::RegisterType();
}

}  // namespace Engine
