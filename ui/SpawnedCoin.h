#pragma once
// One flying coin: it flies from where coins were earned to the HUD counter, slow at first and faster
// towards the end, scaled along a curve, and adds its share to the counter when it lands.

#include <functional>

#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Image.h"

namespace KelTemplateNamespace {

class SpawnedCoin : public Engine::Component {
 public:
  using AnimationFinishedDelegate = std::function<void(SpawnedCoin*)>;

  AnimationFinishedDelegate OnAnimationFinished;  // set by the interface: back to the pool

  // Positions in world space; the flight lasts 1 / timeMultiplier seconds of unscaled time.
  void Animate(Engine::Vector3 startPos, Engine::Vector3 destination, const Engine::Curve& scaleCurve,
               float scaleMultiplier, float timeMultiplier, int rewardAmount);
  int RewardAmount() const { return rewardAmount; }

  static void RegisterType();

 protected:
  void Update() override;

 private:
  Engine::Ref<Engine::Image> coinIcon;  // editor-set
  Engine::Vector3 startPos;             // in the space of the coin's parent
  Engine::Vector3 destination;
  const Engine::Curve* scaleCurve = nullptr;  // the interface module's, which outlives every coin
  float scaleMultiplier = 1;
  float t = 0;
  float timeMultiplier = 1;
  int rewardAmount = 0;
};

}  // namespace KelTemplateNamespace
