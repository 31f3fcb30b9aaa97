/*
 * Folds fade groups and masks into one drawing context, object by object. Enter copies the context
 * from above and changes it by the object's own enabled group and mask; Of runs Enter over a
 * graphic's node and each ancestor in turn.
 */
#include "platform/ui/InterfaceContext.h"

#include <algorithm>

#include "platform/ui/ExactComponent.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenRect.h"

namespace Engine::InterfaceContext {

namespace {

bool HasClip(const Rect& r) {
  return r.width > 0 || r.height > 0;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0f, std::min(a.XMax(), b.XMax()) - x),
          std::max(0.0f, std::min(a.YMax(), b.YMax()) - y)};
}

}  // namespace

GraphicDrawContext Enter(const SceneObject& object, const GraphicDrawContext& above) {
  GraphicDrawContext context = above;
  if (const auto* group = GetExactComponent<FadeGroup>(object); group && group->Enabled())
    context.Alpha *= group->Alpha;
  const auto* mask = GetExactComponent<RectMask>(object);
  const auto* rect = mask && mask->Enabled() ? GetExactComponent<ScreenRect>(object) : nullptr;
  if (!rect) return context;
  const Rect own = rect->ScreenRectangle();
  if (!HasClip(above.Clip)) {
    context.Clip = own;
  } else {
    context.Clip = Intersect(above.Clip, own);
  }
  if (context.Clip.width <= 0 || context.Clip.height <= 0) {
    // Later Enter calls only multiply alpha, so the 0 lasts whatever masks follow.
    context.Alpha = 0;  // nothing of it shows; an empty rectangle would mean "no clipping"
    context.Clip = above.Clip;
  }
  return context;
}

GraphicDrawContext Of(const Graphic& graphic) {
  // Products and intersections do not care for order, so the walk can go bottom up.
  GraphicDrawContext context;
  for (const Node* n = &graphic.GetNode(); n; n = n->Parent())
    context = Enter(n->GetSceneObject(), context);
  return context;
}

}  // namespace Engine::InterfaceContext
