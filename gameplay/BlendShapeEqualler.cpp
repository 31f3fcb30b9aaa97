#include "gameplay/BlendShapeEqualler.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

void BlendShapeEqualler::LateUpdate() {
  if (!TargetSkin || !MySkin) {
    if (!_missingSkinReported) {
      Engine::Log::Error("BlendShapeEqualler on '" + GetSceneObject().Name() +
                         "' needs both TargetSkin and MySkin");
      _missingSkinReported = true;
    }
    return;
  }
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
