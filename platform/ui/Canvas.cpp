#include "platform/ui/Canvas.h"

#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Display.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

namespace {

void CollectFrom(SceneObject& object, std::vector<Canvas*>& out) {
  if (!object.ActiveSelf()) return;
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
    out.push_back(canvas);
    return;  // canvases below draw as part of this one
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    CollectFrom(node.GetChild(i).GetSceneObject(), out);
}

}  // namespace

bool Canvas::IsRootCanvas() const {
  const Node* parent = GetNode().Parent();
  return !parent || !parent->GetSceneObject().GetComponentInParent<Canvas>(true);
}

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->Enabled()) return 1;
  const Display& display = Display::Current();
  return scaler->ScaleFactor({static_cast<float>(display.Width()), static_cast<float>(display.Height())});
}

Rect Canvas::PlaceOnScreen() const {
  const Display& display = Display::Current();
  const Vector2 screen{static_cast<float>(display.Width()), static_cast<float>(display.Height())};
  const ScreenRect* rect = GetComponent<ScreenRect>();
  const Vector2 pivot = rect ? rect->pivot : Vector2{0.5f, 0.5f};
  const float scale = ScaleFactor();
  Node& node = GetNode();
  node.SetPosition({screen.x * pivot.x, screen.y * pivot.y, 0});
  node.SetLocalScale({scale, scale, scale});
  const Vector2 size = screen / scale;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void Canvas::CollectRootCanvases(SceneManager& scenes, std::vector<Canvas*>& out) {
  out.clear();
  for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
    for (int i = 0; i < scene->RootCount(); ++i)
      CollectFrom(*scene->GetRoot(i), out);
  }
  // Insertion sort: stable, in place (std::stable_sort may allocate), and the list is short.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* canvas = out[i];
    size_t j = i;
    for (; j > 0 && out[j - 1]->sortingOrder > canvas->sortingOrder; --j)
      out[j] = out[j - 1];
    out[j] = canvas;
  }
}

void Canvas::RegisterType() {
  TypeRegistry::Instance().Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace Engine
