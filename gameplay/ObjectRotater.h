#pragma once
// Spins its node at a constant rate about its own axes, in game time (it stands still while the game
// is paused).

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

class ObjectRotater : public Engine::Component {
 public:
  Engine::Vector3 RotateDirectionAndSpeed;  // editor-set: degrees per second about the local x, y, z

  static void RegisterType();

 protected:
  void Update() override;
};
