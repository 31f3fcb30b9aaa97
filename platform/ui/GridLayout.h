#pragma once
// Places children in a grid of equal cells, row by row from the start corner. The number of
// columns is fixed, or as many as fit the width.

#include "platform/math/Vector2.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

class GridLayout final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class ColumnConstraint { Flexible = 0, FixedColumnCount = 1 };

  Vector2 CellSize{100, 100};  // pixels
  Vector2 Spacing;             // pixels between cells
  Corner StartCorner = Corner::UpperLeft;
  ColumnConstraint Constraint = ColumnConstraint::Flexible;
  int ConstraintCount = 2;  // columns, for FixedColumnCount

  // Columns in a padded area of that width (at least 1).
  int ColumnCount(float areaWidth) const;

  static void RegisterType();

 protected:
  Vector2 Measure(Vector2 areaSize) const override;
  void Arrange(const Rect& area) override;
};

}  // namespace Engine
