#include "platform/render/FrameRenderer.h"

#include "platform/object/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceContext.h"

namespace Engine {

namespace {

// Draws an object's graphics and then its children's, each with the fade groups' alpha and the masks'
// clip of everything above it and of its own object.
void PopulateSubtree(const SceneObject& object, DrawList& list, const GraphicDrawContext& above) {
  if (!object.ActiveSelf()) return;
  const GraphicDrawContext context = InterfaceContext::Enter(object, above);
  if (context.Alpha <= 0) return;  // faded out or clipped away: nothing below shows
  for (int i = 0; i < object.ComponentCount(); ++i) {
    const auto* graphic = dynamic_cast<const Graphic*>(&object.GetComponentAt(i));
    if (graphic && graphic->IsActiveAndEnabled()) graphic->PopulateDrawList(list, context);
  }
  const Node& node = object.GetNode();
  for (int i = 0; i < node.ChildCount(); ++i)
    PopulateSubtree(node.GetChild(i).GetSceneObject(), list, context);
}

}  // namespace

void FrameRenderer::PopulateInterface(SceneManager& scenes, DrawList& list) {
  list.Clear();
  Canvas::CollectRootCanvases(scenes, _canvases);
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
