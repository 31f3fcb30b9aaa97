#include "gameplay/GameManager.h"

#include <string>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

using namespace KelTemplateNamespace;

namespace {

constexpr float TOGGLE = UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION;

// The modules live as long as the root, so one look at the level's creation settles it for the scene.
bool ModulesPublished() {
  std::string missing;
  const auto require = [&missing](const void* module, const char* name) {
    if (!module) missing += missing.empty() ? name : std::string(", ") + name;
  };
  require(KelTemplate::UI(), "UIModule");
  require(KelTemplate::Shop(), "ShopModule");
  require(KelTemplate::Gallery(), "GalleryModule");
  require(KelTemplate::Ads(), "AdsModule");
  require(KelTemplate::Analytics(), "AnalyticsModule");
  require(KelTemplate::Audio(), "AudioModule");
  if (missing.empty()) return true;
  Engine::Log::Warning("GameManager: the template root publishes no " + missing +
                       "; the level flow does nothing");
  return false;
}

std::string ProgressionName(int level, const char* what) {
  return "Level_" + std::to_string(level) + "_" + what;
}

void PlayHaptic(Engine::HapticKind kind) {
  Engine::Haptics::Current().Play(kind);
}

}  // namespace

void GameManager::Awake() {
  SingletonBehaviour<GameManager>::Awake();  // a second copy in the scene destroys itself here
  _modulesPublished = ModulesPublished();
  if (_modulesPublished) KelTemplate::UI()->HideAllUIElements(0);
}

void GameManager::Start() {
  if (!_modulesPublished) return;
  UIModule& ui = *KelTemplate::UI();
  Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  ui.Show(UIElementType::MainMenu, TOGGLE, 0, 0);

  // Replacing, not adding: the previous scene's flow is gone. A click that comes after this flow's
  // scene has gone too is refused.
  const Engine::Ref<GameManager> self = this;
  ui.StartLevelButtonClicked = [self] { return self && self->StartLevelClickEvent(); };
  ui.NextLevelButtonClicked = [self] { return self && self->NextLevelClickEvent(); };
  ui.SkipLevelButtonClicked = [self] { return self && self->SkipLevelClickEvent(); };
  ui.RestartLevelButtonClicked = [self] { return self && self->RestartLevelClickEvent(); };

  ui.SetLevelCompleteMenuType(UIModule::LevelCompleteMenu::ShowTextThenFadeOut);
  ui.SetLevelFailedMenuType(UIModule::LevelFailedMenu::RestartOnly);
  ui.SetBonusLevelRewardMenuType(UIModule::BonusLevelRewardMenu::RotatingStick);
  KelTemplate::Ads()->ShowBannerAd(false);  // at the top
  ui.SetTotalCoins(KelTemplate::Shop()->Coins(), false);
  KelTemplate::Audio()->ButtonClickSoundEnabled = false;
}

int GameManager::LevelNumber() const {
  return KelTemplate::Gallery()->TotalPlayedLevelCount() + 1;
}

void GameManager::StartLevel() {
  if (!_modulesPublished) return;
  UIModule& ui = *KelTemplate::UI();
  GameStarted = true;
  const int level = LevelNumber();
  KelTemplate::Analytics()->LevelStartedEvent(ProgressionName(level, "started"));
  ui.HideAllHUDElements(TOGGLE);
  ui.HideAllMenus(TOGGLE);
  PlayHaptic(Engine::HapticKind::Selection);
  ui.SetTopCurrentLevelLabel("LEVEL " + std::to_string(level));
  for (UIElementType type : {UIElementType::TopRestartButton, UIElementType::TopSkipLevelButton,
                             UIElementType::TopCurrentLevelText, UIElementType::TotalCoinsText}) {
    ui.Show(type, TOGGLE, 0, 0);
  }
  GameStartedEvent.Invoke();
}

void GameManager::CompleteLevel(float uiDelay) {
  EndLevel(true, uiDelay);
}

void GameManager::FailLevel(float uiDelay) {
  EndLevel(false, uiDelay);
}

void GameManager::EndLevel(bool success, float uiDelay) {
  if (!GameStarted || !_modulesPublished) return;
  UIModule& ui = *KelTemplate::UI();
  GameStarted = false;
  AnalyticsModule& analytics = *KelTemplate::Analytics();
  if (success) {
    analytics.LevelCompletedEvent(ProgressionName(LevelNumber(), "completed"));
  } else {
    analytics.LevelFailedEvent(ProgressionName(LevelNumber(), "failed"));
  }
  ui.HideAllHUDElements(TOGGLE);
  ui.HideAllMenus(TOGGLE);
  PlayHaptic(success ? Engine::HapticKind::Success : Engine::HapticKind::Failure);
  ui.Show(success ? UIElementType::LevelCompletedMenu : UIElementType::LevelFailedMenu, TOGGLE, uiDelay, 0);
  GameOverEvent.Invoke(success);
}

void GameManager::SkipLevel() {
  if (!_modulesPublished) return;
  // The level's position in the list, not the number shown.
  KelTemplate::Analytics()->LevelSkippedEvent(
      ProgressionName(KelTemplate::Gallery()->ActiveLevelIndex(), "skipped"));
  // The reward comes in a later frame; by then this level may have ended, or its scene gone.
  const Engine::Ref<GameManager> self = this;
  KelTemplate::Ads()->ShowRewardedAd(
      [self](const AdsModule::RewardedAdReward&) {
        if (self) self->CompleteLevel(0);
      },
      "");
}

void GameManager::IncrementCoin(Engine::Vector3 screenPos) {
  if (!_modulesPublished) return;
  const int gained = Engine::Random::Range(MIN_COINS, MAX_COINS);
  KelTemplate::UI()->SpawnCollectedCoins({screenPos.x, screenPos.y}, COIN_ICONS, gained, 1, COIN_SPREAD);
  KelTemplate::Shop()->IncrementCoins(gained, true);
}

void GameManager::LoadActiveLevel() {
  if (!_modulesPublished) return;
  Engine::Time::SetTimeScale(1);  // whatever paused the game stays behind with this scene
  KelTemplate::UI()->FadeToScene(KelTemplate::Gallery()->ActiveLevel().ID, UIModule::DEFAULT_FADE_DURATION);
}

bool GameManager::StartLevelClickEvent() {
  StartLevel();
  return true;
}

bool GameManager::NextLevelClickEvent() {
  if (_modulesPublished) KelTemplate::Gallery()->IncrementActiveLevel();
  LoadActiveLevel();
  return true;
}

bool GameManager::SkipLevelClickEvent() {
  SkipLevel();
  return true;
}

bool GameManager::RestartLevelClickEvent() {
  LoadActiveLevel();
  return true;
}

void GameManager::RegisterType() {
  Engine::TypeRegistry::Instance().Component<GameManager>("GameManager");
}
