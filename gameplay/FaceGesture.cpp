/*
 * Drives one group of blend shapes with a common target weight, either tweened or set at once.
 * Both entry points pass through CheckFace first, so without a face they do nothing, and the data
 * is checked once however often they are called.
 */
#include "gameplay/FaceGesture.h"

#include <algorithm>

#include "core/ExtensionFunctions.h"
#include "gameplay/BlendShapeIndex.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

bool FaceGesture::CheckFace() {
  // Later calls skip the logging but still test the mesh, which may have gone since the first
  // call.
  if (_checked) return static_cast<bool>(faceMesh);
  _checked = true;
  if (!faceMesh) {
    Engine::Log::Error("FaceGesture on '" + GetSceneObject().Name() +
                       "' has no faceMesh; the face stays as it is");
    return false;
  }
  // Here the index check serves its log message; the return value tells only whether there is a
  // face.
  for (const int index : BlendShapeIndexes)
    CheckBlendShapeIndex(*faceMesh, index, *this, "BlendShapeIndexes");
  return true;
}

void FaceGesture::DoGesture() {
  if (!CheckFace()) return;
  for (const int index : BlendShapeIndexes)
    KelTemplateNamespace::ExtensionFunctions::DOBlendShapeWeight(*faceMesh, index, FULL_WEIGHT,
                                                                 GestureLength);
}

void FaceGesture::ChangeGesture(float value01) {
  if (!CheckFace()) return;
  // 0.25 gives weight 25; 1.7 is clamped and gives 100.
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
