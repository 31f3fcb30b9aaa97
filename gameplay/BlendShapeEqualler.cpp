/*
 * Copies one blend shape's weight from TargetSkin to MySkin in each LateUpdate, after a one-time
 * check of the setup that logs what is wrong.
 */
#include "gameplay/BlendShapeEqualler.h"

#include "gameplay/BlendShapeIndex.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void BlendShapeEqualler::LateUpdate() {
  if (!_checked) {
    // Set before the checks, so that a wrong setup is logged once and not every frame.
    _checked = true;
    if (!TargetSkin || !MySkin) {
      Engine::Log::Error("BlendShapeEqualler on '" + GetSceneObject().Name() +
                         "' needs both TargetSkin and MySkin");
    } else {
      CheckBlendShapeIndex(*TargetSkin, TargetBlendShapeIndex, *this, "TargetBlendShapeIndex");
      CheckBlendShapeIndex(*MySkin, MyBlendShapeIndex, *this, "MyBlendShapeIndex");
    }
  }
  // Tested at every step, because a renderer destroyed later leaves its reference empty.
  if (!TargetSkin || !MySkin) return;
  MySkin->SetBlendShapeWeight(MyBlendShapeIndex, TargetSkin->GetBlendShapeWeight(TargetBlendShapeIndex));
}

void BlendShapeEqualler::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<BlendShapeEqualler>("BlendShapeEqualler")
      .Field("TargetSkin", &BlendShapeEqualler::TargetSkin)
      .Field("TargetBlendShapeIndex", &BlendShapeEqualler::TargetBlendShapeIndex)
      .Field("MySkin", &BlendShapeEqualler::MySkin)
      .Field("MyBlendShapeIndex", &BlendShapeEqualler::MyBlendShapeIndex);
}
