/*
 * Spreads one random weight over a list of shapes, which may sit on different meshes. A bad entry
 * is logged and passed over, and the rest still get the weight.
 */
#include "gameplay/RandomBlendShape.h"

#include "gameplay/BlendShapeIndex.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

void RandomBlendShape::SetRandomBlendShape() {
  // Drawn once, outside the loop, so the shapes stay in step: a draw of 40 puts every valid entry
  // at 40. Drawing per entry would mix unrelated strengths.
  const float amount = Engine::Random::Range(0.0f, MAX_WEIGHT);
  for (const RandomBlendShapeData& shape : randomBlendShapes) {
    if (!shape.SkinnedMesh) {
      Engine::Log::Error("RandomBlendShape on '" + GetSceneObject().Name() +
                         "' lists a shape without a skinnedMesh");
    } else if (CheckBlendShapeIndex(*shape.SkinnedMesh, shape.Index, *this, "randomBlendShapes index")) {
      shape.SkinnedMesh->SetBlendShapeWeight(shape.Index, amount);
    }
  }
}

void RandomBlendShape::RegisterType() {
  Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
  registry.Record<RandomBlendShapeData>("RandomBlendShapeData")
      .Field("skinnedMesh", &RandomBlendShapeData::SkinnedMesh)
      .Field("index", &RandomBlendShapeData::Index);
  registry.Component<RandomBlendShape>("RandomBlendShape")
      .Field("randomBlendShapes", &RandomBlendShape::randomBlendShapes);
}
