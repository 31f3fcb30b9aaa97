#pragma once
// A named facial expression (fear, relief, pain): a set of blend shapes of the face that together
// make it. The crack controllers play it (DoGesture) or set its strength every frame (ChangeGesture).

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"

class FaceGesture : public Engine::Component {
 public:
  static constexpr float FULL_WEIGHT = 100;  // a blend shape at its full delta

  // Tweens every listed shape, in list order, from its weight at that moment to full over
  // GestureLength seconds of game time, with the tween engine's default ease.
  void DoGesture();
  // Sets every listed shape to value01 (clamped to 0..1) of full at once.
  void ChangeGesture(float value01);

  // editor-set
  std::vector<int> BlendShapeIndexes;  // the shapes of faceMesh that make the expression
  float GestureLength = 1;             // seconds DoGesture takes

  static void RegisterType();

 private:
  bool CheckFace();  // whether there is a face; the first call logs what is wrong with the data

  Engine::Ref<Engine::SkinnedMeshRenderer> faceMesh;  // editor-set

  bool _checked = false;
};
