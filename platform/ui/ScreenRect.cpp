#include "platform/ui/ScreenRect.h"

#include <algorithm>
#include <array>

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/Image.h"

namespace Engine {

namespace {

// The screen as a layout parent: world space, in pixels.
const LayoutFrame& ScreenFrame() {
  static LayoutFrame frame;
  const Display& display = Display::Current();
  const Rect screen(0, 0, static_cast<float>(display.Width()), static_cast<float>(display.Height()));
  if (frame.stamp == 0 || frame.rect != screen) frame = {{}, screen, LayoutFrame::NextStamp()};
  return frame;
}

struct LayoutParent {
  const Node* node = nullptr;  // null: the screen
  const LayoutFrame* frame = nullptr;
};

LayoutParent FindLayoutParent(const Node& node) {
  for (const Node* n = node.Parent(); n; n = n->Parent()) {
    const SceneObject& object = n->GetSceneObject();
    if (const auto* parentRect = GetExactComponent<ScreenRect>(object))
      return {n, &parentRect->CurrentLayout()};
    if (const auto* canvas = GetExactComponent<Canvas>(object); canvas && canvas->IsRootCanvas())
      return {n, &canvas->PlaceOnScreen()};
  }
  return {nullptr, &ScreenFrame()};
}

Vector3 ToVector3(Vector2 v, float z = 0) {
  return {v.x, v.y, z};
}

}  // namespace

std::array<Vector3, 4> LayoutFrame::WorldCorners() const {
  const Matrix4x4& m = localToWorld;
  return {m.MultiplyPoint3x4({rect.x, rect.y, 0}), m.MultiplyPoint3x4({rect.x, rect.YMax(), 0}),
          m.MultiplyPoint3x4({rect.XMax(), rect.YMax(), 0}), m.MultiplyPoint3x4({rect.XMax(), rect.y, 0})};
}

Rect LayoutFrame::ScreenBounds() const {
  const std::array<Vector3, 4> c = WorldCorners();
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector3& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool LayoutFrame::ToLocal(Vector2 screenPoint, Vector2& local) const {
  const Matrix4x4& m = localToWorld;
  if (m.m[0][1] == 0 && m.m[1][0] == 0) {  // no rotation about z, the usual case
    if (m.m[0][0] == 0 || m.m[1][1] == 0) return false;
    local = {(screenPoint.x - m.m[3][0]) / m.m[0][0], (screenPoint.y - m.m[3][1]) / m.m[1][1]};
    return true;
  }
  if (m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0] == 0) return false;
  const Vector3 p = m.Inverse().MultiplyPoint3x4(ToVector3(screenPoint, m.m[3][2]));
  local = {p.x, p.y};
  return true;
}

bool LayoutFrame::Contains(Vector2 screenPoint) const {
  Vector2 p;
  return ToLocal(screenPoint, p) && p.x >= rect.x && p.x <= rect.XMax() && p.y >= rect.y &&
         p.y <= rect.YMax();
}

uint64_t LayoutFrame::NextStamp() {
  static uint64_t last = 0;
  return ++last;
}

ScreenRect::Inputs ScreenRect::Snapshot(const Node* parent, uint64_t parentStamp) const {
  const Node& node = GetNode();
  return {anchorMin,
          anchorMax,
          pivot,
          anchoredPosition,
          sizeDelta,
          node.LocalPosition(),
          node.LocalScale(),
          node.LocalRotation(),
          parent,
          parentStamp};
}

const LayoutFrame& ScreenRect::CurrentLayout() const {
  if (const auto* canvas = GetExactComponent<Canvas>(GetSceneObject()); canvas && canvas->IsRootCanvas())
    return canvas->PlaceOnScreen();
  const LayoutParent parent = FindLayoutParent(GetNode());
  return LayoutWithin(parent.node, *parent.frame);
}

const LayoutFrame& ScreenRect::LayoutWithin(const Node* parent, const LayoutFrame& frame) const {
  // Reading lays out: the node's pose is a cache of the fields, the parents and the screen.
  return const_cast<ScreenRect*>(this)->Relayout(parent, frame);
}

const LayoutFrame& ScreenRect::Relayout(const Node* parentNode, const LayoutFrame& parentFrame) {
  Node& node = GetNode();
  const bool direct = parentNode == node.Parent();
  const Inputs now = Snapshot(node.Parent(), parentFrame.stamp);
  if (_frame.stamp != 0 && direct && now == _inputs) return _frame;

  const Rect& area = parentFrame.rect;
  const Vector2 areaMin = area.Position() + Vector2::Scale(area.Size(), anchorMin);
  const Vector2 areaSize = Vector2::Scale(area.Size(), anchorMax - anchorMin);
  const Vector2 size = areaSize + sizeDelta;
  Vector2 reference = areaMin + Vector2::Scale(areaSize, pivot);
  if (!direct) {
    // Plain objects stand between this element and its layout parent: go through world space.
    const Vector3 world = parentFrame.localToWorld.MultiplyPoint3x4(ToVector3(reference));
    const Vector3 local = node.Parent() ? node.Parent()->InverseTransformPoint(world) : world;
    reference = {local.x, local.y};
  }

  Vector3 local = node.LocalPosition();
  if (_frame.stamp != 0 && now.localPosition != _inputs.localPosition &&
      anchoredPosition == _inputs.anchoredPosition) {
    anchoredPosition = Vector2{local.x, local.y} - reference;  // the node was moved directly
  } else {
    local.x = reference.x + anchoredPosition.x;
    local.y = reference.y + anchoredPosition.y;
    node.SetLocalPosition(local);
  }
  const Matrix4x4 localToWorld =
      direct ? parentFrame.localToWorld * Matrix4x4::TRS(local, node.LocalRotation(), node.LocalScale())
             : node.LocalToWorldMatrix();
  _frame = {localToWorld, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, LayoutFrame::NextStamp()};
  _inputs = Snapshot(node.Parent(), parentFrame.stamp);
  return _frame;
}

Rect ScreenRect::LocalRectangle() const {
  return CurrentLayout().rect;
}

std::array<Vector3, 4> ScreenRect::WorldCorners() const {
  return CurrentLayout().WorldCorners();
}

Rect ScreenRect::ScreenRectangle() const {
  return CurrentLayout().ScreenBounds();
}

Rect ScreenRect::ParentRectangle() const {
  for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
    const SceneObject& object = n->GetSceneObject();
    if (const auto* parentRect = GetExactComponent<ScreenRect>(object)) return parentRect->ScreenRectangle();
    if (const auto* canvas = GetExactComponent<Canvas>(object); canvas && canvas->IsRootCanvas()) break;
  }
  return ScreenFrame().rect;
}

bool ScreenRect::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
  return CurrentLayout().ToLocal(screenPoint, local);
}

Vector2 ScreenRect::LocalPointToScreenPoint(Vector2 local) const {
  const Vector3 p = CurrentLayout().localToWorld.MultiplyPoint3x4(ToVector3(local));
  return {p.x, p.y};
}

bool ScreenRect::ContainsScreenPoint(Vector2 screenPoint) const {
  return CurrentLayout().Contains(screenPoint);
}

void ScreenRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect area = FindLayoutParent(GetNode()).frame->rect;
  if (axis == Axis::Horizontal) {
    sizeDelta.x = size - area.width * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - area.height * (anchorMax.y - anchorMin.y);
  }
}

Graphic* ScreenRect::ObjectGraphic() const {
  const SceneObject& object = GetSceneObject();
  if (_graphicKey != object.ComponentCount()) {
    _graphicKey = object.ComponentCount();
    _graphic = nullptr;
    for (int i = object.ComponentCount(); i-- > 0 && !_graphic;) {
      auto* g = dynamic_cast<Graphic*>(&object.GetComponentAt(i));
      if (g && !Object::IsNone(g)) _graphic = g;
    }
  }
  return _graphic.Get();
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
