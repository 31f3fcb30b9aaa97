#pragma once
// Lets a kinematic body go: ReleaseDelay seconds of game time after the level starts, the body turns
// dynamic and gravity and contacts take it (a ball waiting on a shelf drops), unless the level has
// ended by then. In a scene without a level flow the delay counts from the component's enabling.

#include "platform/loop/Routine.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/RigidBody.h"

class BodyRelease : public Engine::Component {
 public:
  // editor-set
  Engine::Ref<Engine::RigidBody> Body;
  float ReleaseDelay = 1.5f;  // seconds of game time

  static void RegisterType();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartCountdown();
  Engine::Routine ReleaseAfterDelay();
};
