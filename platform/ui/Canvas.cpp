/*
 * Gathers the canvases to draw and fits a canvas's node to the screen. PlaceOnScreen takes a
 * Snapshot of everything the placement depends on and returns the cached frame while it equals the
 * stored one; otherwise it rewrites the node's pose and builds a frame with a new stamp.
 * CollectRootCanvases walks both scenes from their roots and sorts what it finds by SortingOrder.
 */
#include "platform/ui/Canvas.h"

#include <cstring>

#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ExactComponent.h"

namespace Engine {

namespace {

// Depth-first, parents before children, which gives the scene order used for ties. An inactive
// object hides its whole subtree, while a disabled canvas is passed over and the search continues
// below it.
void CollectFrom(SceneObject& object, std::vector<Canvas*>& out) {
  if (!object.ActiveSelf()) return;
  if (auto* canvas = GetExactComponent<Canvas>(object); canvas && canvas->IsActiveAndEnabled()) {
    out.push_back(canvas);
    return;  // canvases below draw as part of this one
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    CollectFrom(node.GetChild(i).GetSceneObject(), out);
}

}  // namespace

bool Canvas::IsRootCanvas() const {
  for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
    if (GetExactComponent<Canvas>(n->GetSceneObject())) return false;
  }
  return true;
}

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = GetExactComponent<CanvasScaler>(GetSceneObject());
  if (!scaler || !scaler->Enabled()) return 1;
  const Display& display = Display::Current();
  return scaler->ScaleFactor({static_cast<float>(display.Width()), static_cast<float>(display.Height())});
}

// The matrix is compared byte by byte, so 0 and -0 count as different; that costs no more than
// another placement.
bool Canvas::Inputs::operator==(const Inputs& o) const {
  return Width == o.Width && Height == o.Height && Scaled == o.Scaled &&
         ReferenceResolution == o.ReferenceResolution && Match == o.Match && Pivot == o.Pivot &&
         LocalPosition == o.LocalPosition && LocalScale == o.LocalScale && LocalRotation == o.LocalRotation &&
         std::memcmp(ParentToWorld.m, o.ParentToWorld.m, sizeof(ParentToWorld.m)) == 0;
}

Canvas::Inputs Canvas::Snapshot() const {
  const Display& display = Display::Current();
  const SceneObject& object = GetSceneObject();
  const auto* scaler = GetExactComponent<CanvasScaler>(object);
  const auto* rect = GetExactComponent<ScreenRect>(object);
  const Node& node = GetNode();
  Inputs in;
  in.Width = display.Width();
  in.Height = display.Height();
  in.Scaled = scaler && scaler->Enabled();
  // Without an enabled scaler these fields keep their defaults, so edits to a disabled scaler
  // don't force a new placement.
  if (in.Scaled) {
    in.ReferenceResolution = scaler->ReferenceResolution;
    in.Match = scaler->MatchWidthOrHeight;
  }
  in.Pivot = rect ? rect->Pivot : Vector2{0.5f, 0.5f};
  in.LocalPosition = node.LocalPosition();
  in.LocalScale = node.LocalScale();
  in.LocalRotation = node.LocalRotation();
  if (node.Parent()) in.ParentToWorld = node.Parent()->LocalToWorldMatrix();
  return in;
}

const LayoutFrame& Canvas::PlaceOnScreen() const {
  const Inputs now = Snapshot();
  // A zero stamp marks a frame that has not been built yet, whatever the inputs say.
  if (_frame.Stamp != 0 && now == _inputs) return _frame;
  const Vector2 screen{static_cast<float>(now.Width), static_cast<float>(now.Height)};
  const float scale = ScaleFactor();
  Node& node = GetNode();
  node.SetPosition({screen.x * now.Pivot.x, screen.y * now.Pivot.y, 0});
  node.SetLocalScale({scale, scale, scale});
  // For a 2160 x 3840 screen at scale 2 the size is 1080 x 1920 units. With a centred pivot the
  // node sits at pixel (1080, 1920) and the rectangle starts at (-540, -960).
  const Vector2 size = screen / scale;
  _frame = {node.LocalToWorldMatrix(),
            {-now.Pivot.x * size.x, -now.Pivot.y * size.y, size.x, size.y},
            LayoutFrame::NextStamp()};
  // Taken again because the calls above changed the node's own pose. Storing `now` would make the
  // next call see a difference and place the canvas once more for nothing.
  _inputs = Snapshot();
  return _frame;
}

void Canvas::CollectRootCanvases(SceneManager& scenes, std::vector<Canvas*>& out) {
  out.clear();
  // The active scene comes first, so on equal sorting orders its canvases are drawn before the
  // persistent scene's.
  for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
    for (int i = 0; i < scene->RootCount(); ++i)
      CollectFrom(*scene->GetRoot(i), out);
  }
  // Insertion sort: stable, in place (std::stable_sort may allocate), and the list is short.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* canvas = out[i];
    size_t j = i;
    // Strictly greater, so equal orders never pass each other: 1, 0, 1 becomes 0, 1, 1 with the
    // first 1 still ahead of the second.
    for (; j > 0 && out[j - 1]->SortingOrder > canvas->SortingOrder; --j)
      out[j] = out[j - 1];
    out[j] = canvas;
  }
}

void Canvas::RegisterType() {
  TypeRegistry::Instance().Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::SortingOrder);
}

}  // namespace Engine
