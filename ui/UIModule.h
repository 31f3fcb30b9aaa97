#pragma once
// The interface module: shows and hides interface elements, runs the menus, fades between scenes,
// and holds the level flow's click callbacks.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/IAnimationJob.h"
#include "core/ITemplateModule.h"
#include "platform/math/Vector2.h"
#include "platform/object/Component.h"
#include "ui/UIElement.h"
#include "ui/UIElementCanvas.h"
#include "ui/UIElementType.h"

namespace KelTemplateNamespace {

enum class LevelCompleteMenu { ShowButtons = 0, ShowTextThenFadeOut = 1, DirectFadeOut = 2 };
enum class LevelFailedMenu { RestartOnly = 0, AllowSkip = 1 };
enum class BonusLevelRewardMenu { RotatingStick = 0, PredefinedMultiplier = 1 };

// A plain component, not a lifecycle behaviour: the root ends its celebration when a level closes.
class UIModule : public Engine::Component, public ITemplateModule {
 public:
  static constexpr float UI_ELEMENTS_DEFAULT_TOGGLE_DURATION = -0.25f;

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

  UIModule() { _uiElementsDictionary.reserve(16); }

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

  // scene changes
  void FadeToScene(int sceneBuildIndex, float duration = 0.25f);
  void FadeToScene(const std::string& sceneName, float duration = 0.25f);
  int ShopPrecedingSceneIndex() const { return _shopPrecedingSceneIndex; }

  void SetTopCurrentLevelLabel(const std::string& text) { _topCurrentLevelLabel = text; }
  ButtonClickDelegate StartLevelButtonClicked;
  ButtonClickDelegate NextLevelButtonClicked;
  ButtonClickDelegate SkipLevelButtonClicked;
  ButtonClickDelegate RestartLevelButtonClicked;
  UIElementDelegate OnUIElementShown;  // called after every show

  // result menus
  void SetLevelCompleteMenuType(LevelCompleteMenu type) { _levelCompleteMenuType = type; }
  void SetLevelFailedMenuType(LevelFailedMenu type) { _levelFailedMenuType = type; }
  void SetBonusLevelRewardMenuType(BonusLevelRewardMenu type) { _bonusLevelRewardMenuType = type; }
  void PlayCelebrationParticles();
  void ClearCelebrationParticles();

  // coins
  void SetTotalCoins(long totalCoins, bool animate);
  void SpawnCollectedCoins(Engine::Vector2 screenPos, int spawnedCoins, int gainedCoins,
                           float scaleMultiplier = 1, float spread = 30);

  static void RegisterType();

 protected:
  void Awake() override;
  void OnLevelClosing() override;

 private:
  // The outermost canvas on the component's object or above it; null when there is none.
  static Engine::Canvas* FindRootCanvasOf(const Engine::Component& component);
  template <size_t N>
  void HideGroup(const std::array<UIElementType, N>& group, float duration);
  void ChangeScene(int buildIndex);

  std::unordered_map<UIElementType, UIElement*, UIElement::Comparer, UIElement::Comparer>
      _uiElementsDictionary;
  std::vector<std::unique_ptr<UIElementCanvas>> _canvases;  // one per root canvas, made at set-up
  std::string _topCurrentLevelLabel;
  int _shopPrecedingSceneIndex = -1;
  LevelCompleteMenu _levelCompleteMenuType = LevelCompleteMenu::DirectFadeOut;
  LevelFailedMenu _levelFailedMenuType = LevelFailedMenu::RestartOnly;
  BonusLevelRewardMenu _bonusLevelRewardMenuType = BonusLevelRewardMenu::RotatingStick;
  long _totalCoins = 0;
};

}  // namespace KelTemplateNamespace
