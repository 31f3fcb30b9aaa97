#pragma once
// Mirrors one blend shape onto another mesh (a blink onto the eyelashes, a face shape onto the
// beard): every frame the target shape's weight is written to this component's shape.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"

class BlendShapeEqualler : public Engine::Component {
 public:
  // editor-set
  Engine::Ref<Engine::SkinnedMeshRenderer> TargetSkin;  // read
  int TargetBlendShapeIndex = 0;
  Engine::Ref<Engine::SkinnedMeshRenderer> MySkin;  // written
  int MyBlendShapeIndex = 0;

  static void RegisterType();

 protected:
  // After the tweens and timed sequences, which drive the shapes it reads, so the copy is never a
  // frame behind.
  void LateUpdate() override;

 private:
  bool _checked = false;  // the data, at the first step
};
