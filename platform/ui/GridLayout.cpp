/*
 * Lays children out in equal cells. The column count comes from the area's width or a fixed
 * setting, and the rows follow from the number of children. Measure and Arrange derive both the
 * same way, so the block that gets aligned is the one that gets filled.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/TypeRegistry.h"

namespace Engine {

int GridLayout::ColumnCount(float areaWidth) const {
  if (Constraint == ColumnConstraint::FixedColumnCount) return std::max(1, ConstraintCount);
  const float step = CellSize.x + Spacing.x;
  if (step <= 0) return 1;
  // n cells have only n - 1 gaps, so one spacing is added to the width: 320 wide with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The small term keeps rounding from losing a column that
  // fits exactly.
  return std::max(1, static_cast<int>(std::floor((areaWidth + Spacing.x) / step + 1e-4f)));
}

Vector2 GridLayout::Measure(Vector2 areaSize) const {
  const int count = ChildCount();
  if (count == 0) return {};
  // Unused columns don't count, so a short single row is aligned by its real width.
  const int columns = std::min(ColumnCount(areaSize.x), count);
  // Rounds up: 7 children in 3 columns need 3 rows.
  const int rows = (count + columns - 1) / columns;
  return {static_cast<float>(columns) * CellSize.x + static_cast<float>(columns - 1) * Spacing.x,
          static_cast<float>(rows) * CellSize.y + static_cast<float>(rows - 1) * Spacing.y};
}

void GridLayout::Arrange(const Rect& area) {
  const int count = ChildCount();
  if (count == 0) return;
  const int columns = std::min(ColumnCount(area.width), count);
  const int rows = (count + columns - 1) / columns;
  const Vector2 block = BlockOffset(area, Measure(area.Size()));
  const bool fromRight = StartCorner == Corner::UpperRight || StartCorner == Corner::LowerRight;
  const bool fromBottom = StartCorner == Corner::LowerLeft || StartCorner == Corner::LowerRight;
  int index = 0;
  ForEachChild([&](ScreenRect& child) {
    int column = index % columns;
    int row = index / columns;
    // Mirrors the cell within the block, so an incomplete last row starts at the right edge: with
    // 3 columns, index 3 goes to column 2.
    if (fromRight) column = columns - 1 - column;
    if (fromBottom) row = rows - 1 - row;
    const Vector2 offset{block.x + static_cast<float>(column) * (CellSize.x + Spacing.x),
                         block.y + static_cast<float>(row) * (CellSize.y + Spacing.y)};
    Place(child, offset, CellSize);
    ++index;
  });
}

void GridLayout::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<Corner>("GridLayout.Corner",
                 {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
  r.Enum<ColumnConstraint>("GridLayout.ColumnConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}});
  r.Component<GridLayout>("GridLayout")
      .Field("Padding", &GridLayout::Padding)
      .Field("ChildAlignment", &GridLayout::ChildAlignment)
      .Field("ResizeToFit", &GridLayout::ResizeToFit)
      .Field("CellSize", &GridLayout::CellSize)
      .Field("Spacing", &GridLayout::Spacing)
      .Field("StartCorner", &GridLayout::StartCorner)
      .Field("Constraint", &GridLayout::Constraint)
      .Field("ConstraintCount", &GridLayout::ConstraintCount);
}

}  // namespace Engine
