#include "platform/render/FrameRenderer.h"

#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace Engine {

namespace {

void PopulateSubtree(const SceneObject& object, DrawList& list, const GraphicDrawContext& context) {
  if (!object.ActiveSelf()) return;
  for (int i = 0; i < object.ComponentCount(); ++i) {
    const auto* graphic = dynamic_cast<const Graphic*>(&object.GetComponentAt(i));
    if (graphic && graphic->IsActiveAndEnabled()) graphic->PopulateDrawList(list, context);
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    PopulateSubtree(node.GetChild(i).GetSceneObject(), list, context);
}

}  // namespace

void FrameRenderer::CollectCanvases(SceneObject& object) {
  if (!object.ActiveSelf()) return;
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
    _canvases.push_back(canvas);
    return;  // canvases below draw as part of this one
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    CollectCanvases(node.GetChild(i).GetSceneObject());
}

void FrameRenderer::PopulateInterface(SceneManager& scenes, DrawList& list) {
  list.Clear();
  _canvases.clear();
  for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
    for (int i = 0; i < scene->RootCount(); ++i)
      CollectCanvases(*scene->GetRoot(i));
  }
  // Insertion sort: stable, in place (std::stable_sort may allocate), and the list is short.
  for (size_t i = 1; i < _canvases.size(); ++i) {
    const Canvas* canvas = _canvases[i];
    size_t j = i;
    for (; j > 0 && _canvases[j - 1]->sortingOrder > canvas->sortingOrder; --j)
      _canvases[j] = _canvases[j - 1];
    _canvases[j] = canvas;
  }
  for (const Canvas* canvas : _canvases)
    PopulateSubtree(canvas->GetSceneObject(), list, {});
}

void FrameRenderer::Render(SceneManager& scenes, int width, int height) {
  PopulateInterface(scenes, _interface);
  _backend.BeginFrame(width, height, CLEAR_COLOR);
  _backend.Draw(_interface);
  _backend.EndFrame();
}

}  // namespace Engine
