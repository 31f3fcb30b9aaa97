#include "platform/ui/ScreenRect.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"

namespace Engine {

Rect ScreenRect::ParentRectangle() const {
  const Display& display = Display::Current();
  const Rect screen(0, 0, static_cast<float>(display.Width()), static_cast<float>(display.Height()));
  if (GetComponent<Canvas>()) return screen;
  for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
    if (const auto* parent = n->GetSceneObject().GetComponent<ScreenRect>()) return parent->ScreenRectangle();
  }
  return screen;
}

Rect ScreenRect::ScreenRectangle() const {
  if (GetComponent<Canvas>()) return ParentRectangle();  // a canvas covers the screen
  const Rect parent = ParentRectangle();
  const Vector2 areaMin = parent.Position() + Vector2::Scale(parent.Size(), anchorMin);
  const Vector2 areaMax = parent.Position() + Vector2::Scale(parent.Size(), anchorMax);
  const Vector2 size = areaMax - areaMin + sizeDelta;
  const Vector2 anchorPoint = areaMin + Vector2::Scale(areaMax - areaMin, pivot);
  const Vector2 position = anchorPoint + anchoredPosition - Vector2::Scale(size, pivot);
  return {position.x, position.y, size.x, size.y};
}

void ScreenRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect parent = ParentRectangle();
  if (axis == Axis::Horizontal) {
    sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
  }
}

void ScreenRect::RegisterType() {
  TypeRegistry::Instance()
      .Component<ScreenRect>("ScreenRect")
      .Field("anchorMin", &ScreenRect::anchorMin)
      .Field("anchorMax", &ScreenRect::anchorMax)
      .Field("pivot", &ScreenRect::pivot)
      .Field("anchoredPosition", &ScreenRect::anchoredPosition)
      .Field("sizeDelta", &ScreenRect::sizeDelta);
}

void Canvas::RegisterType() {
  TypeRegistry::Instance().Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace Engine
