#pragma once
// Gives a set of blend shapes one random weight when it starts, so each patient looks a little
// different (a rounder face, a heavier brow).

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"

// One shape that takes the weight.
struct RandomBlendShapeData {
  Engine::Ref<Engine::SkinnedMeshRenderer> SkinnedMesh;
  int Index = 0;
};

class RandomBlendShape : public Engine::Component {
 public:
  static constexpr float MAX_WEIGHT = 100;

  // Draws one weight uniformly from 0 to 100 (both included) and gives it to every listed shape.
  void SetRandomBlendShape();

  static void RegisterType();

 protected:
  void Start() override { SetRandomBlendShape(); }

 private:
  std::vector<RandomBlendShapeData> randomBlendShapes;  // editor-set
};
