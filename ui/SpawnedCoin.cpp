#include "ui/SpawnedCoin.h"

#include <algorithm>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Random.h"
#include "platform/ui/ScreenRect.h"
#include "ui/CurrencyIconHolder.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {
constexpr float MAX_TILT = 15;  // degrees either way about the view axis
}  // namespace

void SpawnedCoin::Animate(Engine::Vector3 startPosition, Engine::Vector3 destinationPosition,
                          const Engine::Curve& curve, float scale, float speed, int reward) {
  // Interface nodes follow their layout only when it is read. Reading the coin's own lays out its
  // parent too, and keeps the first read from putting the coin back where its data placed it.
  Engine::Node& node = GetNode();
  if (const auto* rect = GetComponent<Engine::ScreenRect>()) {
    rect->CurrentLayout();
  } else if (node.Parent()) {
    if (const auto* parentRect = node.Parent()->GetSceneObject().GetComponent<Engine::ScreenRect>())
      parentRect->CurrentLayout();
  }
  const Engine::Node* parent = node.Parent();
  startPos = parent ? parent->InverseTransformPoint(startPosition) : startPosition;
  destination = parent ? parent->InverseTransformPoint(destinationPosition) : destinationPosition;
  scaleCurve = &curve;
  scaleMultiplier = scale;
  timeMultiplier = speed;
  rewardAmount = reward;
  node.SetLocalEulerAngles({0, 0, Engine::Random::Range(-MAX_TILT, MAX_TILT)});
  if (Engine::Sprite* icon = CurrencyIconHolder::Icon(); icon && coinIcon) coinIcon->Sprite = icon;
  t = 0;
  Update();
}

// Slow at first and faster towards the counter (k = t * t); landing hands the coin back.
void SpawnedCoin::Update() {
  t += Engine::Time::UnscaledDeltaTime() * timeMultiplier;
  if (t < 1) {
    const float k = t * t;
    GetNode().SetLocalPosition(startPos + (destination - startPos) * k);
    const float scale = (scaleCurve ? scaleCurve->Evaluate(t) : 1) * scaleMultiplier;
    GetNode().SetLocalScale({scale, scale, scale});
    return;
  }
  if (UIModule* ui = KelTemplate::UI())
    ui->SetTotalCoins(std::max<int64_t>(0, ui->DisplayedTotalCoins() + rewardAmount), true);
  if (OnAnimationFinished) {
    OnAnimationFinished(this);
  } else {
    GetSceneObject().SetActive(false);  // a coin outside the pool lands once all the same
  }
}

void SpawnedCoin::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<SpawnedCoin>("SpawnedCoin")
      .Field("coinIcon", &SpawnedCoin::coinIcon);
}

}  // namespace KelTemplateNamespace
