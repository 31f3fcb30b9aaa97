/*
 * Lines children up along one axis, chosen by _vertical, in sibling order. Measure adds up their
 * sizes along the axis and takes the largest across it; Arrange uses that result to align the
 * block as a whole, then steps through the children with a running offset.
 */
#include "platform/ui/LinearLayout.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"

namespace Engine {

Vector2 LinearLayout::Measure(Vector2 areaSize) const {
  Vector2 block;
  int count = 0;
  ForEachChild([&](ScreenRect& child) {
    const Vector2 size = SizeOf(child);
    if (_vertical) {
      block.y += size.y;
      block.x = StretchCrossAxis ? areaSize.x : std::max(block.x, size.x);
    } else {
      block.x += size.x;
      block.y = StretchCrossAxis ? areaSize.y : std::max(block.y, size.y);
    }
    ++count;
  });
  // Three children of 50 with spacing 10 take 150 + 20 = 170. The test keeps an empty layout from
  // getting a gap of minus one spacing.
  const float gaps = count > 1 ? static_cast<float>(count - 1) * Spacing : 0;
  (_vertical ? block.y : block.x) += gaps;
  return block;
}

void LinearLayout::Arrange(const Rect& area) {
  const Vector2 blockSize = Measure(area.Size());
  const Vector2 block = BlockOffset(area, blockSize);
  // Across the axis each child is aligned on its own, the way the block is.
  const Vector2 share = AlignmentShare();
  float along = 0;
  ForEachChild([&](ScreenRect& child) {
    Vector2 size = SizeOf(child);
    // Only the size across the axis is replaced; the one along it must stay as Measure counted it.
    if (StretchCrossAxis) (_vertical ? size.x : size.y) = _vertical ? area.width : area.height;
    Vector2 offset;
    if (_vertical) {
      // A stretched child leaves no free width, so its offset is 0 whatever the alignment.
      offset = {(area.width - size.x) * share.x, block.y + along};
      along += size.y + Spacing;
    } else {
      offset = {block.x + along, (area.height - size.y) * share.y};
      along += size.x + Spacing;
    }
    Place(child, offset, size);
  });
}

void LinearLayout::RegisterType() {
  auto& r = TypeRegistry::Instance();
  auto declare = [&r]<class T>(const char* name, T*) {
    r.Component<T>(name)
        .Field("Padding", &T::Padding)
        .Field("ChildAlignment", &T::ChildAlignment)
        .Field("ResizeToFit", &T::ResizeToFit)
        .Field("Spacing", &T::Spacing)
        .Field("StretchCrossAxis", &T::StretchCrossAxis);
  };
  // The null pointer only tells the lambda its type T and is not read.
  declare("VerticalLayout", static_cast<VerticalLayout*>(nullptr));
  declare("HorizontalLayout", static_cast<HorizontalLayout*>(nullptr));
}

}  // namespace Engine
