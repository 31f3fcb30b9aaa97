#include "gameplay/FaceGesture.h"

#include <algorithm>

#include "core/ExtensionFunctions.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

bool FaceGesture::HasFace() {
  if (faceMesh) return true;
  if (!_missingFaceReported) {
    Engine::Log::Error("FaceGesture on '" + GetSceneObject().Name() +
                       "' has no faceMesh; the face stays as it is");
    _missingFaceReported = true;
  }
  return false;
}

void FaceGesture::DoGesture() {
  if (!HasFace()) return;
  for (const int index : BlendShapeIndexes)
    KelTemplateNamespace::ExtensionFunctions::DOBlendShapeWeight(*faceMesh, index, FULL_WEIGHT,
                                                                 GestureLength);
}

void FaceGesture::ChangeGesture(float value01) {
  if (!HasFace()) return;
  const float weight = std::clamp(value01, 0.0f, 1.0f) * FULL_WEIGHT;
  for (const int index : BlendShapeIndexes)
    faceMesh->SetBlendShapeWeight(index, weight);
}

void FaceGesture::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<FaceGesture>("FaceGesture")
      .Field("faceMesh", &FaceGesture::faceMesh)
      .Field("BlendShapeIndexes", &FaceGesture::BlendShapeIndexes)
      .Field("GestureLength", &FaceGesture::GestureLength);
}
