#pragma once
// The interface module: shows and hides interface elements, runs the main menu with its settings, the
// HUD's top bar, the dialog, the result menus, the coin counter with flying coins and the progress
// displays, fades between scenes, and holds the level flow's click callbacks.
//
// One class, several files: UIModule.cpp (set-up, show and hide), UIModuleMenus.cpp (main menu, top
// bar, dialog), UIModuleFades.cpp (fades and scene changes), UIModuleResultMenus.cpp (the result
// menus and the celebration), UIModuleCoins.cpp (coin counter and flying coins) and
// UIModuleProgress.cpp (progress bar and next-unlock panel).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/IAnimationJob.h"
#include "core/ITemplateModule.h"
#include "core/SimplePool.h"
#include "platform/loop/Routine.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector2.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/StateAnimator.h"
#include "platform/ui/TextLabel.h"
#include "ui/MenuScreens.h"
#include "ui/ParticlesHolder.h"
#include "ui/PointerEventListener.h"
#include "ui/SpawnedCoin.h"
#include "ui/UIElement.h"
#include "ui/UIElementCanvas.h"
#include "ui/UIElementType.h"

namespace Engine {
class Asset;
}

namespace KelTemplateNamespace {

class UIModule : public Engine::Component, public ITemplateModule {
 public:
  static constexpr float UI_ELEMENTS_DEFAULT_TOGGLE_DURATION = -0.25f;
  static constexpr float DEFAULT_FADE_DURATION = 0.25f;

  enum class LevelCompleteMenu : int32_t { ShowButtons = 0, ShowTextThenFadeOut = 1, DirectFadeOut = 2 };
  enum class LevelFailedMenu : int32_t { RestartOnly = 0, AllowSkip = 1 };
  enum class BonusLevelRewardMenu : int32_t { RotatingStick = 0, PredefinedMultiplier = 1 };

  // True when the level flow accepts the click.
  using ButtonClickDelegate = std::function<bool()>;
  using UIElementDelegate = std::function<void(UIElementType)>;

  // A show or hide that happens once its delay has passed; it cannot be stopped by target, and a level
  // close makes it happen at once.
  class UIElementSetVisibilityJob final : public IAnimationJob {
   public:
    void Initialize(UIElementType type, bool shouldShow, float delay, float duration,
                    float autoHideInSeconds);
    bool Execute(float deltaTime) override;
    bool CheckAnimatedObject(const void*) const override { return false; }
    bool IsValid() const override { return true; }
    void Clear() override {}

   private:
    UIElementType _type = UIElementType::TotalCoinsText;
    bool _shouldShow = false;
    float _duration = 0;
    float _autoHideInSeconds = 0;
    float _t = 0;  // seconds left
  };

  // Switches the confetti's root off once every effect has died out.
  class DeactivateOnParticlesStopJob final : public IAnimationJob {
   public:
    void Initialize(Engine::SceneObject* target, ParticlesHolder* particles);
    bool Execute(float deltaTime) override;
    bool CheckAnimatedObject(const void* animatedObject) const override;
    bool IsValid() const override { return _target && _particles; }
    void Clear() override;

   private:
    Engine::Ref<Engine::SceneObject> _target;
    Engine::Ref<ParticlesHolder> _particles;
  };

  UIModule();

  // editor-set
  UIElement FadeOverlay;              // never initialised: it has no canvas and starts hidden
  std::vector<UIElement> UIElements;  // the others; set-up drops those without a driving component

  // show and hide
  void Show(UIElementType target, float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, float delay = 0,
            float autoHideInSeconds = 0);
  void Hide(UIElementType target, float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, float delay = 0);
  bool IsVisible(UIElementType target) const;
  void HideAllHUDElements(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);
  void HideAllTutorials(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);
  void HideAllMenus(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);
  void HideAllUIElements(float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);

  // fades and scene changes
  void FadeOut(float duration = DEFAULT_FADE_DURATION);  // covers the screen
  void FadeIn(float duration = DEFAULT_FADE_DURATION);   // uncovers it
  Engine::Routine FadeOutSequence(float duration = DEFAULT_FADE_DURATION);
  Engine::Routine FadeInSequence(float duration = DEFAULT_FADE_DURATION);
  void FadeToScene(int sceneBuildIndex, float duration = DEFAULT_FADE_DURATION);
  void FadeToScene(const std::string& sceneName, float duration = DEFAULT_FADE_DURATION);
  int ShopPrecedingSceneIndex() const { return _shopPrecedingSceneIndex; }

  // the dialog
  void ShowDialog(const std::string& label, std::function<void()> yesButtonAction,
                  std::function<void()> noButtonAction = nullptr,
                  float duration = UI_ELEMENTS_DEFAULT_TOGGLE_DURATION);

  // HUD texts
  std::string SwipeTutorialLabel() const;
  void SetSwipeTutorialLabel(const std::string& text);
  std::string TapToDoStuffTutorialLabel() const;
  void SetTapToDoStuffTutorialLabel(const std::string& text);
  std::string TopCurrentLevelLabel() const;
  void SetTopCurrentLevelLabel(const std::string& text);
  std::string CalloutLabel() const;
  void SetCalloutLabel(const std::string& text);
  float SwipeTutorialYPosition() const;
  void SetSwipeTutorialYPosition(float y);
  float TapToDoStuffTutorialYPosition() const;
  void SetTapToDoStuffTutorialYPosition(float y);

  // the level flow's callbacks
  ButtonClickDelegate StartLevelButtonClicked;
  ButtonClickDelegate NextLevelButtonClicked;
  ButtonClickDelegate SkipLevelButtonClicked;
  ButtonClickDelegate RestartLevelButtonClicked;
  UIElementDelegate OnUIElementShown;  // called after every show

  // result menus
  LevelCompleteMenu LevelCompleteMenuType() const { return m_levelCompleteMenuType; }
  void SetLevelCompleteMenuType(LevelCompleteMenu type);
  LevelFailedMenu LevelFailedMenuType() const { return m_levelFailedMenuType; }
  void SetLevelFailedMenuType(LevelFailedMenu type);
  BonusLevelRewardMenu BonusLevelRewardMenuType() const { return m_bonusLevelRewardMenuType; }
  void SetBonusLevelRewardMenuType(BonusLevelRewardMenu type);
  int BonusLevelRewardAmount() const { return m_bonusLevelRewardAmount; }
  void SetBonusLevelRewardAmount(int amount);
  int BonusLevelRewardV2Multiplier() const { return m_bonusLevelRewardV2Multiplier; }
  void SetBonusLevelRewardV2Multiplier(int multiplier);
  void PlayCelebrationParticles();
  void ClearCelebrationParticles();

  // coins
  void SetTotalCoins(int64_t totalCoins, bool animate);
  int64_t DisplayedTotalCoins() const { return _displayedTotalCoins; }
  void SpawnCollectedCoins(Engine::Vector2 screenPos, int spawnedCoins, int gainedCoins,
                           float scaleMultiplier = 1, float spread = 30);

  // progress bar and next-unlock panel
  void SetProgress(int currentStage, int currentCheckpoint, bool immediately = false);
  void PlayNextUnlockAnimation(int unlockProgressCurrent = 0, int unlockProgressTotal = 0);

  // The screens of the modules above the interface; null when the root publishes no such module.
  static IShopMenu* ShopScreen();
  static IGalleryMenu* GalleryScreen();

  static void RegisterType();

 protected:
  void Awake() override;
  void OnLevelClosing() override;

 private:
  // set-up and show/hide (UIModule.cpp)
  // The outermost canvas on the component's object or above it; null when there is none.
  static Engine::Canvas* FindRootCanvasOf(const Engine::Component& component);
  template <size_t N>
  void HideGroup(const std::array<UIElementType, N>& group, float duration);
  void RunShowActions(UIElementType target);
  void RunHideActions(UIElementType target);
  void SendOpenMenuEvent(const char* menu) const;
  static void TraceVisibility(const char* kind, UIElementType target);

  // main menu, top bar, dialog (UIModuleMenus.cpp)
  void WireMenuButtons();
  void OnStartLevelClicked();
  void OnSettingsClicked();
  void OnSettingsVibrationClicked();
  void OnSettingsSoundClicked();
  void OnGalleryClicked();
  void OnShopClicked();
  void OnTopRestartClicked();
  void OnTopSkipClicked();
  void OnDialogButtonClicked(bool yesButtonClicked);
  Engine::Routine ReEnableTopButtonsSequence();
  void ShowMainMenuActions();
  // The screen rectangle of a tutorial element's driving component; null when the type is not registered.
  Engine::ScreenRect* TutorialRect(UIElementType type) const;

  // fades (UIModuleFades.cpp)
  Engine::Routine FadeToSceneSequence(int sceneBuildIndex, float duration);

  // result menus (UIModuleResultMenus.cpp)
  void WireResultMenuButtons();
  void ShowLevelFailedMenuActions();
  void ShowLevelCompletedMenuActions();
  void ShowBonusLevelRewardMenuActions();
  void StopLevelFailedCountdown();
  Engine::Routine ContinueToNextLevelSequence();
  Engine::Routine LevelFailedAdvancedAnimationSequence();
  Engine::Routine EnableBonusLevelRewardContinueButtonsSequence();

  // coins (UIModuleCoins.cpp)
  void PrepareSpawnedCoins();

  // progress (UIModuleProgress.cpp)
  void WireProgressButtons();
  Engine::Routine UpdateHUDStageTextsSequence(int currentStage);
  Engine::Routine PlayNextUnlockAnimationSequence(int current, int total);
  Engine::Routine ShowNextUnlockSequence(int current, int total);
  void ShowReachedSlots(int reached);  // slots before `reached` reached, the others not
  void WriteStageTexts(int currentStage);
  void SetNextUnlockFill(float fill);  // the ring and its percentage
  void OnNextUnlockEquipClicked();

  std::unordered_map<UIElementType, UIElement*, UIElement::Comparer, UIElement::Comparer>
      uiElementsDictionary;
  std::vector<std::unique_ptr<UIElementCanvas>> _canvases;  // one per root canvas, made at set-up

  // main menu, settings, top bar, HUD texts, dialog (editor-set)
  Engine::Ref<Engine::TextLabel> topCurrentLevelText;
  Engine::Ref<Engine::Button> topRestartLevelButton;
  Engine::Ref<Engine::Button> topSkipLevelButton;
  Engine::Ref<Engine::ScreenRect> settingsPanel;
  Engine::Ref<Engine::Button> startLevelButton;
  Engine::Ref<Engine::Button> galleryButton;
  Engine::Ref<Engine::Button> shopButton;
  Engine::Ref<Engine::Button> settingsButton;
  Engine::Ref<Engine::Button> settingsVibrationButton;
  Engine::Ref<Engine::Button> settingsSoundButton;
  Engine::Ref<Engine::TextLabel> swipeTutorialText;
  Engine::Ref<Engine::TextLabel> tapToDoStuffTutorialText;
  Engine::Ref<Engine::TextLabel> calloutText;
  Engine::Ref<Engine::TextLabel> dialogLabel;
  Engine::Ref<Engine::Button> dialogNoButton;
  Engine::Ref<Engine::Button> dialogYesButton;
  // run-time
  Engine::Ref<Engine::Image> settingsVibrationImage;  // found at set-up on the toggle buttons
  Engine::Ref<Engine::Image> settingsSoundImage;
  bool settingsPanelVisible = false;
  std::function<void()> dialogNoButtonAction;
  std::function<void()> dialogYesButtonAction;
  int _shopPrecedingSceneIndex = -1;

  // result menus (editor-set)
  LevelCompleteMenu m_levelCompleteMenuType = LevelCompleteMenu::DirectFadeOut;
  LevelFailedMenu m_levelFailedMenuType = LevelFailedMenu::RestartOnly;
  BonusLevelRewardMenu m_bonusLevelRewardMenuType = BonusLevelRewardMenu::RotatingStick;
  int m_bonusLevelRewardAmount = 100;
  int m_bonusLevelRewardV2Multiplier = 3;
  Engine::Ref<Engine::Button> levelCompletedRestartButton;
  Engine::Ref<Engine::Button> levelCompletedNextLevelButton;
  Engine::Ref<Engine::TextLabel> levelCompletedText;
  Engine::Ref<Engine::StateAnimator> levelFailedRestartOnlyModeAnim;
  Engine::Ref<Engine::StateAnimator> levelFailedAllowSkipModeAnim;
  Engine::Ref<Engine::Button> levelFailedRestartButton;
  Engine::Ref<Engine::Button> levelFailedRestartButtonRewarded;
  Engine::Ref<Engine::Button> levelFailedContinueButton;
  Engine::Ref<Engine::Image> levelFailedCountdown;
  Engine::Ref<Engine::Image> levelFailedCountdownOutline;
  Engine::Ref<Engine::SceneObject> bonusLevelRewardV1;
  Engine::Ref<Engine::SceneObject> bonusLevelRewardV2;
  Engine::Ref<Engine::TextLabel> bonusLevelRewardV1Amount;
  Engine::Ref<Engine::TextLabel> bonusLevelRewardV2Amount;
  Engine::Ref<Engine::TextLabel> bonusLevelRewardV2ClaimText;
  Engine::Ref<PointerEventListener> bonusLevelRewardV1AdButton;
  Engine::Ref<Engine::Button> bonusLevelRewardV2AdButton;
  Engine::Ref<Engine::Button> bonusLevelRewardV1ContinueButton;
  Engine::Ref<Engine::Button> bonusLevelRewardV2ContinueButton;
  Engine::Ref<Engine::StateAnimator> bonusLevelRewardBarStick;
  std::vector<float> bonusLevelRewardBarStickAngles;  // degrees, ascending from the centre
  Engine::Ref<ParticlesHolder> celebrationParticles;
  Engine::Ref<Engine::SceneObject> celebrationParticlesRoot;
  // run-time
  Engine::Ref<Engine::Button> bonusLevelRewardV1AdDummyButton;  // found at set-up on the ad button
  Engine::RoutineHandle levelFailedAdvancedSequence;
  bool bonusLevelRewardGiven = false;

  // coins (editor-set)
  Engine::Ref<Engine::TextLabel> totalCoinsText;
  Engine::Ref<Engine::TextLabel> mainMenuCoinsText;
  Engine::Ref<Engine::ScreenRect> totalCoinsTextAnim;
  Engine::Curve collectedCoinsScaleCurve;
  Engine::Ref<SpawnedCoin> spawnedCoinTemplate;
  Engine::Ref<Engine::ScreenRect> spawnedCoinParent;
  // run-time
  std::vector<Engine::Ref<SpawnedCoin>> activeSpawnedCoins;
  std::unique_ptr<SimplePool<SpawnedCoin>> spawnedCoinsPool;
  int64_t _displayedTotalCoins = -1;

  // progress bar and next-unlock panel (editor-set)
  Engine::Ref<Engine::TextLabel> currentStageText;
  Engine::Ref<Engine::TextLabel> nextStageText;
  std::vector<Engine::Ref<Engine::Image>> progressbarSlots;
  Engine::Ref<Engine::Sprite> progressbarInactive;
  Engine::Ref<Engine::Sprite> progressbarInactiveBonus;
  Engine::Ref<Engine::Sprite> progressbarActive;
  Engine::Ref<Engine::Image> nextUnlockIcon;
  Engine::Ref<Engine::Image> nextUnlockProgress;
  Engine::Ref<Engine::TextLabel> nextUnlockProgressText;
  Engine::Ref<Engine::StateAnimator> nextUnlockUnlockedAnim;
  Engine::Ref<Engine::SceneObject> nextUnlockLockIcon;
  Engine::Ref<Engine::Button> nextUnlockEquipButton;
  // run-time
  Engine::Ref<Engine::Asset> nextUnlock;
  Engine::RoutineHandle nextUnlockSequence;
};

}  // namespace KelTemplateNamespace
