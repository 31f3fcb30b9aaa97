#pragma once
// Settings for a whole interface subtree: its opacity, and whether it takes pointer input.
//   alpha         multiplied into every graphic below (nested groups multiply)
//   interactable  false: nothing below takes pointer events, and buttons below show as disabled
//   blocksInput   false: hit tests pass through everything below, to what lies behind

#include "platform/object/Component.h"

namespace Engine {

class FadeGroup final : public Component {
 public:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksInput = true;

  // Whether everything from `object` up is interactable: no enabled group on the way says otherwise.
  static bool InteractableAt(const SceneObject& object);

  static void RegisterType();
};

}  // namespace Engine
