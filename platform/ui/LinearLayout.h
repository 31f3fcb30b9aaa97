#pragma once
// Places children one after the other, downwards (VerticalLayout) or to the right
// (HorizontalLayout), each with its own size.

#include "platform/ui/LayoutGroup.h"

namespace Engine {

class LinearLayout : public LayoutGroup {
 public:
  float Spacing = 0;              // pixels between children
  bool StretchCrossAxis = false;  // children take the padded width (vertical) or height (horizontal)

  static void RegisterType();

 protected:
  explicit LinearLayout(bool vertical) : _vertical(vertical) {}
  Vector2 Measure(Vector2 areaSize) const override;
  void Arrange(const Rect& area) override;
  bool GrowsVertically() const override { return _vertical; }

 private:
  bool _vertical;
};

class VerticalLayout final : public LinearLayout {
 public:
  VerticalLayout() : LinearLayout(true) {}
};

class HorizontalLayout final : public LinearLayout {
 public:
  HorizontalLayout() : LinearLayout(false) {}
};

}  // namespace Engine
