/*
 * Answers whether an object may be interacted with by walking its ancestors, and registers the
 * fade group, the rectangle mask and the non-drawing graphic with the type registry.
 */
#include "platform/ui/FadeGroup.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/RectMask.h"

namespace Engine {

bool FadeGroup::InteractableAt(const SceneObject& object) {
  for (const Node* n = &object.GetNode(); n; n = n->Parent()) {
    const auto* group = GetExactComponent<FadeGroup>(n->GetSceneObject());
    // The walk goes on to the root, since an interactable group does not override a
    // non-interactable one further out; a disabled group has no say.
    if (group && group->Enabled() && !group->Interactable) return false;
  }
  return true;
}

void FadeGroup::RegisterType() {
  TypeRegistry::Instance()
      .Component<FadeGroup>("FadeGroup")
      .Field("alpha", &FadeGroup::Alpha)
      .Field("interactable", &FadeGroup::Interactable)
      .Field("blocksInput", &FadeGroup::BlocksInput);
}

void RectMask::RegisterType() {
  TypeRegistry::Instance().Component<RectMask>("RectMask");
}

void NonDrawingGraphic::RegisterType() {
  TypeRegistry::Instance()
      .Component<NonDrawingGraphic>("NonDrawingGraphic")
      .Field("raycastTarget", &NonDrawingGraphic::RaycastTarget);
}

}  // namespace Engine
