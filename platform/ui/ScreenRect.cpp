#include "platform/ui/ScreenRect.h"

#include <algorithm>

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"

namespace Engine {

namespace {

Rect ScreenPixels() {
  const Display& display = Display::Current();
  return {0, 0, static_cast<float>(display.Width()), static_cast<float>(display.Height())};
}

// The rectangle an element is laid out in, in the space of `node` (world space when null).
struct LayoutParent {
  Node* node = nullptr;
  Rect rect;
};

LayoutParent FindLayoutParent(const Node& node) {
  for (Node* n = node.Parent(); n; n = n->Parent()) {
    SceneObject& object = n->GetSceneObject();
    if (auto* parentRect = object.GetComponent<ScreenRect>()) return {n, parentRect->LocalRectangle()};
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
      return {n, canvas->PlaceOnScreen()};
  }
  return {nullptr, ScreenPixels()};
}

Vector3 ToVector3(Vector2 v, float z = 0) {
  return {v.x, v.y, z};
}

}  // namespace

Rect ScreenRect::Layout() {
  if (const auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
    return canvas->PlaceOnScreen();

  Node& node = GetNode();
  const LayoutParent parent = FindLayoutParent(node);
  const Vector2 areaMin = parent.rect.Position() + Vector2::Scale(parent.rect.Size(), anchorMin);
  const Vector2 areaSize = Vector2::Scale(parent.rect.Size(), anchorMax - anchorMin);
  const Vector2 size = areaSize + sizeDelta;
  Vector2 reference = areaMin + Vector2::Scale(areaSize, pivot);
  if (parent.node != node.Parent()) {
    // Plain objects stand between this element and its layout parent: go through world space.
    const Vector3 world =
        parent.node ? parent.node->TransformPoint(ToVector3(reference)) : ToVector3(reference);
    const Vector3 local = node.Parent() ? node.Parent()->InverseTransformPoint(world) : world;
    reference = {local.x, local.y};
  }

  Vector3 local = node.LocalPosition();
  const Vector2 current{local.x, local.y};
  if (_laidOut && current != _writtenLocal && anchoredPosition == _writtenAnchored) {
    anchoredPosition = current - reference;  // the node was moved directly
  } else {
    local.x = reference.x + anchoredPosition.x;
    local.y = reference.y + anchoredPosition.y;
    node.SetLocalPosition(local);
  }
  _writtenLocal = {local.x, local.y};
  _writtenAnchored = anchoredPosition;
  _laidOut = true;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect ScreenRect::LocalRectangle() const {
  // Reading lays out: the node's pose is a cache of the fields, the parents and the screen.
  return const_cast<ScreenRect*>(this)->Layout();
}

std::array<Vector3, 4> ScreenRect::WorldCorners() const {
  const Rect r = LocalRectangle();
  const Matrix4x4 m = GetNode().LocalToWorldMatrix();
  return {m.MultiplyPoint3x4({r.x, r.y, 0}), m.MultiplyPoint3x4({r.x, r.YMax(), 0}),
          m.MultiplyPoint3x4({r.XMax(), r.YMax(), 0}), m.MultiplyPoint3x4({r.XMax(), r.y, 0})};
}

Rect ScreenRect::ScreenRectangle() const {
  const std::array<Vector3, 4> c = WorldCorners();
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector3& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Rect ScreenRect::ParentRectangle() const {
  for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
    const SceneObject& object = n->GetSceneObject();
    if (const auto* parentRect = object.GetComponent<ScreenRect>()) return parentRect->ScreenRectangle();
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) break;
  }
  return ScreenPixels();
}

bool ScreenRect::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
  LocalRectangle();
  const Node& node = GetNode();
  const Vector3 scale = node.LossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  const Vector3 p = node.InverseTransformPoint(ToVector3(screenPoint, node.Position().z));
  local = {p.x, p.y};
  return true;
}

Vector2 ScreenRect::LocalPointToScreenPoint(Vector2 local) const {
  LocalRectangle();
  const Vector3 p = GetNode().TransformPoint(ToVector3(local));
  return {p.x, p.y};
}

bool ScreenRect::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
  const Rect r = LocalRectangle();
  // Closed on every edge, so a point on a shared edge hits the element drawn on top.
  return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

void ScreenRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const LayoutParent parent = FindLayoutParent(GetNode());
  if (axis == Axis::Horizontal) {
    sizeDelta.x = size - parent.rect.width * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parent.rect.height * (anchorMax.y - anchorMin.y);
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

}  // namespace Engine
