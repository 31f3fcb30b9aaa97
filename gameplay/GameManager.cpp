/*
 * Moves one level scene from menu to play to result. Start hands the interface its click
 * callbacks, and each of these leads to StartLevel, SkipLevel or LoadActiveLevel. GameStarted is
 * the state they share: StartLevel sets it, EndLevel clears it, and an end reported while it is
 * false is dropped. Both outcomes, and the reward of a skip, go through EndLevel, so reporting,
 * vibration, menu and event happen in one place.
 */
#include "gameplay/GameManager.h"

#include <string>

#include "core/KelTemplate.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Haptics.h"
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

// Level 3 with "started" gives "Level_3_started".
std::string ProgressionName(int level, const char* what) {
  return "Level_" + std::to_string(level) + "_" + what;
}

// Used on both sides of play: at the start it clears the main menu, at the end the play buttons
// and labels.
void HideHUDAndMenus(UIModule& ui) {
  ui.HideAllHUDElements(TOGGLE);
  ui.HideAllMenus(TOGGLE);
}

}  // namespace

// A module the root does not publish is skipped, as the interface skips the screens it lacks: the
// flow still marks the level as played and ended.

void GameManager::Awake() {
  SingletonBehaviour<GameManager>::Awake();  // a second copy in the scene destroys itself here
  if (UIModule* ui = KelTemplate::UI()) ui->HideAllUIElements(0);
}

void GameManager::Start() {
  Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  UIModule* ui = KelTemplate::UI();
  if (ui) {
    ui->Show(UIElementType::MainMenu, TOGGLE, 0, 0);
    // Replacing, not adding: the previous scene's flow is gone. A click that comes after this flow's
    // scene has gone too is refused.
    const Engine::Ref<GameManager> self = this;
    // The callbacks hold a checked reference instead of a bare `this`, since the interface may
    // keep them longer than this object lives. With the object gone the answer is false.
    ui->StartLevelButtonClicked = [self] { return self && self->StartLevelClickEvent(); };
    ui->NextLevelButtonClicked = [self] { return self && self->NextLevelClickEvent(); };
    ui->SkipLevelButtonClicked = [self] { return self && self->SkipLevelClickEvent(); };
    ui->RestartLevelButtonClicked = [self] { return self && self->RestartLevelClickEvent(); };
    ui->SetLevelCompleteMenuType(UIModule::LevelCompleteMenu::ShowTextThenFadeOut);
    ui->SetLevelFailedMenuType(UIModule::LevelFailedMenu::RestartOnly);
    ui->SetBonusLevelRewardMenuType(UIModule::BonusLevelRewardMenu::RotatingStick);
  }
  if (AdsModule* ads = KelTemplate::Ads()) ads->ShowBannerAd(false);  // at the top
  // The balance is put on the counter without a change having been earned; the shop holds the
  // amount, the interface only shows it.
  if (ShopModule* shop = KelTemplate::Shop(); ui && shop) ui->SetTotalCoins(shop->Coins(), false);
  if (AudioModule* audio = KelTemplate::Audio()) audio->ButtonClickSoundEnabled = false;
}

// With nothing played yet, or without a gallery, this is 1.
int GameManager::LevelNumber() const {
  const GalleryModule* gallery = KelTemplate::Gallery();
  return (gallery ? gallery->TotalPlayedLevelCount() : 0) + 1;
}

// GameStarted is set first and the event comes last, so listeners find IsGamePlaying() true and
// the level's labels and buttons already requested.
void GameManager::StartLevel() {
  GameStarted = true;
  const int level = LevelNumber();
  if (AnalyticsModule* analytics = KelTemplate::Analytics())
    analytics->LevelStartedEvent(ProgressionName(level, "started"));
  UIModule* ui = KelTemplate::UI();
  if (ui) HideHUDAndMenus(*ui);
  Engine::Haptics::Current().Play(Engine::HapticKind::Selection);
  if (ui) {
    ui->SetTopCurrentLevelLabel("LEVEL " + std::to_string(level));
    for (UIElementType type : {UIElementType::TopRestartButton, UIElementType::TopSkipLevelButton,
                               UIElementType::TopCurrentLevelText, UIElementType::TotalCoinsText}) {
      ui->Show(type, TOGGLE, 0, 0);
    }
  }
  GameStartedEvent.Invoke();
}

void GameManager::CompleteLevel(float uiDelay) {
  EndLevel(true, uiDelay);
}

void GameManager::FailLevel(float uiDelay) {
  EndLevel(false, uiDelay);
}

// The flag is cleared before anything else runs, so a listener of GameOverEvent that reports an
// end again is turned away at the check above the reset, and one that asks IsGamePlaying() gets
// false. Only the result menu waits for uiDelay; hiding the HUD, the vibration and the event do
// not.
void GameManager::EndLevel(bool success, float uiDelay) {
  if (!GameStarted) return;
  GameStarted = false;
  if (AnalyticsModule* analytics = KelTemplate::Analytics()) {
    if (success) {
      analytics->LevelCompletedEvent(ProgressionName(LevelNumber(), "completed"));
    } else {
      analytics->LevelFailedEvent(ProgressionName(LevelNumber(), "failed"));
    }
  }
  UIModule* ui = KelTemplate::UI();
  if (ui) HideHUDAndMenus(*ui);
  Engine::Haptics::Current().Play(success ? Engine::HapticKind::Success : Engine::HapticKind::Failure);
  if (ui)
    ui->Show(success ? UIElementType::LevelCompletedMenu : UIElementType::LevelFailedMenu, TOGGLE, uiDelay,
             0);
  GameOverEvent.Invoke(success);
}

// The skip is reported when it is asked for, whether or not an advert follows or pays its reward.
// Without adverts the level simply goes on.
void GameManager::SkipLevel() {
  // The level's position in the list, not the number shown.
  const GalleryModule* gallery = KelTemplate::Gallery();
  if (AnalyticsModule* analytics = KelTemplate::Analytics())
    analytics->LevelSkippedEvent(ProgressionName(gallery ? gallery->ActiveLevelIndex() : 0, "skipped"));
  AdsModule* ads = KelTemplate::Ads();
  if (!ads) return;
  // The reward comes in a later frame; by then this level may have ended, or its scene gone.
  const Engine::Ref<GameManager> self = this;
  // CompleteLevel goes through EndLevel's check, so a reward arriving after the level has ended
  // changes nothing.
  ads->ShowRewardedAd(
      [self](const AdsModule::RewardedAdReward&) {
        if (self) self->CompleteLevel(0);
      },
      "");
}

// One draw serves both the flying icons and the shop, so the amount shown is the amount paid: from
// 50 to 149, with COIN_ICONS icons either way. It does not check GameStarted; the caller makes
// sure it pays once per level.
void GameManager::IncrementCoin(Engine::Vector3 screenPos) {
  const int gained = Engine::Random::Range(MIN_COINS, MAX_COINS);
  if (UIModule* ui = KelTemplate::UI())
    ui->SpawnCollectedCoins({screenPos.x, screenPos.y}, COIN_ICONS, gained, 1, COIN_SPREAD);
  if (ShopModule* shop = KelTemplate::Shop()) shop->IncrementCoins(gained, true);
}

// Which scene loads depends only on the gallery's active level at this moment, so a change of
// level has to come before this call.
void GameManager::LoadActiveLevel() {
  Engine::Time::SetTimeScale(1);  // whatever paused the game stays behind with this scene
  UIModule* ui = KelTemplate::UI();
  const GalleryModule* gallery = KelTemplate::Gallery();
  if (ui && gallery) ui->FadeToScene(gallery->ActiveLevel().ID, UIModule::DEFAULT_FADE_DURATION);
}

bool GameManager::StartLevelClickEvent() {
  StartLevel();
  return true;
}

// The increment must precede the load; the other way round the fade would target the level just
// played. Restart is the same path without the increment.
bool GameManager::NextLevelClickEvent() {
  if (GalleryModule* gallery = KelTemplate::Gallery()) gallery->IncrementActiveLevel();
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
