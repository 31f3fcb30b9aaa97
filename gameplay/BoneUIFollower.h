#pragma once
// Lets a bone follow an interface element instead of the finger: while following, the bone is dragged
// to the element's bottom-left corner every frame. StartFollow and StopFollow are meant for scene
// and animation events.

#include "gameplay/BoneMonitor.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/ScreenRect.h"

class BoneUIFollower : public Engine::Component {
 public:
  void StartFollow() { _follow = true; }
  void StopFollow() { _follow = false; }

  static void RegisterType();

 protected:
  void Start() override;  // checks the references
  void Update() override;

 private:
  // editor-set
  Engine::Ref<BoneMonitor> boneMonitor;
  Engine::Ref<Engine::ScreenRect> screenRect;

  bool _follow = false;
};
