#pragma once
// The physics settings of a scene, set in its data: gravity, the length of a physics step and the
// layer pairs that never meet. They apply to the world's physics when the component is enabled
// and stay until something sets them again (another scene's settings, or code).

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace Engine {

struct LayerPair {
  int LayerA = 0;
  int LayerB = 0;
};

class PhysicsSettings final : public Component {
 public:
  Vector3 Gravity{0, -9.81f, 0};             // metres per second squared
  float FixedDeltaTime = 0.02f;              // seconds of game time per physics step
  std::vector<LayerPair> IgnoredLayerPairs;  // every other pair meets

  static void RegisterType();

 protected:
  void OnEnable() override;
};

}  // namespace Engine
