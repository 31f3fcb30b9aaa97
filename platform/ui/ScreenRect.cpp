/*
 * Works out where interface rectangles lie from their anchors, pivot, position and size, at the
 * moment they are read. CurrentLayout finds the nearest layout parent, whose own layout is brought
 * up to date on the way, and Relayout returns the cached frame or computes a new one and moves the
 * node. Each new frame carries a fresh stamp that children compare with the one they last saw, so
 * a change higher up reaches them at their next read. Setting a field therefore moves nothing
 * until something asks for the layout.
 */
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
  const Engine::Rect screen(0, 0, static_cast<float>(display.Width()), static_cast<float>(display.Height()));
  // The stamp is renewed only when the display size changes, so elements laid out against the
  // screen can keep their cached frames.
  if (frame.Stamp == 0 || frame.Rect != screen) frame = {{}, screen, LayoutFrame::NextStamp()};
  return frame;
}

struct LayoutParent {
  const Engine::Node* Node = nullptr;  // null: the screen
  const LayoutFrame* Frame = nullptr;
};

// The nearest ancestor with a screen rectangle or a root canvas wins, and plain objects between
// are passed over. Asking that ancestor for its layout climbs further in the same way.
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

// The corners run bottom left, top left, top right, bottom right in the element's own axes.
std::array<Vector3, 4> LayoutFrame::WorldCorners() const {
  const Matrix4x4& m = LocalToWorld;
  return {m.MultiplyPoint3x4({Rect.x, Rect.y, 0}), m.MultiplyPoint3x4({Rect.x, Rect.YMax(), 0}),
          m.MultiplyPoint3x4({Rect.XMax(), Rect.YMax(), 0}), m.MultiplyPoint3x4({Rect.XMax(), Rect.y, 0})};
}

// World units are screen pixels here, so the corners need no projection. A 10 by 10 square turned
// by 45 degrees has bounds about 14.1 wide.
Engine::Rect LayoutFrame::ScreenBounds() const {
  const std::array<Vector3, 4> c = WorldCorners();
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector3& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// Returns false and leaves `local` untouched when the element is flattened to a line or point on
// screen, since no single local point then matches.
bool LayoutFrame::ToLocal(Vector2 screenPoint, Vector2& local) const {
  const Matrix4x4& m = LocalToWorld;
  if (m.m[0][1] == 0 && m.m[1][0] == 0) {  // no rotation about z, the usual case
    if (m.m[0][0] == 0 || m.m[1][1] == 0) return false;
    // The matrix is indexed column first, with the translation in m[3]: at translation 100 and
    // scale 2, screen x 140 is local x 20.
    local = {(screenPoint.x - m.m[3][0]) / m.m[0][0], (screenPoint.y - m.m[3][1]) / m.m[1][1]};
    return true;
  }
  if (m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0] == 0) return false;
  // The screen point has no depth, so it takes that of the element's origin.
  const Vector3 p = m.Inverse().MultiplyPoint3x4(ToVector3(screenPoint, m.m[3][2]));
  local = {p.x, p.y};
  return true;
}

// All four edges count as inside, so a point on the border shared by two elements is in both.
bool LayoutFrame::Contains(Vector2 screenPoint) const {
  Vector2 p;
  return ToLocal(screenPoint, p) && p.x >= Rect.x && p.x <= Rect.XMax() && p.y >= Rect.y &&
         p.y <= Rect.YMax();
}

uint64_t LayoutFrame::NextStamp() {
  // One counter serves every frame. Stamps start at 1, which leaves 0 to mark a frame that was
  // never computed.
  static uint64_t last = 0;
  return ++last;
}

// Gathers what a direct child's layout depends on. A new input to Relayout must be added here too,
// or a change to it would leave the old frame in use.
ScreenRect::Inputs ScreenRect::Snapshot(const Node* parent, uint64_t parentStamp) const {
  const Node& node = GetNode();
  return {AnchorMin,
          AnchorMax,
          Pivot,
          AnchoredPosition,
          SizeDelta,
          node.LocalPosition(),
          node.LocalScale(),
          node.LocalRotation(),
          parent,
          parentStamp};
}

const LayoutFrame& ScreenRect::CurrentLayout() const {
  // On a root canvas's own object the canvas decides the place, and the anchor fields are not
  // consulted.
  if (const auto* canvas = GetExactComponent<Canvas>(GetSceneObject()); canvas && canvas->IsRootCanvas())
    return canvas->PlaceOnScreen();
  const LayoutParent parent = FindLayoutParent(GetNode());
  return LayoutWithin(parent.Node, *parent.Frame);
}

const LayoutFrame& ScreenRect::LayoutWithin(const Node* parent, const LayoutFrame& frame) const {
  // Reading lays out: the node's pose is a cache of the fields, the parents and the screen.
  return const_cast<ScreenRect*>(this)->Relayout(parent, frame);
}

const LayoutFrame& ScreenRect::Relayout(const Node* parentNode, const LayoutFrame& parentFrame) {
  Node& node = GetNode();
  // True when the node's parent is itself the layout parent, or when both are null and the screen
  // is the parent.
  const bool direct = parentNode == node.Parent();
  const Inputs now = Snapshot(node.Parent(), parentFrame.Stamp);
  // Without a direct parent the cache is skipped: a plain object in between may have moved, and
  // the snapshot does not record that.
  if (_frame.Stamp != 0 && direct && now == _inputs) return _frame;

  const Engine::Rect& area = parentFrame.Rect;
  // Take a parent rectangle from x -100, 200 wide, with anchors 0.25 and 0.75, size delta 20 and
  // pivot 0.5. The anchored area starts at -50 and is 100 wide, the element is 120 wide, and the
  // reference point is x 0.
  const Vector2 areaMin = area.Position() + Vector2::Scale(area.Size(), AnchorMin);
  const Vector2 areaSize = Vector2::Scale(area.Size(), AnchorMax - AnchorMin);
  const Vector2 size = areaSize + SizeDelta;
  Vector2 reference = areaMin + Vector2::Scale(areaSize, Pivot);
  if (!direct) {
    // Plain objects stand between this element and its layout parent: go through world space.
    const Vector3 world = parentFrame.LocalToWorld.MultiplyPoint3x4(ToVector3(reference));
    const Vector3 local = node.Parent() ? node.Parent()->InverseTransformPoint(world) : world;
    reference = {local.x, local.y};
  }

  Vector3 local = node.LocalPosition();
  // The node's position counts as the newer one only if it changed while the anchored position did
  // not. If both changed, or on the first layout, the anchored position wins. The node's z is kept
  // either way.
  if (_frame.Stamp != 0 && now.LocalPosition != _inputs.LocalPosition &&
      AnchoredPosition == _inputs.AnchoredPosition) {
    AnchoredPosition = Vector2{local.x, local.y} - reference;  // the node was moved directly
  } else {
    local.x = reference.x + AnchoredPosition.x;
    local.y = reference.y + AnchoredPosition.y;
    node.SetLocalPosition(local);
  }
  const Matrix4x4 localToWorld =
      direct ? parentFrame.LocalToWorld * Matrix4x4::TRS(local, node.LocalRotation(), node.LocalScale())
             : node.LocalToWorldMatrix();
  // The node's origin is the pivot, so the rectangle is relative to it: width 120 with pivot 0.5
  // starts at x -60.
  _frame = {localToWorld, {-Pivot.x * size.x, -Pivot.y * size.y, size.x, size.y}, LayoutFrame::NextStamp()};
  // Taken again because either the anchored position or the node has just been written. Storing
  // `now` would make the next read mistake this move for one made directly on the node.
  _inputs = Snapshot(node.Parent(), parentFrame.Stamp);
  return _frame;
}

Engine::Rect ScreenRect::LocalRectangle() const {
  return CurrentLayout().Rect;
}

std::array<Vector3, 4> ScreenRect::WorldCorners() const {
  return CurrentLayout().WorldCorners();
}

Engine::Rect ScreenRect::ScreenRectangle() const {
  return CurrentLayout().ScreenBounds();
}

// Gives the parent's bounds in screen pixels, not in the parent's own units. Meeting a root canvas
// without a screen rectangle ends the search with the whole screen.
Engine::Rect ScreenRect::ParentRectangle() const {
  for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
    const SceneObject& object = n->GetSceneObject();
    if (const auto* parentRect = GetExactComponent<ScreenRect>(object)) return parentRect->ScreenRectangle();
    if (const auto* canvas = GetExactComponent<Canvas>(object); canvas && canvas->IsRootCanvas()) break;
  }
  return ScreenFrame().Rect;
}

bool ScreenRect::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
  return CurrentLayout().ToLocal(screenPoint, local);
}

Vector2 ScreenRect::LocalPointToScreenPoint(Vector2 local) const {
  const Vector3 p = CurrentLayout().LocalToWorld.MultiplyPoint3x4(ToVector3(local));
  return {p.x, p.y};
}

bool ScreenRect::ContainsScreenPoint(Vector2 screenPoint) const {
  return CurrentLayout().Contains(screenPoint);
}

void ScreenRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
  // Solves the size formula of Relayout for the delta: a wanted width of 120 in a parent 200 wide
  // with an anchor span of 0.5 gives 120 - 100 = 20.
  const Engine::Rect area = FindLayoutParent(GetNode()).Frame->Rect;
  if (axis == Axis::Horizontal) {
    SizeDelta.x = size - area.width * (AnchorMax.x - AnchorMin.x);
  } else {
    SizeDelta.y = size - area.height * (AnchorMax.y - AnchorMin.y);
  }
}

Graphic* ScreenRect::ObjectGraphic() const {
  const SceneObject& object = GetSceneObject();
  // The search, with a cast per component, runs again only when the number of components differs
  // from the last time. Finding no graphic is remembered as well.
  if (_graphicKey != object.ComponentCount()) {
    _graphicKey = object.ComponentCount();
    _graphic = nullptr;
    // Goes from the last component backwards, so of several graphics the last one is taken.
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
      .Field("anchorMin", &ScreenRect::AnchorMin)
      .Field("anchorMax", &ScreenRect::AnchorMax)
      .Field("pivot", &ScreenRect::Pivot)
      .Field("anchoredPosition", &ScreenRect::AnchoredPosition)
      .Field("sizeDelta", &ScreenRect::SizeDelta);
}

}  // namespace Engine
