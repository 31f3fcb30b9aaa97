#pragma once
// The level's view while the shop screen is open over it: enables its virtual camera (of a higher
// priority than the level's) exactly while the shop menu is visible, so the camera brain frames the
// patient above the shop's panel and the player sees the previewed item on it; when the shop
// closes, the level's camera takes over again.

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/rig/VirtualCamera.h"

class ShopCamera : public Engine::Component {
 public:
  Engine::Ref<Engine::VirtualCamera> VirtualCamera;  // editor-set: the shop's view of the patient

  static void RegisterType();

 protected:
  void Update() override;
};
