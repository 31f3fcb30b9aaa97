// The interface module's coin counter and flying coins. The shop holds the balance; the counter shows
// what has landed so far, so a gain reaches it coin by coin as the icons arrive.

#include <algorithm>
#include <limits>

#include "platform/scene/Instantiate.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/tween/Tweens.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

constexpr int SPAWNED_COINS_POOL_SIZE = 16;
constexpr float PULSE_SCALE = 1.25f;
constexpr float PULSE_HALF_DURATION = 0.133f;  // seconds up; as long again back down
constexpr float COIN_MIN_SCALE = 0.7f;
constexpr float COIN_MAX_SCALE = 1.2f;
constexpr float COIN_MIN_SPEED = 0.78f;  // flights of 1 s to about 1.28 s
constexpr float COIN_MAX_SPEED = 1.0f;

// The labels hold ints; a balance beyond their range shows the nearest value they can hold.
int LabelValue(int64_t coins) {
  return static_cast<int>(
      std::clamp<int64_t>(coins, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The coins are made once, under a parent that stays off while none flies.
void UIModule::PrepareSpawnedCoins() {
  activeSpawnedCoins.reserve(SPAWNED_COINS_POOL_SIZE);
  if (!spawnedCoinTemplate || !spawnedCoinParent) return;  // an interface without flying coins
  spawnedCoinParent->GetSceneObject().SetActive(false);
  auto finished = [this](SpawnedCoin* coin) { spawnedCoinsPool->Push(coin); };
  auto create = [this, finished]() -> SpawnedCoin* {
    if (!spawnedCoinTemplate || !spawnedCoinParent) return nullptr;
    SpawnedCoin* coin = Engine::Instantiate(*spawnedCoinTemplate, &spawnedCoinParent->GetNode(), false);
    if (coin) coin->OnAnimationFinished = finished;
    return coin;
  };
  auto onPush = [this](SpawnedCoin* coin) {
    coin->GetSceneObject().SetActive(false);
    // Destroyed coins read as empty and go too, so they cannot keep the parent on.
    const size_t landed = std::erase_if(activeSpawnedCoins, [coin](const Engine::Ref<SpawnedCoin>& flying) {
      return !flying || flying == coin;
    });
    if (landed > 0 && activeSpawnedCoins.empty() && spawnedCoinParent)
      spawnedCoinParent->GetSceneObject().SetActive(false);
  };
  auto onPop = [this](SpawnedCoin* coin) {
    coin->GetSceneObject().SetActive(true);
    activeSpawnedCoins.emplace_back(coin);
  };
  spawnedCoinsPool =
      std::make_unique<SimplePool<SpawnedCoin>>(SPAWNED_COINS_POOL_SIZE, create, onPush, onPop);
}

void UIModule::SetTotalCoins(int64_t totalCoins, bool animate) {
  if (totalCoins == _displayedTotalCoins) return;
  _displayedTotalCoins = totalCoins;
  if (mainMenuCoinsText) mainMenuCoinsText->SetInteger(LabelValue(totalCoins));
  if (!totalCoinsText) return;
  totalCoinsText->SetInteger(LabelValue(totalCoins));
  if (!animate || !totalCoinsTextAnim || !totalCoinsTextAnim->GetSceneObject().ActiveSelf()) return;
  // Completing the running pulse puts the node back at rest, so every pulse starts from there.
  Engine::Node& node = totalCoinsTextAnim->GetNode();
  Engine::Tweens::Kill(&node, true);
  Engine::Tweens::DOScale(node, PULSE_SCALE, PULSE_HALF_DURATION)
      .SetLoops(2, Engine::LoopType::Yoyo)
      .SetUpdate(true);
}

void UIModule::SpawnCollectedCoins(Engine::Vector2 screenPos, int spawnedCoins, int gainedCoins,
                                   float scaleMultiplier, float spread) {
  if (spawnedCoins > 0 && (!spawnedCoinsPool || !spawnedCoinParent || !totalCoinsText)) {
    // Without coins to fly or a counter to fly to, the gain still reaches the counter, at once.
    Engine::Log::Warning(
        "SpawnCollectedCoins: the interface has no spawnedCoinTemplate, spawnedCoinParent or totalCoinsText; "
        "the coins go onto the counter without flying");
    spawnedCoins = 0;
  }
  if (spawnedCoins <= 0) {
    if (gainedCoins != 0) SetTotalCoins(std::max<int64_t>(0, _displayedTotalCoins + gainedCoins), true);
    return;
  }
  Engine::SceneObject& parent = spawnedCoinParent->GetSceneObject();
  if (!parent.ActiveSelf()) parent.SetActive(true);
  // The counter's node follows its layout only when the layout is read.
  if (const auto* rect = totalCoinsText->GetComponent<Engine::ScreenRect>()) rect->CurrentLayout();
  const Engine::Vector3 destination = totalCoinsText->GetNode().Position();
  const int share = gainedCoins / spawnedCoins;
  int paid = 0;
  for (int i = 0; i < spawnedCoins; ++i) {
    SpawnedCoin* coin = spawnedCoinsPool->Pop();
    Engine::Vector2 start = screenPos;
    if (i > 0) start = screenPos + Engine::Random::InsideUnitCircle() * spread;
    const float scale = Engine::Random::Range(COIN_MIN_SCALE, COIN_MAX_SCALE) * scaleMultiplier;
    const float speed = Engine::Random::Range(COIN_MIN_SPEED, COIN_MAX_SPEED);
    const int amount = i < spawnedCoins - 1 ? share : gainedCoins - paid;  // the last coin takes the rest
    if (coin) {
      coin->Animate({start.x, start.y, 0}, destination, collectedCoinsScaleCurve, scale, speed, amount);
    } else {
      SetTotalCoins(std::max<int64_t>(0, _displayedTotalCoins + amount), true);  // no coin to carry it
    }
    paid += amount;
  }
}

}  // namespace KelTemplateNamespace
