// The interface module's result menus: the completed, failed and bonus-reward menus with their
// variants, what each does when shown, their buttons and timed sequences, the bonus paid through
// rewarded ads, and the celebration confetti.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/AnimationSystem.h"
#include "core/KelTemplate.h"
#include "core/PooledWaits.h"
#include "platform/loop/Time.h"
#include "platform/services/Log.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

using ButtonState = AudioModule::ButtonState;
using Engine::Ref;

constexpr const char* FAILED_APPEAR_STATE = "LevelFailedPanelAppear";
constexpr const char* FAILED_APPEAR_ADVANCED_STATE = "LevelFailedPanelAppearAdvancedVariant";
constexpr const char* FAILED_RETRY_PLACEMENT = "level_fail_v2_retry";
constexpr const char* BONUS_STICK_PLACEMENT = "rewarded_bonus1";
constexpr const char* BONUS_FIXED_PLACEMENT = "rewarded_bonus2";

constexpr const char* BONUS_STICK_SPEED_KEY = "bonus_stick_speed";
constexpr const char* FAIL_TIMER_KEY = "fail_v2_timer";
constexpr const char* FAIL_SKIP_INTERSTITIAL_KEY = "fail_v2_skip_interstitial";
constexpr const char* BONUS_SKIP_INTERSTITIAL_KEY = "bonus_continue_skip_interstitial";
constexpr float DEFAULT_FAIL_TIMER = 5;  // seconds for the countdown ring to empty

constexpr float COMPLETED_CAPTION_SECONDS = 1;   // ShowTextThenFadeOut: the caption stays this long
constexpr float BONUS_CONTINUE_DELAY = 1.5f;     // seconds before continuing without an ad is offered
constexpr float BONUS_MENU_CHANGE_DELAY = 1.5f;  // seconds a paid menu stays up with the coins flying
constexpr int BONUS_FLYING_COINS = 30;
constexpr float BONUS_COINS_SPREAD = 75;          // pixels
constexpr float MIN_VISIBLE_ALPHA = 0.1f;         // a button whose caption or image is fainter ignores taps
constexpr float COUNTDOWN_OUTLINE_LEAD = 0.015f;  // the outline runs this far ahead of the ring

constexpr float TOGGLE = UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION;

void SetInteractable(const Ref<Engine::Button>& button, bool interactable) {
  if (Engine::Button* b = button.Get()) b->Interactable = interactable;
}

bool IsInteractable(const Ref<Engine::Button>& button) {
  return button && button->Interactable;
}

// The countdown waits while a button it depends on is disabled; an absent button never holds it.
bool AbsentOrInteractable(const Ref<Engine::Button>& button) {
  return !button || button->Interactable;
}

void SetObjectActive(const Ref<Engine::SceneObject>& object, bool active) {
  if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

template <class T>
void SetObjectActive(const Ref<T>& component, bool active) {
  if (T* c = component.Get()) c->GetSceneObject().SetActive(active);
}

void SetFill(const Ref<Engine::Image>& image, float fill) {
  if (Engine::Image* i = image.Get()) i->FillAmount = fill;
}

void WriteAmount(const Ref<Engine::TextLabel>& label, int amount) {
  if (Engine::TextLabel* l = label.Get()) l->SetInteger(amount);
}

// The opacity of the graphic of kind T on the button's object; 0 without one.
template <class T>
float AlphaOnObjectOf(const Engine::Button& button) {
  const T* graphic = button.GetComponent<T>();
  return graphic ? graphic->Color.a : 0;
}

// A click callback accepts when it exists and answers true.
bool Accepts(const UIModule::ButtonClickDelegate& callback) {
  return callback && callback();
}

void PlayClick(ButtonState state) {
  if (AudioModule* audio = KelTemplate::Audio()) audio->PlayButtonClickAudio(state);
}

bool RewardedAdAvailable() {
  const AdsModule* ads = KelTemplate::Ads();
  return ads && ads->IsRewardedAdAvailable();
}

void SkipNextInterstitialAd() {
  if (AdsModule* ads = KelTemplate::Ads()) ads->SkipNextInterstitialAd();
}

float RemoteFloat(const char* key, float defaultValue) {
  const AnalyticsModule* analytics = KelTemplate::Analytics();
  return analytics ? analytics->GetRemoteFloatValue(key, defaultValue) : defaultValue;
}

bool RemoteBool(const char* key, bool defaultValue) {
  const AnalyticsModule* analytics = KelTemplate::Analytics();
  return analytics ? analytics->GetRemoteBoolValue(key, defaultValue) : defaultValue;
}

// The bar pays more the nearer the stick stands to its centre: with n ascending bounds, within the
// first n + 2 times, one less for each further zone, and twice beyond the last.
int StickMultiplier(float degrees, const std::vector<float>& bounds) {
  while (degrees > 180)
    degrees -= 360;
  while (degrees < -180)
    degrees += 360;
  int multiplier = static_cast<int>(bounds.size()) + 2;
  for (float bound : bounds) {
    if (std::abs(degrees) <= bound) break;
    --multiplier;
  }
  return multiplier;
}

// What every bonus reward does once its amount is known: the coins are saved at once and fly from
// the amount label, the next interstitial is skipped, the confetti plays, and the completed menu
// takes over after a moment.
void PayBonusReward(UIModule& ui, int reward, const Engine::TextLabel* amountLabel) {
  if (IShopMenu* shop = UIModule::ShopScreen()) shop->IncrementCoins(reward, true);
  SkipNextInterstitialAd();
  const Engine::Vector3 from = amountLabel ? amountLabel->GetNode().Position() : Engine::Vector3{};
  ui.SpawnCollectedCoins({from.x, from.y}, BONUS_FLYING_COINS, reward, 1, BONUS_COINS_SPREAD);
  ui.PlayCelebrationParticles();
  ui.Hide(UIElementType::BonusLevelRewardMenu, TOGGLE, BONUS_MENU_CHANGE_DELAY);
  ui.Show(UIElementType::LevelCompletedMenu, TOGGLE, BONUS_MENU_CHANGE_DELAY);
}

}  // namespace

// ------------------------------------------------------------------------------------ variants

void UIModule::SetLevelCompleteMenuType(LevelCompleteMenu type) {
  m_levelCompleteMenuType = type;
  if (Engine::TextLabel* text = levelCompletedText.Get())
    text->SetEnabled(type != LevelCompleteMenu::DirectFadeOut);
  SetObjectActive(levelCompletedRestartButton, type == LevelCompleteMenu::ShowButtons);
  SetObjectActive(levelCompletedNextLevelButton, type == LevelCompleteMenu::ShowButtons);
}

void UIModule::SetLevelFailedMenuType(LevelFailedMenu type) {
  m_levelFailedMenuType = type;
  SetObjectActive(levelFailedRestartOnlyModeAnim, type == LevelFailedMenu::RestartOnly);
  SetObjectActive(levelFailedAllowSkipModeAnim, type == LevelFailedMenu::AllowSkip);
}

void UIModule::SetBonusLevelRewardMenuType(BonusLevelRewardMenu type) {
  m_bonusLevelRewardMenuType = type;
  SetObjectActive(bonusLevelRewardV1, type == BonusLevelRewardMenu::RotatingStick);
  SetObjectActive(bonusLevelRewardV2, type == BonusLevelRewardMenu::PredefinedMultiplier);
}

void UIModule::SetBonusLevelRewardAmount(int amount) {
  m_bonusLevelRewardAmount = amount;
  WriteAmount(bonusLevelRewardV1Amount, amount);
  WriteAmount(bonusLevelRewardV2Amount, amount);
}

void UIModule::SetBonusLevelRewardV2Multiplier(int multiplier) {
  m_bonusLevelRewardV2Multiplier = multiplier;
  if (Engine::TextLabel* claim = bonusLevelRewardV2ClaimText.Get())
    claim->SetInteger("x", multiplier, " CLAIM");
}

// -------------------------------------------------------------------------------- show actions

void UIModule::ShowLevelFailedMenuActions() {
  SetInteractable(levelFailedRestartButton, true);
  SetInteractable(levelFailedRestartButtonRewarded, true);
  SetInteractable(levelFailedContinueButton, true);
  switch (m_levelFailedMenuType) {
    case LevelFailedMenu::RestartOnly:
      if (Engine::StateAnimator* panel = levelFailedRestartOnlyModeAnim.Get())
        panel->Play(FAILED_APPEAR_STATE);
      break;
    case LevelFailedMenu::AllowSkip:
      SetObjectActive(topRestartLevelButton, false);
      SetObjectActive(topSkipLevelButton, false);
      // A show of the menu while it is up starts the countdown over instead of running two.
      StopLevelFailedCountdown();
      levelFailedAdvancedSequence = StartRoutine(LevelFailedAdvancedAnimationSequence());
      break;
  }
}

void UIModule::ShowLevelCompletedMenuActions() {
  SetInteractable(levelCompletedRestartButton, true);
  SetInteractable(levelCompletedNextLevelButton, true);
  // The level is over: the top bar's restart and skip go away with the menu coming up.
  if (Engine::Button* restart = topRestartLevelButton.Get()) {
    restart->Interactable = false;
    Hide(UIElementType::TopRestartButton, TOGGLE);
  }
  if (Engine::Button* skip = topSkipLevelButton.Get()) {
    skip->Interactable = false;
    Hide(UIElementType::TopSkipLevelButton, TOGGLE);
  }
  if (m_levelCompleteMenuType != LevelCompleteMenu::ShowButtons) StartRoutine(ContinueToNextLevelSequence());
}

void UIModule::ShowBonusLevelRewardMenuActions() {
  SetInteractable(bonusLevelRewardV1AdDummyButton, true);
  SetInteractable(bonusLevelRewardV2AdButton, true);
  WriteAmount(bonusLevelRewardV1Amount, m_bonusLevelRewardAmount);
  WriteAmount(bonusLevelRewardV2Amount, m_bonusLevelRewardAmount);
  if (Engine::StateAnimator* stick = bonusLevelRewardBarStick.Get()) {
    stick->SetEnabled(true);
    stick->Speed = RemoteFloat(BONUS_STICK_SPEED_KEY, 1);
  }
  bonusLevelRewardGiven = false;
  StartRoutine(EnableBonusLevelRewardContinueButtonsSequence());
}

void UIModule::StopLevelFailedCountdown() {
  if (!levelFailedAdvancedSequence) return;
  StopRoutine(levelFailedAdvancedSequence);
  levelFailedAdvancedSequence = {};
}

// ----------------------------------------------------------------------------------- sequences

Engine::Routine UIModule::ContinueToNextLevelSequence() {
  if (m_levelCompleteMenuType == LevelCompleteMenu::ShowTextThenFadeOut) {
    co_await PooledWaits::WaitRealtime(COMPLETED_CAPTION_SECONDS);
  }
  if (NextLevelButtonClicked) NextLevelButtonClicked();
}

Engine::Routine UIModule::LevelFailedAdvancedAnimationSequence() {
  SetFill(levelFailedCountdown, 1);
  SetFill(levelFailedCountdownOutline, 1);
  float appearSeconds = 0;
  if (Engine::StateAnimator* panel = levelFailedAllowSkipModeAnim.Get()) {
    panel->Play(FAILED_APPEAR_ADVANCED_STATE);
    panel->Advance(0);  // the request takes effect now, so the state's length can be read
    appearSeconds = panel->CurrentStateLength();
  }
  co_await PooledWaits::WaitRealtime(appearSeconds);

  float timer = RemoteFloat(FAIL_TIMER_KEY, DEFAULT_FAIL_TIMER);
  if (!(timer > 0)) {
    Engine::Log::Warning("Remote value " + std::string(FAIL_TIMER_KEY) + " must be above 0 seconds, got " +
                         std::to_string(timer) + "; the countdown takes the default instead");
    timer = DEFAULT_FAIL_TIMER;
  }
  const float rate = 1 / timer;
  float fill = 1;
  for (;;) {
    if (fill <= 0) {
      // The handle goes first: the continue handler stops the countdown, which is this very sequence.
      levelFailedAdvancedSequence = {};
      if (Engine::Button* skip = levelFailedContinueButton.Get()) skip->OnClick.Invoke();
      co_return;
    }
    // While the player's choice is being handled (a button disabled) the ring stands still.
    if (AbsentOrInteractable(levelFailedRestartButtonRewarded) &&
        AbsentOrInteractable(levelFailedContinueButton)) {
      fill = std::max(0.0f, fill - rate * Engine::Time::UnscaledDeltaTime());
      SetFill(levelFailedCountdown, fill);
      SetFill(levelFailedCountdownOutline, std::min(1.0f, fill + COUNTDOWN_OUTLINE_LEAD));
    }
    co_await Engine::NextFrame{};
  }
}

Engine::Routine UIModule::EnableBonusLevelRewardContinueButtonsSequence() {
  SetInteractable(bonusLevelRewardV1ContinueButton, false);
  SetInteractable(bonusLevelRewardV2ContinueButton, false);
  co_await PooledWaits::WaitRealtime(BONUS_CONTINUE_DELAY);
  if (bonusLevelRewardGiven) co_return;
  SetInteractable(bonusLevelRewardV1ContinueButton, true);
  SetInteractable(bonusLevelRewardV2ContinueButton, true);
}

// ------------------------------------------------------------------------------------- buttons

void UIModule::WireResultMenuButtons() {
  // the failed menu
  if (Engine::Button* restart = levelFailedRestartButton.Get()) {
    restart->OnClick.Add([this] {
      if (!IsVisible(UIElementType::LevelFailedMenu) || !IsInteractable(levelFailedRestartButton)) return;
      if (!Accepts(RestartLevelButtonClicked)) return;
      SetInteractable(levelFailedRestartButton, false);
      SetInteractable(topRestartLevelButton, false);
      SetInteractable(topSkipLevelButton, false);
      PlayClick(ButtonState::Neutral);
    });
  }
  if (Engine::Button* rewarded = levelFailedRestartButtonRewarded.Get()) {
    rewarded->OnClick.Add([this] {
      if (!IsVisible(UIElementType::LevelFailedMenu) || !IsInteractable(levelFailedRestartButtonRewarded))
        return;
      if (!RewardedAdAvailable()) return;
      if (AlphaOnObjectOf<Engine::Image>(*levelFailedRestartButtonRewarded) <= MIN_VISIBLE_ALPHA) return;
      // The countdown ends here, whether the ad then pays or not.
      StopLevelFailedCountdown();
      const Ref<UIModule> self(this);
      KelTemplate::Ads()->ShowRewardedAd(
          [self](AdsModule::RewardedAdReward) {
            UIModule* ui = self.Get();
            if (!ui) return;
            SetInteractable(ui->levelFailedContinueButton, false);
            SetInteractable(ui->topRestartLevelButton, false);
            SetInteractable(ui->topSkipLevelButton, false);
            if (ui->RestartLevelButtonClicked) ui->RestartLevelButtonClicked();
            SkipNextInterstitialAd();
          },
          FAILED_RETRY_PLACEMENT);
      PlayClick(ButtonState::Neutral);
    });
  }
  if (Engine::Button* skip = levelFailedContinueButton.Get()) {
    skip->OnClick.Add([this] {
      if (!IsVisible(UIElementType::LevelFailedMenu) || !IsInteractable(levelFailedContinueButton)) return;
      // The caption fades in with the panel; until it shows, the button is not there for the player.
      if (AlphaOnObjectOf<Engine::TextLabel>(*levelFailedContinueButton) <= MIN_VISIBLE_ALPHA) return;
      if (!Accepts(NextLevelButtonClicked)) return;
      SetInteractable(levelFailedContinueButton, false);
      SetInteractable(levelFailedRestartButtonRewarded, false);
      SetInteractable(topRestartLevelButton, false);
      SetInteractable(topSkipLevelButton, false);
      StopLevelFailedCountdown();
      if (RemoteBool(FAIL_SKIP_INTERSTITIAL_KEY, false)) SkipNextInterstitialAd();
      PlayClick(ButtonState::Neutral);
    });
  }

  // the completed menu
  if (Engine::Button* restart = levelCompletedRestartButton.Get()) {
    restart->OnClick.Add([this] {
      if (!IsVisible(UIElementType::LevelCompletedMenu) || !IsInteractable(levelCompletedRestartButton))
        return;
      if (!Accepts(RestartLevelButtonClicked)) return;
      SetInteractable(levelCompletedRestartButton, false);
      SetInteractable(levelCompletedNextLevelButton, false);
      PlayClick(ButtonState::Neutral);
    });
  }
  if (Engine::Button* next = levelCompletedNextLevelButton.Get()) {
    next->OnClick.Add([this] {
      if (!IsVisible(UIElementType::LevelCompletedMenu) || !IsInteractable(levelCompletedNextLevelButton))
        return;
      if (!Accepts(NextLevelButtonClicked)) return;
      SetInteractable(levelCompletedRestartButton, false);
      SetInteractable(levelCompletedNextLevelButton, false);
      PlayClick(ButtonState::Positive);
    });
  }

  // the bonus menu: settled once, by continuing without an ad or by the reward of one
  const auto continueWithoutReward = [this](const Ref<Engine::Button>& continueButton,
                                            const Ref<Engine::Button>& adButton, bool stopStick) {
    PlayClick(ButtonState::Positive);
    if (bonusLevelRewardGiven) return;
    SetInteractable(continueButton, false);
    SetInteractable(adButton, false);
    if (Engine::StateAnimator* stick = bonusLevelRewardBarStick.Get(); stick && stopStick)
      stick->SetEnabled(false);
    Hide(UIElementType::BonusLevelRewardMenu, TOGGLE);
    Show(UIElementType::LevelCompletedMenu, TOGGLE);
    bonusLevelRewardGiven = true;
    if (RemoteBool(BONUS_SKIP_INTERSTITIAL_KEY, false)) SkipNextInterstitialAd();
  };
  if (Engine::Button* v1Continue = bonusLevelRewardV1ContinueButton.Get()) {
    v1Continue->OnClick.Add([this, continueWithoutReward] {
      continueWithoutReward(bonusLevelRewardV1ContinueButton, bonusLevelRewardV1AdDummyButton, true);
    });
  }
  if (Engine::Button* v2Continue = bonusLevelRewardV2ContinueButton.Get()) {
    v2Continue->OnClick.Add([this, continueWithoutReward] {
      continueWithoutReward(bonusLevelRewardV2ContinueButton, bonusLevelRewardV2AdButton, false);
    });
  }

  // The stick panel's ad button reacts on pointer down, so the stick stops where the finger lands; the
  // plain button on the same object carries its interactable state and look.
  if (PointerEventListener* stickAd = bonusLevelRewardV1AdButton.Get()) {
    bonusLevelRewardV1AdDummyButton = stickAd->GetComponent<Engine::Button>();
    stickAd->PointerDown.Add([this](const Engine::PointerEventData&) {
      if (!IsInteractable(bonusLevelRewardV1AdDummyButton)) return;
      PlayClick(ButtonState::Positive);
      if (bonusLevelRewardGiven || !RewardedAdAvailable()) return;
      SetInteractable(bonusLevelRewardV1AdDummyButton, false);
      if (Engine::StateAnimator* stick = bonusLevelRewardBarStick.Get()) stick->SetEnabled(false);
      const Ref<UIModule> self(this);
      KelTemplate::Ads()->ShowRewardedAd(
          [self](AdsModule::RewardedAdReward) {
            UIModule* ui = self.Get();
            if (!ui || ui->bonusLevelRewardGiven) return;
            SetInteractable(ui->bonusLevelRewardV1ContinueButton, false);
            const Engine::StateAnimator* stick = ui->bonusLevelRewardBarStick.Get();
            const float z = stick ? stick->GetNode().LocalEulerAngles().z : 0;
            const int reward =
                StickMultiplier(z, ui->bonusLevelRewardBarStickAngles) * ui->m_bonusLevelRewardAmount;
            WriteAmount(ui->bonusLevelRewardV1Amount, reward);
            PayBonusReward(*ui, reward, ui->bonusLevelRewardV1Amount.Get());
            ui->bonusLevelRewardGiven = true;
          },
          BONUS_STICK_PLACEMENT);
    });
  }
  if (Engine::Button* fixedAd = bonusLevelRewardV2AdButton.Get()) {
    fixedAd->OnClick.Add([this] {
      PlayClick(ButtonState::Positive);
      if (bonusLevelRewardGiven || !RewardedAdAvailable()) return;
      const Ref<UIModule> self(this);
      KelTemplate::Ads()->ShowRewardedAd(
          [self](AdsModule::RewardedAdReward) {
            UIModule* ui = self.Get();
            if (!ui || ui->bonusLevelRewardGiven) return;
            SetInteractable(ui->bonusLevelRewardV2ContinueButton, false);
            const int reward = ui->m_bonusLevelRewardAmount * ui->m_bonusLevelRewardV2Multiplier;
            WriteAmount(ui->bonusLevelRewardV2Amount, reward);
            PayBonusReward(*ui, reward, ui->bonusLevelRewardV2Amount.Get());
            ui->bonusLevelRewardGiven = true;
          },
          BONUS_FIXED_PLACEMENT);
    });
  }
}

// -------------------------------------------------------------------------------- celebration

void UIModule::DeactivateOnParticlesStopJob::Initialize(Engine::SceneObject* target,
                                                        ParticlesHolder* particles) {
  _target = target;
  _particles = particles;
}

// Asked to finish at once (a stop with completion), the root goes off whatever still flies.
bool UIModule::DeactivateOnParticlesStopJob::Execute(float deltaTime) {
  if (deltaTime != FINISH_NOW && _particles->IsPlaying()) return true;
  _target->SetActive(false);
  return false;
}

bool UIModule::DeactivateOnParticlesStopJob::CheckAnimatedObject(const void* animatedObject) const {
  return _target.Get() == animatedObject;
}

void UIModule::DeactivateOnParticlesStopJob::Clear() {
  _target.Reset();
  _particles.Reset();
}

void UIModule::PlayCelebrationParticles() {
  ParticlesHolder* particles = celebrationParticles.Get();
  if (!particles) return;
  if (Engine::SceneObject* root = celebrationParticlesRoot.Get()) {
    AnimationSystem<DeactivateOnParticlesStopJob>::NewAnimation()->Initialize(root, particles);
    root->SetActive(true);
  }
  particles->Play();
}

void UIModule::ClearCelebrationParticles() {
  ParticlesHolder* particles = celebrationParticles.Get();
  if (!particles) return;
  particles->Stop(true);
  SetObjectActive(celebrationParticlesRoot, false);
}

}  // namespace KelTemplateNamespace
