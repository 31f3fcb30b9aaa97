#include "ui/SpawnedCoin.h"

#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

// PENDING(coins): the flight.
void SpawnedCoin::Animate(Engine::Vector3, Engine::Vector3, const Engine::Curve&, float, float, int) {}
void SpawnedCoin::Update() {}

void SpawnedCoin::RegisterType() {
  Engine::TypeRegistry::Instance()
      .Component<SpawnedCoin>("SpawnedCoin")
      .Field("coinIcon", &SpawnedCoin::coinIcon);
}

}  // namespace KelTemplateNamespace
