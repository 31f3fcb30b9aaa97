#pragma once
// Shows one of a set of alternatives (hair styles, glasses or none, a beard) chosen at random when
// the component is created; the others are switched off.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class RandomObjectOpener : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> Objects;  // editor-set: the alternatives

  static void RegisterType();

 protected:
  void Awake() override;
};
